/*
 * Builds the calendar files and alarm records that the notifier's tests send to it. A one-time
 * alarm is the base, and the daily series is that same record with its kind, recurrence and first
 * date changed.
 */
#pragma once

#include <string>
#include <vector>

#include "velcore/AlarmRecord.h"
#include "velcore/HostDatabaseFile.h"
#include "velcore/KindCode.h"

namespace vel::test {

// What the tests of the notifier's core hand it: records as the calendar writes them.

inline bool MakeStoreFile(const std::string& path, const char (&kind)[5]) {
    HostDatabaseFile store(path, MakeKindCode(kind));
    return store.StoreCreate() == 0;
}

inline AlarmRecord OneTimeAlarm(const std::string& path, RecordId id, TimeValue ringAt,
                                const std::string& text = "Dentist") {
    AlarmRecord record;
    record.kind = 1000;
    record.alarmTime = ringAt;
    record.recordId = id;
    record.path = path;
    record.text = text;
    record.timeText = "9:30am";
    record.lead = 300;
    // The event comes 300 seconds after the ring, as lead says, and this is its time within the
    // day: a ring at 33900 (09:25) gives 34200 (09:30). The time text stays "9:30am" whatever
    // ringAt is.
    record.startOfDay = (ringAt + 300) % kSecondsPerDay;
    return record;
}

// A daily series with as many exceptions as one message's block holds.
inline AlarmRecord DailySeries(const std::string& path, RecordId id, TimeValue ringAt) {
    AlarmRecord record = OneTimeAlarm(path, id, ringAt, "Series " + std::to_string(id));
    record.kind = 1002;
    record.recurrenceType = 2;
    record.firstDate = ringAt - ringAt % kSecondsPerDay;
    return record;
}

inline std::vector<AlarmRecord::Exception> ManyExceptions(TimeValue from) {
    std::vector<AlarmRecord::Exception> exceptions(WindowMessage::kMaxBlockBytes /
                                                   AlarmRecord::kExceptionBytes);
    for (size_t i = 0; i < exceptions.size(); ++i) {
        // Begins one day after from, so the occurrence on from itself is not removed.
        exceptions[i].removed = from + TimeValue(i + 1) * kSecondsPerDay;
    }
    return exceptions;
}

}  // namespace vel::test
