#include "notifier/core/ScheduleStore.h"

#include <algorithm>

namespace vel::notify {

bool ScheduleStore::Record(const AlarmSchedule& schedule, std::span<const ScheduleChange> changes,
                           std::string& error) {
    std::string encoded;
    for (const ScheduleChange& change : changes) {
        ScheduleJournal::Encode(change, encoded);
    }
    if (journal_.Bytes() + encoded.size() + ScheduleJournal::kHeaderBytes >
            ScheduleJournal::kMaxBytes &&
        !Compact(schedule, error)) {
        error = "the journal is full, and " + error;
        return false;
    }
    if (!journal_.Append(encoded, error)) {
        return false;
    }
    changes_ += changes.size();
    return true;
}

bool ScheduleStore::CompactionDue(const AlarmSchedule& schedule) const {
    const size_t bytes = journal_.Bytes();
    return bytes >= retryAt_ &&
           bytes >= std::max(kCompactBytes, ScheduleFile::EncodedBytes(schedule.EntryBytes()));
}

bool ScheduleStore::Compact(const AlarmSchedule& schedule, std::string& error) {
    if (!file_.Save(schedule, error)) {
        // Not again at every change: once the journal has grown some more.
        retryAt_ = journal_.Bytes() + kCompactBytes;
        return false;
    }
    retryAt_ = 0;
    // The file holds every change now; a journal left by a crash here changes
    // nothing when it is replayed on it.
    return journal_.Remove(error);
}

}  // namespace vel::notify
