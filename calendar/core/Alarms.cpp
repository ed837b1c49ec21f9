#include "core/Alarms.h"

#include <velcore/Clock.h>
#include <velcore/Diagnostics.h>
#include <velcore/HostDatabaseFile.h>
#include <velcore/HostDialogs.h>
#include <velcore/HostDocument.h>

#include "core/CalendarApp.h"
#include "core/CalendarIds.h"
#include "core/CommandSupport.h"
#include "core/NotifierLink.h"
#include "rules/EventAccessor.h"
#include "rules/EventFields.h"
#include "rules/Recurrence.h"

namespace cal {
namespace {

// The next-occurrence operations answer 0 or 4294967295 when there is none.
bool IsDate(vel::TimeValue t) {
    return t != 0 && t != vel::kNoLimit;
}

void ShowAlarmMessage(int id) {
    if (CalendarApp* app = CalendarApp::Loaded()) {
        app->ShowMessage(kAlarmMessages, int16_t(id - kAlarmMessages));
    }
}

int ReasonString(int32_t answer) {
    switch (answer) {
        case vel::AlarmRecord::kRefusedNotCalendar:
            return kStringNotCalendar;
        case vel::AlarmRecord::kRefusedFull:
            return kStringFull;
        case vel::AlarmRecord::kRefusedUnsaved:
            return kStringUnsaved;
        case vel::AlarmRecord::kRefusedOnRequest:
            return kStringOnRequest;
        default:
            return kStringMalformed;
    }
}

// Why the alarm of the event (its text as the notifier was to show it) did not
// reach the notifier, in words.
void TellNotSet(const std::string& text, const NotifierLink::Handed& handed) {
    if (handed.told) {
        return;
    }
    if (handed.outcome == NotifierLink::Outcome::kNoNotifier) {
        ShowAlarmMessage(kStringNoNotifier);
        return;
    }
    std::string message = CalendarString(kStringNotSet);
    const std::string reason = CalendarString(ReasonString(handed.answer));
    for (const std::string& part : {text, reason}) {
        const size_t at = message.find("%s");
        if (at != std::string::npos) {
            message.replace(at, 2, part);
        }
    }
    vel::ShowMessageText(message);
}

// The application's link to the notifier; null without an application, when no
// alarm can be handed over.
NotifierLink* Link() {
    CalendarApp* app = CalendarApp::Loaded();
    return app != nullptr ? &app->Notifier() : nullptr;
}

// Takes the alarm back from the notifier; 1 when there was one. The event shows no
// alarm afterwards, whatever the notifier answers: a notifier that did not hear of it
// has no alarm of it either, or will hear once it runs.
int16_t Withdraw(const vel::RecordPtr& event) {
    EventAccessor fields(event);
    if (fields.Alarm() == 0) {
        return 0;
    }
    if (NotifierLink* link = Link()) {
        link->SendRemove(event);
    }
    fields.SetAlarm(0);
    return 1;
}

// The event of a record the notifier answered for, when its calendar is open.
vel::RecordPtr EventOf(const vel::AlarmRecord& record) {
    CalendarApp* app = CalendarApp::Loaded();
    vel::HostDocument* doc = app != nullptr ? app->FindDocument(record.path) : nullptr;
    if (doc == nullptr || doc->Store() == nullptr) {
        return nullptr;
    }
    return doc->Store()->FindRecordById(record.recordId);
}

}  // namespace

void Alarms::Settle(const vel::AlarmRecord& record, uint16_t command,
                    const NotifierLink::Handed& handed) {
    // A withdrawal took effect on the event at once.
    if (command != vel::AlarmRecord::kSetAlarm) {
        return;
    }
    if (handed.outcome != NotifierLink::Outcome::kTaken) {
        TellNotSet(record.text, handed);
        return;
    }
    const vel::RecordPtr event = EventOf(record);
    if (!event) {
        vel::DebugPrintf("the notifier took the alarm of event %u, whose calendar is closed now",
                         unsigned(record.recordId));
        return;
    }
    EventAccessor(event).SetAlarm(record.alarmTime);
    CommitEvent(event);
}

bool Alarms::BellShows(const vel::RecordPtr& event, vel::TimeValue occurrenceStart) {
    return EventAccessor(event).Alarm() > 1 && AlarmStatus(event, occurrenceStart, true) != 0;
}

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
    const vel::TimeValue lead = fields.AlarmLead();
    const vel::TimeValue ringAt = lead < start ? start - lead : start;
    // The new alarm replaces the notifier's old one of the event; when it is refused,
    // the old one stays, and so does the event as it was.
    NotifierLink* link = Link();
    const NotifierLink::Handed handed = link != nullptr
                                            ? link->SendSet(event, ringAt)
                                            : NotifierLink::Handed{NotifierLink::Outcome::kNoNotifier, 0, true};
    switch (handed.outcome) {
        case NotifierLink::Outcome::kTaken:
            fields.SetAlarm(ringAt);
            return 1;
        case NotifierLink::Outcome::kWaiting:
            // Settle sets the field once the notifier, starting now, has taken it.
            return 0;
        case NotifierLink::Outcome::kRefused:
        case NotifierLink::Outcome::kNoNotifier:
            TellNotSet(NotifierLink::SetRecord(event, ringAt).text, handed);
            return 0;
    }
    return 0;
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
