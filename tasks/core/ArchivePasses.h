#pragma once

#include <cstddef>
#include <cstdint>

#include <velcore/HostDatabaseFile.h>
#include <velcore/TimeValue.h>

namespace tasks {

// The two passes that empty the lists of what is done: AutoArchive moves completed
// items from the To-Do list to the Archive list, AutoDelete removes archived items
// from the file, each once its day count has passed. A pass walks the records a
// list build read and takes out those it moved or deleted; all of its changes are
// one transaction.
class ArchivePasses {
public:
    // now less days (a signed 16-bit count), at 0 when that would lie before the
    // clock's beginning.
    static vel::TimeValue Threshold(vel::TimeValue now, int16_t days);

    // Moves every completed item of items whose date completed is not after
    // threshold: kind 2001, date archived now. Returns the records moved, in list
    // order. Errors raise (the records already moved stay moved).
    static vel::RecordList AutoArchive(vel::HostDatabaseFile& store, vel::RecordList& items,
                                       vel::TimeValue threshold, vel::TimeValue now);
    // Deletes every item of items archived on or before threshold. Returns how many.
    static size_t AutoDelete(vel::HostDatabaseFile& store, vel::RecordList& items,
                             vel::TimeValue threshold);
};

}  // namespace tasks
