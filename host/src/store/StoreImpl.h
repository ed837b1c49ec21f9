#pragma once

#include <functional>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "store/Database.h"
#include "store/FileLock.h"
#include "store/LiveRecords.h"
#include "store/Statements.h"
#include "store/UpdateLog.h"
#include "velcore/ErrorFrame.h"
#include "velcore/HostDatabaseFile.h"

namespace vel {

// The working part of a HostDatabaseFile: the SQLite connection, the lock, the live
// records and the open transaction. Operations that the public interface reports by
// status return it here too; record operations raise.
class StoreImpl {
public:
    using OpenMode = HostDatabaseFile::OpenMode;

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

    void AddObserver(StoreObserver* observer);
    void RemoveObserver(StoreObserver* observer);

private:
    void OpenOrRaise(OpenMode mode);
    void Connect(bool writable);
    void DeclareIndexes();
    std::string IndexLayout() const;
    void MatchIndexes();
    void RebuildKeys();
    void DetachAll();

    bool CanChange() const;
    void RequireOpen() const;
    void RequireWritable() const;
    void RequireOwn(HostRecord& record);
    void CheckLimits(const RecordData& data) const;

    // Runs body as one change: inside the open update, or as a transaction of its own
    // that is durable when this returns. A failure rolls back (the whole update).
    template <typename Body>
    void Change(Body&& body);
    void BeginTransaction();
    void CommitTransaction();
    void Abandon(int16_t code);
    void RollBack();
    void Deliver();
    void CheckpointWhenLarge();
    void EnsureBackup();

    RecordId NextId();
    // The record's keys of every index, end to end.
    std::string BuildKeys(const HostRecord& record);
    void InsertKeys(RecordId id, std::string_view keys);
    void DeleteKeys(RecordId id, std::string_view keys);
    RecordPtr Materialize(RecordId id, std::string_view blob);
    int64_t NextStamp();
    int64_t ReadStamp();
    int64_t DataVersion();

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
    bool backupDone_ = false;
    int64_t dataVersion_ = 0;
    int64_t stamp_ = 0;
    bool stampChanged_ = false;
    int walPages_ = 0;
    // The id the next new record takes; 0 until read in the open transaction.
    int64_t nextId_ = 0;

    int depth_ = 0;
    // The error that ended an update early; told by the EndUpdate that follows.
    int16_t abandoned_ = kNoError;
    UpdateLog log_;
    LiveRecords live_;
    std::vector<StoreObserver*> observers_;
};

template <typename Body>
void StoreImpl::Change(Body&& body) {
    RequireWritable();
    const bool own = depth_ == 0;
    try {
        if (own) {
            BeginTransaction();
        }
        body();
        if (own) {
            CommitTransaction();
        }
    } catch (const HostError& error) {
        Abandon(error.Code());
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
