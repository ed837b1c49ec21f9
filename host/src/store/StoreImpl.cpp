#include "store/StoreImpl.h"

#include <sqlite3.h>

#include <algorithm>

#include "store/FileHeader.h"
#include "store/FileSystem.h"
#include "store/NewStoreFile.h"
#include "store/Schema.h"
#include "store/StatusOf.h"
#include "store/StoreBackup.h"
#include "velcore/Diagnostics.h"
#include "velcore/ErrorFrame.h"
#include "velcore/StoreObserver.h"

namespace vel {

StoreImpl::StoreImpl(HostDatabaseFile& owner, std::string path, KindCode kind)
    : owner_(owner), path_(std::move(path)), kind_(kind) {}

StoreImpl::~StoreImpl() {
    Close();
}

void StoreImpl::RecordGone(HostRecord& record) {
    record.store_->impl_->live_.Forget(record);
}

// ---- Indexes ----

int StoreImpl::DefineIndex(int keyLength, int flags) {
    if (keyLength <= 0 || size_t(keyLength) > HostDatabaseFile::kMaxKeyBytes) {
        RaiseError(kErrBadArgument, nullptr, path_);
    }
    keyLengths_.push_back(keyLength);
    keyFlags_.push_back(flags);
    return IndexCount();
}

int StoreImpl::KeyLength(int index) const {
    if (index == 0) {
        return 4;
    }
    if (index < 0 || index > IndexCount()) {
        return 0;
    }
    return keyLengths_[size_t(index - 1)];
}

void StoreImpl::DeclareIndexes() {
    keyLengths_.clear();
    keyFlags_.clear();
    owner_.DefineIndexes();
}

std::string StoreImpl::IndexLayout() const {
    std::string layout;
    for (const int length : keyLengths_) {
        if (!layout.empty()) {
            layout += ',';
        }
        layout += std::to_string(length);
    }
    return layout;
}

void StoreImpl::MatchIndexes() {
    std::string stored;
    {
        Statement info = statements_->Use(Statements::kReadInfo);
        info.BindText(1, "indexes");
        if (info.Step()) {
            stored = info.Blob(0);
        }
    }
    if (stored == IndexLayout()) {
        return;
    }
    if (!CanChange()) {
        DebugPrintf("store %s: its keys were built for other indexes", path_.c_str());
        return;
    }
    RebuildKeys();
}

void StoreImpl::RebuildKeys() {
    Change([&] {
        // Read first: rows of a table are not rewritten while it is being scanned.
        std::vector<std::pair<RecordId, std::string>> rows;
        {
            Statement all = statements_->Use(Statements::kAllRecords);
            while (all.Step()) {
                rows.emplace_back(RecordId(all.Int(0)), std::string(all.Blob(1)));
            }
        }
        statements_->Use(Statements::kDeleteAllKeys).Run();
        for (const auto& [id, blob] : rows) {
            std::optional<RecordData> data = RecordData::Decode(blob);
            if (!data) {
                RaiseError(kErrDamaged, nullptr, path_);
            }
            // A record object of the plug-in's class, outside the live records.
            RecordPtr record = owner_.MakeRecord();
            if (!record) {
                RaiseError(kErrOutOfMemory, nullptr, path_);
            }
            record->id_ = id;
            record->data_ = std::move(*data);
            const std::string keys = BuildKeys(*record);
            InsertKeys(id, keys);
            statements_->Use(Statements::kSetKeys).Bind(1, id).BindBlob(2, keys).Run();
        }
        statements_->Use(Statements::kWriteInfo)
            .BindText(1, "indexes")
            .BindText(2, IndexLayout())
            .Run();
    });
}

// ---- Files ----

int16_t StoreImpl::Create() {
    if (IsOpen()) {
        return kErrBadArgument;
    }
    return StatusOf([&] {
        DeclareIndexes();
        const int16_t status = NewStoreFile::Create(path_, kind_, IndexLayout());
        if (status != kNoError) {
            RaiseError(status, nullptr, path_);
        }
    });
}

int16_t StoreImpl::Open(OpenMode mode) {
    if (IsOpen()) {
        return kErrBadArgument;
    }
    const int16_t status = StatusOf([&] { OpenOrRaise(mode); });
    if (status != kNoError) {
        Close();
    }
    return status;
}

void StoreImpl::OpenOrRaise(OpenMode mode) {
    const bool writable = mode == OpenMode::kReadWrite && FileSystem::CanWrite(path_);
    int16_t status = lock_.Acquire(path_, writable);
    if (status == kNoError) {
        status = FileHeader::Check(lock_.Descriptor(), kind_);
    }
    if (status == kNoError) {
        // Look inside with a connection that cannot write before one that can. A file
        // without a log is read as immutable, which makes no -wal or -shm beside it.
        Database check;
        const bool hasLog = FileSystem::Exists(path_ + "-wal");
        const int rc =
            check.Open(path_, hasLog ? Database::Access::kReadOnly : Database::Access::kImmutable);
        if (rc != SQLITE_OK) {
            check.Fail(rc);
        }
        status = Schema::Check(check, kind_);
    }
    if (status != kNoError) {
        RaiseError(status, nullptr, path_);
    }
    Connect(writable);
    DeclareIndexes();
    MatchIndexes();
}

void StoreImpl::Connect(bool writable) {
    Database::Access access = Database::Access::kReadWrite;
    if (!writable) {
        // Nothing of ours writes a file that has no log beside it and that we cannot
        // write either; reading it as immutable leaves no files behind.
        const bool hasLog = FileSystem::Exists(path_ + "-wal");
        access = !hasLog && !FileSystem::CanWrite(path_) ? Database::Access::kImmutable
                                                         : Database::Access::kReadOnly;
    }
    const int rc = db_.Open(path_, access);
    if (rc != SQLITE_OK) {
        db_.Fail(rc);
    }
    sqlite3_busy_timeout(db_.Handle(), 2000);
    // A large update stays in memory instead of spilling pages to the log as it goes.
    db_.Exec("PRAGMA cache_size = -16384");
    if (writable) {
        db_.Exec("PRAGMA journal_mode = WAL");
        db_.Exec("PRAGMA synchronous = FULL");
        // Our own hook replaces SQLite's automatic checkpoint.
        sqlite3_wal_hook(db_.Handle(), &StoreImpl::OnWalCommit, this);
    }
    statements_ = std::make_unique<Statements>(db_);
    writable_ = writable;
    flags_ = writable ? 0 : HostDatabaseFile::kFlagWriteProtected;
    backupDone_ = false;
    stamp_ = ReadStamp();
    dataVersion_ = DataVersion();
}

int StoreImpl::OnWalCommit(void* self, sqlite3*, const char*, int pages) {
    static_cast<StoreImpl*>(self)->walPages_ = pages;
    return SQLITE_OK;
}

void StoreImpl::Close() {
    if (depth_ > 0 || db_.InTransaction()) {
        DebugPrintf("store %s: closed inside an update; its changes are discarded", path_.c_str());
        RollBack();
        depth_ = 0;
    }
    DetachAll();
    statements_.reset();
    db_.Close();
    // Only now that SQLite has let go of the file may its descriptor close.
    lock_.Release();
    writable_ = false;
    flags_ = 0;
    abandoned_ = kNoError;
    backupDone_ = false;
}

void StoreImpl::SetFlags(uint16_t flags) {
    // A store that cannot write stays write-protected whatever the caller sets.
    if (IsOpen() && !writable_) {
        flags |= HostDatabaseFile::kFlagWriteProtected;
    }
    flags_ = flags;
}

void StoreImpl::DetachAll() {
    for (HostRecord* record : live_.Attached()) {
        record->store_ = nullptr;
    }
    live_.Clear();
}

bool StoreImpl::CanChange() const {
    return writable_ && (flags_ & HostDatabaseFile::kFlagWriteProtected) == 0;
}

void StoreImpl::RequireOpen() const {
    if (!IsOpen()) {
        RaiseError(kErrNotOpen, nullptr, path_);
    }
}

void StoreImpl::RequireWritable() const {
    RequireOpen();
    if (!CanChange()) {
        RaiseError(kErrWriteProtected, nullptr, path_);
    }
}

// ---- Settings blocks ----

int16_t StoreImpl::ReadBlock(int number, std::string& out) {
    return StatusOf([&] {
        RequireOpen();
        if (number < 0) {
            RaiseError(kErrBadArgument, nullptr, path_);
        }
        Statement block = statements_->Use(Statements::kReadBlock);
        block.Bind(1, number);
        out = block.Step() ? std::string(block.Blob(0)) : std::string();
    });
}

int16_t StoreImpl::WriteBlock(int number, std::string_view bytes) {
    return StatusOf([&] {
        if (number < 0) {
            RaiseError(kErrBadArgument, nullptr, path_);
        }
        if (bytes.size() > HostDatabaseFile::kMaxRecordBytes) {
            RaiseError(kErrFieldTooLarge, nullptr, path_);
        }
        Change([&] {
            // An empty block and an unwritten one read alike.
            if (bytes.empty()) {
                statements_->Use(Statements::kDeleteBlock).Bind(1, number).Run();
                return;
            }
            statements_->Use(Statements::kWriteBlock).Bind(1, number).BindBlob(2, bytes).Run();
        });
    });
}

// ---- Saving ----

int16_t StoreImpl::WriteChanges() {
    return StatusOf([&] {
        RequireOpen();
        // Inside an update the log holds uncommitted pages; they follow at its end.
        if (!writable_ || db_.InTransaction()) {
            return;
        }
        const int rc = sqlite3_wal_checkpoint_v2(db_.Handle(), "main", SQLITE_CHECKPOINT_TRUNCATE,
                                                 nullptr, nullptr);
        // A reader elsewhere can hold the checkpoint back; the commits are durable anyway.
        if (rc != SQLITE_OK && rc != SQLITE_BUSY) {
            db_.Fail(rc);
        }
    });
}

bool StoreImpl::IsModified() {
    if (!IsOpen()) {
        return false;
    }
    try {
        return DataVersion() != dataVersion_;
    } catch (const HostError&) {
        return false;
    }
}

int16_t StoreImpl::Reestablish() {
    if (!IsOpen()) {
        return kErrNotOpen;
    }
    return StatusOf([&] {
        DetachAll();
        dataVersion_ = DataVersion();
    });
}

int16_t StoreImpl::MakeBackup() {
    return StatusOf([&] {
        RequireOpen();
        const std::string target = path_ + owner_.BackupExtension();
        if (!db_.InTransaction()) {
            StoreBackup::Write(db_, target);
            backupDone_ = true;
            return;
        }
        // The connection sees the update's uncommitted changes; a second one sees
        // only what is committed.
        Database committed;
        const int rc = committed.Open(path_, Database::Access::kReadOnly);
        if (rc != SQLITE_OK) {
            committed.Fail(rc);
        }
        StoreBackup::Write(committed, target);
    });
}

// ---- Observers ----

void StoreImpl::AddObserver(StoreObserver* observer) {
    if (observer == nullptr ||
        std::find(observers_.begin(), observers_.end(), observer) != observers_.end()) {
        return;
    }
    observers_.push_back(observer);
}

void StoreImpl::RemoveObserver(StoreObserver* observer) {
    observers_.erase(std::remove(observers_.begin(), observers_.end(), observer), observers_.end());
}

// ---- Stamps ----

int64_t StoreImpl::NextStamp() {
    stampChanged_ = true;
    return ++stamp_;
}

int64_t StoreImpl::ReadStamp() {
    Statement info = statements_->Use(Statements::kReadInfo);
    info.BindText(1, "stamp");
    return info.Step() ? info.Int(0) : 0;
}

int64_t StoreImpl::DataVersion() {
    Statement version = statements_->Use(Statements::kDataVersion);
    return version.Step() ? version.Int(0) : 0;
}

}  // namespace vel
