#pragma once

#include <string>
#include <vector>

#include <velcore/AlarmRecord.h>
#include <velcore/TimeValue.h>

namespace vel::notify {

// One alarm the notifier keeps: the record the calendar sent, with the exceptions of
// a repeating event, and when it rings. record.alarmTime is the ring time of the
// occurrence the alarm stands for; a snoozed alarm keeps it and rings at ringAt.
struct AlarmEntry {
    AlarmRecord record;
    std::vector<AlarmRecord::Exception> exceptions;
    TimeValue ringAt = 0;
    bool snoozed = false;

    bool SameEvent(const AlarmEntry& other) const {
        return record.recordId == other.record.recordId && record.path == other.record.path;
    }
    // The start of the occurrence the alarm is for.
    TimeValue OccurrenceStart() const { return record.alarmTime + record.lead; }
};

}  // namespace vel::notify
