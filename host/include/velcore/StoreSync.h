#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "velcore/Export.h"

namespace vel {

class HostDatabaseFile;

// What a synchronization did.
struct SyncReport {
    size_t toStore = 0;    // records written into the first store
    size_t toOther = 0;    // records written into the other file
    size_t removed = 0;    // deletions carried over
    size_t conflicts = 0;  // records changed in both, kept twice
    bool firstTime = false;
};

// Told n of total as the merge goes; false cancels it.
using SyncProgress = std::function<bool(size_t n, size_t total)>;

// Merges two open stores of the same kind record by record, matching records by
// their identities:
// - a record changed in one file since the two last synchronized goes to the other;
// - a record changed in both: the later change wins in both files, and the earlier
//   version is kept in both as a new record marked by MarkConflictCopy;
// - a record deleted in one and changed in the other comes back in both; one deleted
//   in one and unchanged in the other is deleted there too.
// Both files are brought into their backups first and each is changed in one
// transaction; the other is committed first, and each keeps what the other's stamp
// was, so that a second run at once changes nothing. A run stopped between the two
// commits is found out by the next, which then compares every record: nothing is
// lost, records that differ become conflict copies.
//
// Returns 0 when both were written; kErrCancelled when progress cancelled (nothing
// is changed); kErrSyncNeverSynced when both were written but the two had not been
// synchronized before; kErrSyncConflict when both were written and records had been
// changed in both; or the error that stopped it (nothing is changed).
VEL_EXPORT int16_t MergeStores(HostDatabaseFile& store, HostDatabaseFile& other,
                               const SyncProgress& progress = {}, SyncReport* report = nullptr);

// The same with the file at path, opened for the time of the merge as a store of
// store's kind with store's record class and keys. The file must not be store's own.
VEL_EXPORT int16_t MergeStoreFile(HostDatabaseFile& store, const std::string& path,
                                  const SyncProgress& progress = {}, SyncReport* report = nullptr);

}  // namespace vel
