#pragma once

#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "store/Database.h"
#include "store/FileLock.h"
#include "store/LiveRecords.h"
#include "store/Statements.h"
#include "store/UpdateLog.h"
#include "velcore/Diagnostics.h"
#include "velcore/ErrorFrame.h"
#include "velcore/HostDatabaseFile.h"
#include "velcore/TextMatch.h"

namespace vel {

// The working part of a HostDatabaseFile: the SQLite connection, the lock, the live
// records and the open transaction. Operations that the public interface reports by
// status return it here too; record operations raise.
class StoreImpl {
public:
    using OpenMode = HostDatabaseFile::OpenMode;
    using CheckReport = HostDatabaseFile::CheckReport;

    StoreImpl(HostDatabaseFile& owner, std::string path, KindCode kind);
    ~StoreImpl();
    StoreImpl(const StoreImpl&) = delete;
    StoreImpl& operator=(const StoreImpl&) = delete;

    // Called by ~HostRecord for a record that still points at a store.
    static void RecordGone(HostRecord& record);

    const std::string& Path() const { return path_; }
    KindCode Kind() const { return kind_; }
    int DefineIndex(int keyLength, int flags);
    int IndexCount() const { return int(keyLengths_.size()); }
    int KeyLength(int index) const;

    int16_t Create();
    int16_t Open(OpenMode mode);
    void Close();
    bool IsOpen() const { return db_.IsOpen(); }
    uint16_t Flags() const { return flags_; }
    void SetFlags(uint16_t flags);

    RecordPtr NewRecord(const RecordData* data);
    void Commit(HostRecord& record);
    void Delete(HostRecord& record);
    RecordPtr Find(RecordId id);
    size_t Count();
    // The records of [low, high] of index, in key order, appended to out.
    int16_t Collect(KeyBytes low, KeyBytes high, int index, RecordList& out);
    // The ids of the records with match in a field of tags, by id, appended to out.
    int16_t Search(const TextMatch& match, std::span<const FieldTag> tags,
                   std::vector<RecordId>& out);
    // Their ids alone, appended to out.
    int16_t CollectIds(KeyBytes low, KeyBytes high, int index, std::vector<RecordId>& out,
                       size_t limit);

    int16_t ReadBlock(int number, std::string& out);
    int16_t WriteBlock(int number, std::string_view bytes);

    int16_t BeginUpdate();
    int16_t EndUpdate();
    void CancelUpdate();
    bool InUpdate() const { return depth_ > 0; }

    int16_t WriteChanges();
    bool IsModified();
    int16_t Reestablish();
    int16_t MakeBackup();
    int ReadOutsideChanges();

    bool MetDamage() const { return damaged_ || !unreadable_.empty(); }
    bool IsDamaged() const { return damaged_; }
    size_t UnreadableRecordCount();
    int16_t CheckFile(CheckReport& report);
    void SetTroubleListener(std::function<void()> listener) { onTrouble_ = std::move(listener); }

    void AddObserver(StoreObserver* observer);
    void RemoveObserver(StoreObserver* observer);

    // ---- What synchronization reads and writes (StoreSync.cpp) ----
    struct SyncRow {
        RecordId id = 0;
        std::string identity;
        int64_t stamp = 0;
        std::string data;  // the stored bytes; empty for a deleted record
        bool deleted = false;
    };
    // Every record and tombstone (records that cannot be read are left out).
    std::vector<SyncRow> SyncRows();
    // The records and tombstones of the changes after stamp, from the log of changes;
    // nothing when the log is damaged.
    std::optional<std::vector<SyncRow>> SyncRowsSince(int64_t stamp);
    // The stamp of the file's last change, as committed.
    int64_t CommittedStamp();
    std::string StoreIdentity();
    std::string ReadInfoText(const std::string& name);
    // Every name beginning with prefix and its text, by name.
    std::vector<std::pair<std::string, std::string>> ReadInfoTexts(const std::string& prefix);
    // Inside the open update.
    void WriteInfoText(const std::string& name, const std::string& value);
    void RemoveInfoText(const std::string& name);
    int64_t CurrentStamp() const { return stamp_; }
    // The clock's time of the change that took stamp; 0 when the file does not know.
    int64_t TimeOfStamp(int64_t stamp);
    // Writes data as the record of identity: over record id, back under the id of its
    // tombstone (deleted), or as a new record (id 0) that takes identity. Returns its id.
    RecordId PutSynced(RecordId id, bool deleted, const std::string& identity, const RecordData& data);
    void RemoveSynced(RecordId id);

private:
    void OpenOrRaise(OpenMode mode);
    // Whether the file is a store of this kind (its format is noted), read without
    // writing anything.
    int16_t LookInside();
    static int16_t StatusOfCheck(const std::function<int16_t()>& check);
    void Connect(bool writable);
    void DeclareIndexes();
    std::string IndexLayout() const;
    void MatchIndexes();
    // Builds every record's keys again, after bringing a file of an earlier format up
    // to date when upgrade is set; one transaction.
    void RebuildKeys(bool upgrade);
    // Every stored row, in id order, read in chunks.
    void ForEachStoredRecord(const std::function<void(RecordId, std::string_view)>& visit);
    void DetachAll();
    void ClearLeftovers();

    bool CanChange() const;
    void RequireOpen() const;
    void RequireWritable() const;
    void RequireOwn(HostRecord& record);
    void CheckLimits(const RecordData& data) const;

    // Runs body and returns its status, noting damage that SQLite reported.
    template <typename Body>
    int16_t Status(Body&& body);
    // Runs body, noting damage that SQLite reported before the error goes on.
    template <typename Body>
    auto Raising(Body&& body) -> decltype(body());
    void NoteFailure(int16_t code);
    void NoteUnreadable(RecordId id);
    void TellTrouble();

    // Runs body as one change: inside the open update, or as a transaction of its own
    // that is durable when this returns. A failure rolls back (the whole update). The
    // backup is brought up to date first unless the change is only to settings blocks
    // (window state is no change of the user's data).
    template <typename Body>
    void Change(Body&& body, bool backupFirst = true);
    void BeginTransaction(bool backupFirst);
    void CommitTransaction();
    void Abandon(int16_t code);
    void RollBack();
    void Deliver();
    void TellNotices(const std::vector<UpdateLog::Notice>& notices,
                     const std::vector<StoreObserver*>& observers);
    void CheckpointWhenLarge();
    void EnsureBackup();
    void RefreshBackup(const Database& source);

    RecordId NextId();
    // A large update of new records leaves the key indexes out while it inserts and
    // builds them once at its commit: one sort costs far less than an index kept up
    // row by row. It only does so where the file held no more records than the update
    // has added, so that rebuilding the indexes costs at most what inserting saved.
    void NoteInserted();
    // Builds the indexes left out, before a range query needs them.
    void RestoreKeyIndexes();
    // After the commit or rollback of a transaction.
    void EndLargeUpdate();
    // The keys of every index of the record, and which of them it has.
    struct Keys {
        std::string bytes;          // end to end, each of its index's length
        std::vector<bool> present;  // false where the record is left out
    };
    // Into the store's own buffer: valid until the next call.
    const Keys& BuildKeys(const HostRecord& record);
    void BindKeys(Statement& statement, int firstParameter, const Keys& keys) const;
    // The record object of a stored row; null when its bytes do not decode.
    RecordPtr Materialize(RecordId id, std::string_view blob);
    // A record object outside the live records made from a stored row, for building
    // its keys; null, the record noted as unreadable, when its bytes do not decode.
    RecordPtr Detached(RecordId id, std::string_view blob);
    // The records of [low, high] of index found by building every record's keys, for
    // a file whose stored keys are not those of the declared indexes.
    void CollectComputed(KeyBytes low, KeyBytes high, int index, RecordList& out);
    // Every record's id whose bytes do not decode.
    const std::vector<RecordId>& ScanRecords();
    bool PassesFullCheck();
    // An integrity check's findings; empty when the file is sound.
    std::vector<std::string> SqliteCheck(const char* pragma);

    int64_t NextStamp();
    int64_t ReadInfoInt(const char* name);
    int64_t DataVersion();
    void CollectOutsideChanges();

    static int OnWalCommit(void* self, sqlite3* db, const char* name, int pages);

    HostDatabaseFile& owner_;
    std::string path_;
    KindCode kind_;
    std::vector<int> keyLengths_;
    std::vector<int> keyFlags_;

    FileLock lock_;
    Database db_;
    std::unique_ptr<Statements> statements_;
    bool writable_ = false;
    uint16_t flags_ = 0;
    // The file's format as it was opened, and whether its key columns hold the keys
    // of the indexes declared now.
    int64_t format_ = 0;
    bool keysCurrent_ = false;
    bool backupDone_ = false;
    int64_t dataVersion_ = 0;
    int64_t stamp_ = 0;
    bool stampChanged_ = false;
    int walPages_ = 0;
    // The id the next new record takes; 0 until read in the open transaction.
    int64_t nextId_ = 0;
    bool idTaken_ = false;
    // The ids given before the open transaction, the records it inserted, and whether
    // it dropped the key indexes (or may no longer).
    int64_t idsBefore_ = 0;
    size_t inserted_ = 0;
    bool indexesDropped_ = false;
    bool indexesKept_ = false;
    bool largeCache_ = false;

    // What other programs changed: the stamp and greatest id seen so far, and the
    // ids of the records changed since, waiting to be told.
    int64_t seenStamp_ = 0;
    int64_t seenLastId_ = 0;
    struct OutsideChange {
        RecordId id;
        bool isNew;
    };
    std::vector<OutsideChange> outside_;

    // Damage met in this opening: records that do not decode, and whether SQLite
    // found the file itself damaged (it is then written no more).
    std::set<RecordId> unreadable_;
    std::optional<std::vector<RecordId>> scanned_;
    bool damaged_ = false;
    bool troubleTold_ = false;
    std::function<void()> onTrouble_;

    int depth_ = 0;
    // The error that ended an update early; told by the EndUpdate that follows.
    int16_t abandoned_ = kNoError;
    UpdateLog log_;
    LiveRecords live_;
    // Reused by every commit.
    std::string encoded_;
    Keys keys_;
    std::vector<StoreObserver*> observers_;
    // The identity the next new record takes instead of a random one (synchronization).
    std::optional<std::string> givenIdentity_;
};

template <typename Body>
int16_t StoreImpl::Status(Body&& body) {
    int16_t status = kNoError;
    try {
        body();
    } catch (const HostError& error) {
        status = error.Code();
    } catch (const std::bad_alloc&) {
        status = kErrOutOfMemory;
    } catch (const std::exception& error) {
        DebugPrintf("store %s: unexpected failure: %s", path_.c_str(), error.what());
        status = kErrInternal;
    }
    NoteFailure(status);
    return status;
}

template <typename Body>
auto StoreImpl::Raising(Body&& body) -> decltype(body()) {
    try {
        return body();
    } catch (const HostError& error) {
        NoteFailure(error.Code());
        throw;
    }
}

template <typename Body>
void StoreImpl::Change(Body&& body, bool backupFirst) {
    RequireWritable();
    const bool own = depth_ == 0;
    try {
        if (own) {
            BeginTransaction(backupFirst);
        }
        body();
        if (own) {
            CommitTransaction();
        }
    } catch (const HostError& error) {
        Abandon(error.Code());
        NoteFailure(error.Code());
        throw;
    } catch (const std::bad_alloc&) {
        Abandon(kErrOutOfMemory);
        throw;
    } catch (...) {
        Abandon(kErrInternal);
        throw;
    }
    if (own) {
        Deliver();
    }
}

}  // namespace vel
