#include "store/StoreImpl.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>

#include "store/FileHeader.h"
#include "store/FileSystem.h"
#include "store/NewStoreFile.h"
#include "store/Schema.h"
#include "store/SqliteErrors.h"
#include "store/StoreBackup.h"
#include "velcore/Diagnostics.h"
#include "velcore/ErrorFrame.h"
#include "velcore/StoreObserver.h"

namespace vel {
namespace {

// Rows are read this many at a time when every record is visited, so that a large
// file is not held in memory whole.
constexpr int kScanChunk = 4096;

bool HasContent(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && st.st_size > 0;
}

}  // namespace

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
    if (keyLength <= 0 || size_t(keyLength) > HostDatabaseFile::kMaxKeyBytes ||
        IndexCount() >= Schema::kMaxIndexes) {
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
    keysCurrent_ = format_ == Schema::kFormat && stored == IndexLayout();
    if (keysCurrent_) {
        return;
    }
    if (!CanChange()) {
        // Queries then build the keys themselves: slower, but right.
        DebugPrintf("store %s: its keys were built for other indexes", path_.c_str());
        return;
    }
    RebuildKeys(format_ < Schema::kFormat);
}

void StoreImpl::RebuildKeys(bool upgrade) {
    Change([&] {
        if (upgrade) {
            Schema::Upgrade(db_);
        }
        Schema::AddKeyColumns(db_, IndexCount());
        // One index built at the end costs less than one kept up row by row.
        Schema::DropKeyIndexes(db_);
        // The statements were made for the tables as they were.
        statements_ = std::make_unique<Statements>(db_, IndexCount());
        ForEachStoredRecord([&](RecordId id, std::string_view blob) {
            const RecordPtr record = Detached(id, blob);
            // A record that cannot be read keeps its row untouched.
            if (!record) {
                return;
            }
            const Keys& keys = BuildKeys(*record);
            Statement set = statements_->Use(Statements::kSetKeys);
            set.Bind(1, id);
            BindKeys(set, Statements::kSetKeysFrom, keys);
            set.Run();
        });
        Schema::MakeKeyIndexes(db_, IndexCount());
        statements_->Use(Statements::kWriteInfo)
            .BindText(1, "indexes")
            .BindText(2, IndexLayout())
            .Run();
    });
    format_ = Schema::kFormat;
    keysCurrent_ = true;
}

void StoreImpl::ForEachStoredRecord(const std::function<void(RecordId, std::string_view)>& visit) {
    std::vector<std::pair<RecordId, std::string>> rows;
    int64_t after = -1;
    do {
        // The rows are read a chunk at a time and the statement reset before the visits,
        // which may write to the table.
        rows.clear();
        {
            Statement next = statements_->Use(Statements::kRecordsAfter);
            next.Bind(1, after).Bind(2, kScanChunk);
            while (next.Step()) {
                rows.emplace_back(RecordId(next.Int(0)), std::string(next.Blob(1)));
            }
        }
        for (const auto& [id, blob] : rows) {
            after = id;
            visit(id, blob);
        }
    } while (!rows.empty());
}

// ---- Files ----

int16_t StoreImpl::Create() {
    if (IsOpen()) {
        return kErrBadArgument;
    }
    return Status([&] {
        DeclareIndexes();
        const int16_t status = NewStoreFile::Create(path_, path_ + owner_.BackupExtension(), kind_,
                                                    IndexCount(), IndexLayout());
        if (status != kNoError) {
            RaiseError(status, nullptr, path_);
        }
    });
}

int16_t StoreImpl::Open(OpenMode mode) {
    if (IsOpen()) {
        return kErrBadArgument;
    }
    const int16_t status = Status([&] { OpenOrRaise(mode); });
    if (status != kNoError) {
        Close();
    }
    return status;
}

void StoreImpl::OpenOrRaise(OpenMode mode) {
    const bool writable = mode != OpenMode::kReadOnly && FileSystem::CanWrite(path_);
    int16_t status = lock_.Acquire(path_, writable, writable && mode == OpenMode::kReadWrite);
    if (status == kNoError) {
        status = FileHeader::Check(lock_.Descriptor(), kind_);
    }
    if (status == kNoError) {
        status = LookInside();
    }
    if (status != kNoError) {
        RaiseError(status, nullptr, path_);
    }
    // A log left beside a file that nobody has open is what a program killed while
    // writing leaves; one left by readers alone is rare and costs a check needlessly.
    const bool alone = writable && lock_.IsAlone();
    const bool uncleanClose = alone && HasContent(path_ + "-wal");
    if (alone) {
        ClearLeftovers();
    }
    Connect(writable);
    DeclareIndexes();
    statements_ = std::make_unique<Statements>(db_, IndexCount());
    if (uncleanClose) {
        DebugPrintf("store %s: not closed cleanly last time; checking it", path_.c_str());
        if (!SqliteCheck("PRAGMA quick_check").empty()) {
            RaiseError(kErrDamaged, nullptr, path_);
        }
        ScanRecords();
    }
    seenStamp_ = ReadInfoInt("stamp");
    seenLastId_ = ReadInfoInt("last_id");
    dataVersion_ = DataVersion();
    MatchIndexes();
    if (CanChange() && format_ == Schema::kFormat) {
        Schema::AddChangeTimes(db_);
        dataVersion_ = DataVersion();
    }
}

int16_t StoreImpl::LookInside() {
    // A connection that cannot write looks first, so that a file that is not a sound
    // store of this kind is left exactly as it was. Without a log beside the file it
    // reads the file as immutable, which makes no -wal or -shm beside it; a writer
    // that starts meanwhile could show it a page half written, so a finding of damage
    // is looked at again the ordinary way once a log is there.
    for (int look = 0; look < 2; ++look) {
        const bool hasLog = FileSystem::Exists(path_ + "-wal");
        Database check;
        const int rc =
            check.Open(path_, hasLog ? Database::Access::kReadOnly : Database::Access::kImmutable);
        if (rc != SQLITE_OK) {
            return ErrorFromSqlite(rc);
        }
        const int16_t status = StatusOfCheck([&] { return Schema::Check(check, kind_, format_); });
        if (status != kErrDamaged || hasLog || !FileSystem::Exists(path_ + "-wal")) {
            return status;
        }
    }
    return kErrDamaged;
}

void StoreImpl::ClearLeftovers() {
    const std::string backup = path_ + owner_.BackupExtension();
    if (const int removed = FileSystem::RemoveTemporariesOf(path_, backup); removed > 0) {
        DebugPrintf("store %s: removed %d files left by a program that was killed", path_.c_str(),
                    removed);
    }
    StoreBackup::Recover(backup);
}

void StoreImpl::Connect(bool writable) {
    // A store opened read-only on a file it could write reads through a connection
    // that may write but is told to make no change: closing it last then removes the
    // -wal and -shm that reading made, as a writer's does. Nothing of ours writes a
    // file that we cannot write and that has no log beside it; reading it as
    // immutable leaves no files behind.
    const bool canWrite = writable || FileSystem::CanWrite(path_);
    Database::Access access = Database::Access::kReadWrite;
    if (!canWrite) {
        access = FileSystem::Exists(path_ + "-wal") ? Database::Access::kReadOnly
                                                    : Database::Access::kImmutable;
    }
    const int rc = db_.Open(path_, access);
    if (rc != SQLITE_OK) {
        db_.Fail(rc);
    }
    db_.Exec(Schema::kCacheSize);
    if (writable) {
        db_.Exec("PRAGMA journal_mode = WAL");
        db_.Exec("PRAGMA synchronous = FULL");
        // Our own hook replaces SQLite's automatic checkpoint.
        sqlite3_wal_hook(db_.Handle(), &StoreImpl::OnWalCommit, this);
    } else if (canWrite) {
        db_.Exec("PRAGMA query_only = ON");
    }
    if (!writable) {
        // A reader (a listing, a check, an export) goes through much of the file: its
        // pages are read straight from the file's mapping rather than copied one by
        // one. A document reads a little at a time and keeps its memory small.
        db_.Exec("PRAGMA mmap_size = 1073741824");
    }
    writable_ = writable;
    flags_ = writable ? 0 : HostDatabaseFile::kFlagWriteProtected;
    backupDone_ = false;
}

int16_t StoreImpl::StatusOfCheck(const std::function<int16_t()>& check) {
    try {
        return check();
    } catch (const HostError& error) {
        return error.Code();
    }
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
    format_ = 0;
    keysCurrent_ = false;
    abandoned_ = kNoError;
    backupDone_ = false;
    outside_.clear();
    unreadable_.clear();
    scanned_.reset();
    damaged_ = false;
    troubleTold_ = false;
}

void StoreImpl::SetFlags(uint16_t flags) {
    // A store that cannot write stays write-protected whatever the caller sets.
    if (IsOpen() && (!writable_ || damaged_)) {
        flags |= HostDatabaseFile::kFlagWriteProtected;
    }
    flags_ = flags;
}

void StoreImpl::DetachAll() {
    live_.ForEach([](HostRecord& record) { record.store_ = nullptr; });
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
        RaiseError(damaged_ ? kErrDamaged : kErrWriteProtected, nullptr, path_);
    }
}

// ---- Damage ----

void StoreImpl::NoteFailure(int16_t code) {
    if (code != kErrDamaged || damaged_ || !IsOpen()) {
        return;
    }
    DebugPrintf("store %s: SQLite found the file damaged; it is written no more", path_.c_str());
    damaged_ = true;
    flags_ |= HostDatabaseFile::kFlagWriteProtected;
    TellTrouble();
}

void StoreImpl::NoteUnreadable(RecordId id) {
    if (!unreadable_.insert(id).second) {
        return;
    }
    DebugPrintf("store %s: record %u cannot be read; it is left as it is", path_.c_str(),
                unsigned(id));
    TellTrouble();
}

void StoreImpl::TellTrouble() {
    if (troubleTold_ || !onTrouble_) {
        return;
    }
    troubleTold_ = true;
    onTrouble_();
}

// ---- Settings blocks ----

int16_t StoreImpl::ReadBlock(int number, std::string& out) {
    return Status([&] {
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
    return Status([&] {
        if (number < 0) {
            RaiseError(kErrBadArgument, nullptr, path_);
        }
        if (bytes.size() > HostDatabaseFile::kMaxRecordBytes) {
            RaiseError(kErrFieldTooLarge, nullptr, path_);
        }
        Change(
            [&] {
                // An empty block and an unwritten one read alike.
                if (bytes.empty()) {
                    statements_->Use(Statements::kDeleteBlock).Bind(1, number).Run();
                    return;
                }
                statements_->Use(Statements::kWriteBlock).Bind(1, number).BindBlob(2, bytes).Run();
            },
            false);
    });
}

// ---- Saving ----

int16_t StoreImpl::WriteChanges() {
    return Status([&] {
        RequireOpen();
        // Inside an update the log holds uncommitted pages; they follow at its end.
        if (!writable_ || damaged_ || db_.InTransaction()) {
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
    return Status([&] {
        DetachAll();
        outside_.clear();
        dataVersion_ = DataVersion();
        seenStamp_ = ReadInfoInt("stamp");
        seenLastId_ = ReadInfoInt("last_id");
    });
}

int16_t StoreImpl::MakeBackup() {
    return Status([&] {
        RequireOpen();
        if (!db_.InTransaction()) {
            RefreshBackup(db_);
            return;
        }
        // The connection sees the update's uncommitted changes; a second one sees
        // only what is committed.
        Database committed;
        const int rc = committed.Open(path_, Database::Access::kReadWrite);
        if (rc != SQLITE_OK) {
            committed.Fail(rc);
        }
        RefreshBackup(committed);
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

int64_t StoreImpl::ReadInfoInt(const char* name) {
    Statement info = statements_->Use(Statements::kReadInfo);
    info.BindText(1, name);
    return info.Step() ? info.Int(0) : 0;
}

int64_t StoreImpl::DataVersion() {
    Statement version = statements_->Use(Statements::kDataVersion);
    return version.Step() ? version.Int(0) : 0;
}

}  // namespace vel
