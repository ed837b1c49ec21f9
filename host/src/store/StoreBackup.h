#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "velcore/RecordData.h"

namespace vel {

class Database;

// The backup of a store file: a consistent copy of it, brought up to date before the
// first change of each opening.
//
// A backup that is a copy of this store made earlier takes in only what changed
// since: the records the file's log of changes names after the backup's own stamp
// (committed again, or deleted), the settings blocks and the store's properties, in one transaction
// of its own (with a rollback journal, so that a program killed meanwhile leaves the old copy). A
// record of the file that cannot be read never replaces its copy in the backup. Otherwise (no
// backup, one of another file or format, or a damaged one) a whole new copy is made
// in a temporary file and moved over the old one, but only from a file that passes a
// full check.
class StoreBackup {
public:
    struct Result {
        bool refused = false;              // no copy: the file did not pass the check
        std::vector<RecordId> unreadable;  // changed records that were left out
    };
    // source is a connection to the store outside any transaction; passesCheck the
    // full check of the file. Raises when the backup cannot be written; it is then as
    // it was.
    static Result Refresh(const Database& source, const std::string& target,
                          const std::function<bool()>& passesCheck);
    // Puts the backup at target back to its last whole state when a program was
    // killed while bringing it up to date (its journal lies beside it).
    static void Recover(const std::string& target);
    // Copies every page of source into the empty database copy; raises on failure.
    static void CopyPages(const Database& source, const Database& copy);

private:
    // Whether the backup at target can take in the changes of source.
    static bool CanTakeChanges(const Database& source);
    static Result TakeChanges(const Database& source);
    // The ids the log of changes names after stamp since, ascending, once each.
    static std::vector<RecordId> ChangedSince(const Database& source, int64_t since);
    // Brings the backup's copy of record id to what the file holds (a deleted record
    // gets its tombstone); false, and nothing done, when its bytes cannot be read.
    static bool CopyRecord(const Database& source, const std::string& columns, RecordId id);
    static void WriteCopy(const Database& source, const std::string& target);
};

}  // namespace vel
