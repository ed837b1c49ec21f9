/*
 * Runs through a list of records inside one store update, changing those whose date is at or
 * before a threshold. Threshold works out that date from a day count, and the caller passes it to
 * either pass. Both passes shift the records they keep to the front of the caller's list and cut
 * off the rest. Failures to begin or end the update are raised as errors.
 */
#include "core/ArchivePasses.h"

#include <velcore/ErrorFrame.h>
#include <velcore/TimeConstants.h>

#include "core/ItemAccessor.h"
#include "core/ToDoIds.h"

namespace tasks {
namespace {

// Ends the update; an error of the commit raises like the record operations do.
void Finish(vel::StoreUpdate& update, vel::HostDatabaseFile& store) {
    if (const int16_t status = update.End(); status != 0) {
        vel::RaiseError(status, nullptr, store.Path());
    }
}

}  // namespace

vel::TimeValue ArchivePasses::Threshold(vel::TimeValue now, int16_t days) {
    // Computed in 64 bits, because an unsigned 32-bit result would wrap. With now at 100000 and 2
    // days, 100000 - 172800 is -72800, which becomes 0. A negative day count moves the threshold
    // forward, hence the upper limit.
    const int64_t threshold = int64_t(now) - int64_t(days) * vel::kSecondsPerDay;
    if (threshold < 0) {
        return 0;
    }
    return threshold > int64_t(0xFFFFFFFF) ? 0xFFFFFFFF : vel::TimeValue(threshold);
}

vel::RecordList ArchivePasses::AutoArchive(vel::HostDatabaseFile& store, vel::RecordList& items,
                                           vel::TimeValue threshold, vel::TimeValue now) {
    vel::RecordList moved;
    vel::StoreUpdate update(store);
    if (update.Status() != 0) {
        vel::RaiseError(update.Status(), nullptr, store.Path());
    }
    ItemAccessor item;
    size_t kept = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        item.LoadRecord(items[i]);
        if (item.Status() != kCompleted || item.DateCompleted() > threshold) {
            // kept never runs ahead of i, so no record is overwritten before it has been looked
            // at.
            items[kept++] = items[i];
            continue;
        }
        item.SetFieldShort(vel::kKindTag, kArchivedKind);
        item.SetDateArchived(now);
        store.CommitRecord(*item.Record());
        moved.push_back(items[i]);
    }
    items.resize(kept);
    Finish(update, store);
    return moved;
}

size_t ArchivePasses::AutoDelete(vel::HostDatabaseFile& store, vel::RecordList& items,
                                 vel::TimeValue threshold) {
    vel::StoreUpdate update(store);
    if (update.Status() != 0) {
        vel::RaiseError(update.Status(), nullptr, store.Path());
    }
    ItemAccessor item;
    size_t kept = 0;
    // Remembered because the resize below changes the size; with 10 items and 7 kept the result is
    // 3.
    const size_t total = items.size();
    for (size_t i = 0; i < total; ++i) {
        item.LoadRecord(items[i]);
        if (item.DateArchived() > threshold) {
            items[kept++] = items[i];
            continue;
        }
        store.DeleteRecord(*item.Record());
    }
    items.resize(kept);
    Finish(update, store);
    return total - kept;
}

}  // namespace tasks
