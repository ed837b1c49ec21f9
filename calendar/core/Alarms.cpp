#include "core/Alarms.h"

#include <velcore/Clock.h>
#include <velcore/HostDatabaseFile.h>
#include <velcore/HostDialogs.h>

#include "core/CalendarApp.h"
#include "core/CalendarIds.h"
#include "core/CommandSupport.h"
#include "core/EventAccessor.h"
#include "core/NotifierLink.h"
#include "core/Recurrence.h"

namespace cal {
namespace {

constexpr int kAlarmStrings = 5400;

// The next-occurrence operations answer 0 or 4294967295 when there is none.
bool IsDate(vel::TimeValue t) {
    return t != 0 && t != vel::kNoLimit;
}

void ShowAlarmMessage(int id) {
    if (CalendarApp* app = CalendarApp::Current()) {
        app->ShowMessage(kAlarmStrings, int16_t(id - kAlarmStrings));
    }
}

// Takes the alarm back from the notifier; 1 when there was one.
int16_t Withdraw(const vel::RecordPtr& event) {
    EventAccessor fields(event);
    if (fields.Alarm() == 0) {
        return 0;
    }
    NotifierLink::Instance().PostRemove(event);
    fields.SetAlarm(0);
    return 1;
}

// Records that arrived from outside this session may be with the notifier already.
bool MayBeHandedOver(const vel::RecordPtr& event, vel::TimeValue alarm) {
    const vel::HostDatabaseFile* store = event->Store();
    return alarm > 1 ||
           (store != nullptr && (store->HostFlags() & vel::HostDatabaseFile::kFlagMerged) != 0);
}

}  // namespace

vel::TimeValue Alarms::OccurrenceStart(const vel::RecordPtr& event, vel::TimeValue when) {
    const EventAccessor fields(event);
    if (fields.Kind() != kRepeatingEvent) {
        return when;
    }
    const vel::TimeValue timeOfDay = vel::TimeOfDay(fields.Start());
    const vel::TimeValue now = vel::GetNowSeconds();
    const RecurrenceIterator series(event);
    // From today on: an occurrence of today that has not started yet is the next.
    vel::TimeValue date =
        series.NextAfter(now > vel::kSecondsPerDay ? now - vel::kSecondsPerDay : 0);
    if (IsDate(date) && date + timeOfDay <= now) {
        date = series.NextAfter(now);
    }
    return IsDate(date) ? date + timeOfDay : 0;
}

int16_t Alarms::ScheduleAlarm(const vel::RecordPtr& event, vel::TimeValue when, bool showMessages) {
    if (when == 0) {
        return Withdraw(event);
    }
    // The test is on the occurrence's start: an event still to come is handed over
    // even when the time to ring it has passed.
    const vel::TimeValue start = OccurrenceStart(event, when);
    if (start <= vel::GetNowSeconds()) {
        if (showMessages) {
            vel::ShowMessageText(CalendarString(kStringOccurred));
        }
        return Withdraw(event);
    }
    EventAccessor fields(event);
    NotifierLink& link = NotifierLink::Instance();
    if (MayBeHandedOver(event, fields.Alarm())) {
        link.PostRemove(event);
    }
    const vel::TimeValue lead = fields.AlarmLead();
    fields.SetAlarm(lead < start ? start - lead : start);
    link.PostSet(event);
    return 1;
}

int16_t Alarms::AlarmStatus(const vel::RecordPtr& event, vel::TimeValue occurrenceStart,
                            bool useOccurrence) {
    const EventAccessor fields(event);
    const vel::TimeValue alarm = fields.Alarm();
    if (alarm <= 1) {
        return int16_t(alarm);
    }
    const vel::TimeValue now = vel::GetNowSeconds();
    if (fields.Kind() != kRepeatingEvent) {
        return now < alarm ? 1 : 0;
    }
    if (useOccurrence) {
        const vel::TimeValue lead = fields.AlarmLead();
        const vel::TimeValue ring = occurrenceStart > lead ? occurrenceStart - lead : 0;
        return now < ring ? 1 : 0;
    }
    const vel::TimeValue next = RecurrenceIterator(event).NextAfter(now);
    return IsDate(next) && next > now ? 1 : 0;
}

int16_t Alarms::ToggleAlarm(const vel::RecordPtr& event, vel::TimeValue occurrenceStart) {
    if (!event) {
        ShowAlarmMessage(kStringSelectFirst);
        return 0;
    }
    int16_t changed = 0;
    if (AlarmStatus(event, occurrenceStart, true) != 0) {
        changed = ScheduleAlarm(event, 0, false);
    } else if (EventAccessor(event).IsTimed()) {
        changed = ScheduleAlarm(event, occurrenceStart, true);
    } else {
        ShowAlarmMessage(kStringUnscheduled);
        return 0;
    }
    if (changed != 0) {
        CommitEvent(event);
    }
    return changed;
}

int16_t Alarms::RefreshAlarm(const vel::RecordPtr& event) {
    const EventAccessor fields(event);
    if (fields.Alarm() == 0) {
        return 0;
    }
    return ScheduleAlarm(event, fields.Kind() == kRepeatingEvent ? 1 : fields.Start(), false);
}

}  // namespace cal
