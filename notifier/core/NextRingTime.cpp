#include "notifier/core/NextRingTime.h"

#include <algorithm>
#include <memory>

#include <velcore/HostRecord.h>

#include "rules/EventAccessor.h"
#include "rules/EventFields.h"
#include "rules/Recurrence.h"

namespace vel::notify {
namespace {

// Enough for a daily series to catch up on years the notifier did not run.
constexpr int kMaxSteps = 20000;

// The series as the calendar stores it, in a record of its own.
RecordPtr SeriesRecord(const AlarmEntry& entry) {
    auto record = std::make_shared<HostRecord>();
    cal::EventAccessor fields(record);
    fields.SetFieldShort(kKindTag, cal::kRepeatingEvent);
    fields.WriteRule({entry.record.recurrenceType, entry.record.firstDate, entry.record.lastDate});
    cal::ExceptionList exceptions;
    for (const AlarmRecord::Exception& exception : entry.exceptions) {
        exceptions.push_back({exception.removed, exception.added});
    }
    fields.WriteExceptions(exceptions);
    return record;
}

}  // namespace

TimeValue NextRingTime(const AlarmEntry& entry, TimeValue now) {
    const AlarmRecord& record = entry.record;
    if (record.kind != cal::kRepeatingEvent) {
        return 0;
    }
    const TimeValue start = entry.OccurrenceStart();
    if (start < record.alarmTime) {
        return 0;  // a lead that runs past the range of time values
    }
    const cal::RecurrenceIterator series(SeriesRecord(entry));
    // Occurrences long past are skipped in one step rather than one by one.
    const TimeValue yesterday =
        Midnight(now) >= kSecondsPerDay ? Midnight(now) - kSecondsPerDay : 0;
    TimeValue after = std::max(Midnight(start), yesterday);
    for (int step = 0; step < kMaxSteps; ++step) {
        const TimeValue date = series.NextAfter(after);
        if (date == 0 || date == kNoLimit || date <= after) {
            return 0;
        }
        const TimeValue next = date + record.startOfDay;
        if (next > now && next > start) {
            return next > record.lead + 1 ? next - record.lead : 2;
        }
        after = date;
    }
    return 0;
}

}  // namespace vel::notify
