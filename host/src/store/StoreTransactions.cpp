// The transactions of StoreImpl: the updates that group changes, the rollback that
// puts record objects back in step with the file, and the change notices.

#include <sqlite3.h>

#include <algorithm>

#include "store/IdRuns.h"
#include "store/Schema.h"
#include "store/StoreBackup.h"
#include "store/StoreImpl.h"
#include "velcore/Clock.h"
#include "velcore/Diagnostics.h"
#include "velcore/StoreObserver.h"

namespace vel {
namespace {

// The log is checkpointed into the file once it holds this many pages, after a
// commit. SQLite's own automatic checkpoint is off: it runs inside COMMIT, and its
// failure would be reported as a failed commit of a record that was in fact written.
constexpr int kCheckpointPages = 1000;

// The new records of one update after which its key indexes are left out until its
// commit (when the file held no more before).
constexpr size_t kDropIndexesAfter = 1000;

}  // namespace

void StoreImpl::EnsureBackup() {
    if (backupDone_) {
        return;
    }
    RefreshBackup(db_);
    backupDone_ = true;
}

void StoreImpl::RefreshBackup(const Database& source) {
    // A file SQLite found damaged is never copied, in part or whole.
    if (damaged_) {
        DebugPrintf("store %s: damaged; its backup is left as it was", path_.c_str());
        return;
    }
    const StoreBackup::Result result = StoreBackup::Refresh(
        source, path_ + owner_.BackupExtension(), [this] { return PassesFullCheck(); });
    for (const RecordId id : result.unreadable) {
        NoteUnreadable(id);
    }
    if (result.refused) {
        DebugPrintf("store %s: it did not pass the check; no new backup was made", path_.c_str());
    }
}

void StoreImpl::BeginTransaction(bool backupFirst) {
    // The backup copies what is committed, so it comes before the transaction.
    if (backupFirst) {
        EnsureBackup();
    }
    statements_->Use(Statements::kBegin).Run();
    nextId_ = 0;
    idTaken_ = false;
    EndLargeUpdate();
    // Other programs may have written since this store last looked: the stamp goes on
    // from theirs, and what they changed is told before this change.
    if (format_ == Schema::kFormat && DataVersion() != dataVersion_) {
        CollectOutsideChanges();
    }
    stamp_ = ReadInfoInt("stamp");
}

void StoreImpl::NoteInserted() {
    ++inserted_;
    if (inserted_ < kDropIndexesAfter) {
        return;
    }
    if (!largeCache_) {
        db_.Exec(Schema::kLargeUpdateCacheSize);
        largeCache_ = true;
    }
    if (indexesDropped_ || indexesKept_ || int64_t(inserted_) < idsBefore_ || !keysCurrent_ ||
        IndexCount() == 0) {
        return;
    }
    Schema::DropKeyIndexes(db_);
    indexesDropped_ = true;
}

void StoreImpl::EndLargeUpdate() {
    inserted_ = 0;
    // The rollback or the commit settled the indexes.
    indexesDropped_ = false;
    indexesKept_ = false;
    if (largeCache_) {
        // What the smaller cache cannot hold is given back; a failure here costs only
        // memory, and the change is already settled.
        sqlite3_exec(db_.Handle(), Schema::kCacheSize, nullptr, nullptr, nullptr);
        largeCache_ = false;
    }
}

void StoreImpl::RestoreKeyIndexes() {
    if (!indexesDropped_) {
        return;
    }
    Raising([&] { Change([&] { Schema::MakeKeyIndexes(db_, IndexCount()); }); });
    indexesDropped_ = false;
    indexesKept_ = true;
}

void StoreImpl::CommitTransaction() {
    if (indexesDropped_) {
        Schema::MakeKeyIndexes(db_, IndexCount());
        indexesDropped_ = false;
    }
    if (!log_.Changes().empty()) {
        std::vector<RecordId> ids;
        ids.reserve(log_.Changes().size());
        for (const UpdateLog::Change& change : log_.Changes()) {
            ids.push_back(change.id);
        }
        statements_->Use(Statements::kLogChanges)
            .Bind(1, stamp_)
            .BindBlob(2, IdRuns::Encode(std::move(ids)))
            .Bind(3, int64_t(GetNowSeconds()))
            .Run();
    }
    if (stampChanged_) {
        statements_->Use(Statements::kWriteInfo).BindText(1, "stamp").Bind(2, stamp_).Run();
    }
    if (idTaken_) {
        statements_->Use(Statements::kWriteInfo).BindText(1, "last_id").Bind(2, nextId_ - 1).Run();
    }
    statements_->Use(Statements::kCommit).Run();
    if (stampChanged_) {
        seenStamp_ = stamp_;
    }
    if (idTaken_) {
        seenLastId_ = nextId_ - 1;
    }
    stampChanged_ = false;
    idTaken_ = false;
    log_.ForgetChanges();
    EndLargeUpdate();
    CheckpointWhenLarge();
}

void StoreImpl::CheckpointWhenLarge() {
    if (walPages_ < kCheckpointPages) {
        return;
    }
    walPages_ = 0;
    const int rc = sqlite3_wal_checkpoint_v2(db_.Handle(), "main", SQLITE_CHECKPOINT_PASSIVE,
                                             nullptr, nullptr);
    // A checkpoint that fails loses nothing: the log still holds the pages.
    if (rc != SQLITE_OK && rc != SQLITE_BUSY) {
        DebugPrintf("store %s: checkpoint failed (%d)", path_.c_str(), rc);
    }
}

void StoreImpl::RollBack() {
    if (db_.InTransaction()) {
        sqlite3_exec(db_.Handle(), "ROLLBACK", nullptr, nullptr, nullptr);
    }
    // Put the record objects back in step with the file, newest change first. The
    // stamp stays where it was: stamps only ever grow.
    const std::vector<UpdateLog::Change>& changes = log_.Changes();
    for (auto change = changes.rbegin(); change != changes.rend(); ++change) {
        HostRecord* live = live_.Find(change->id);
        switch (change->action) {
            case UpdateLog::Action::kInserted:
                if (live != nullptr) {
                    live_.Leave(change->id);
                    live->id_ = 0;
                    live->modified_ = true;
                }
                break;
            case UpdateLog::Action::kUpdated:
                if (live != nullptr) {
                    live->modified_ = true;
                }
                break;
            case UpdateLog::Action::kRestored:
                if (live != nullptr) {
                    live_.Leave(change->id);
                    live->modified_ = true;
                }
                break;
            case UpdateLog::Action::kDeleted: {
                RecordPtr record = change->record.lock();
                if (record && live == nullptr && record->store_ == &owner_) {
                    live_.Enter(*record);
                }
                break;
            }
        }
    }
    log_.Clear();
    stampChanged_ = false;
    idTaken_ = false;
    nextId_ = 0;
    EndLargeUpdate();
}

void StoreImpl::Abandon(int16_t code) {
    RollBack();
    if (depth_ > 0) {
        depth_ = 0;
        abandoned_ = code;
    }
}

void StoreImpl::Deliver() {
    std::vector<UpdateLog::Notice> notices = log_.TakeNotices();
    if (notices.empty()) {
        return;
    }
    // An observer may remove itself or another one while it is told.
    const std::vector<StoreObserver*> observers = observers_;
    const auto stillObserving = [this](StoreObserver* observer) {
        return std::find(observers_.begin(), observers_.end(), observer) != observers_.end();
    };
    for (StoreObserver* observer : observers) {
        if (stillObserving(observer)) {
            observer->ChangesBegin(owner_);
        }
    }
    const auto end = [&] {
        for (StoreObserver* observer : observers) {
            if (stillObserving(observer)) {
                observer->ChangesEnd(owner_);
            }
        }
    };
    try {
        TellNotices(notices, observers);
    } catch (...) {
        // Every observer that heard the beginning hears the end.
        end();
        throw;
    }
    end();
}

void StoreImpl::TellNotices(const std::vector<UpdateLog::Notice>& notices,
                            const std::vector<StoreObserver*>& observers) {
    for (const UpdateLog::Notice& notice : notices) {
        for (StoreObserver* observer : observers) {
            if (std::find(observers_.begin(), observers_.end(), observer) == observers_.end()) {
                continue;
            }
            if (notice.deleted) {
                observer->RecordDeleted(*notice.record);
            } else {
                observer->RecordCommitted(*notice.record, notice.isNew);
            }
        }
    }
}

int16_t StoreImpl::BeginUpdate() {
    if (!IsOpen()) {
        return kErrNotOpen;
    }
    if (depth_ > 0) {
        ++depth_;
        return kNoError;
    }
    abandoned_ = kNoError;
    // A store that cannot change has nothing to group.
    if (CanChange()) {
        const int16_t status = Status([&] { BeginTransaction(true); });
        if (status != kNoError) {
            return status;
        }
    }
    depth_ = 1;
    return kNoError;
}

int16_t StoreImpl::EndUpdate() {
    if (depth_ == 0) {
        const int16_t status = abandoned_;
        abandoned_ = kNoError;
        return status;
    }
    if (--depth_ > 0) {
        return kNoError;
    }
    if (db_.InTransaction()) {
        const int16_t status = Status([&] { CommitTransaction(); });
        if (status != kNoError) {
            RollBack();
            return status;
        }
    }
    Deliver();
    return kNoError;
}

void StoreImpl::CancelUpdate() {
    abandoned_ = kNoError;
    if (depth_ == 0) {
        return;
    }
    depth_ = 0;
    RollBack();
}

}  // namespace vel
