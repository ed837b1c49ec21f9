/*
 * Cuts an event in one of two ways, settled when the command is built. A series stays in its
 * store, loses one date and sends a one-time copy to the clipboard, while any other event goes
 * through the host's cut. Do and Undo both branch on repeating_, and touch alarms only if the
 * event had one at creation.
 */
#include "core/CutEventCommand.h"

#include <utility>

#include "core/Alarms.h"
#include "core/CommandSupport.h"
#include "rules/EventAccessor.h"
#include "rules/EventFields.h"
#include "rules/Recurrence.h"

namespace cal {
namespace {

bool IsRepeating(const vel::RecordPtr& event) {
    return EventAccessor(event).Kind() == kRepeatingEvent;
}

// The host's cut takes the record itself, except a series', which stays.
std::vector<vel::RecordPtr> RecordsToCut(const vel::RecordPtr& event) {
    if (IsRepeating(event)) {
        return {};
    }
    return {event};
}

}  // namespace

// The base is initialized first, so it reads event before event is moved away; the later
// initializers must use event_.
CutEventCommand::CutEventCommand(vel::RecordPtr event, vel::TimeValue cellDate)
    : vel::HostCutCommand(RecordsToCut(event), "Cut"),
      event_(std::move(event)),
      date_(vel::Midnight(cellDate)),
      alarmAtCreation_(EventAccessor(event_).Alarm()),
      repeating_(IsRepeating(event_)) {
    if (!repeating_) {
        return;
    }
    copy_ = SeriesEdits::DetachedCopy(event_, date_);
    // The clipboard never holds an alarm that the notifier keeps.
    EventAccessor(copy_).SetAlarm(0);
}

void CutEventCommand::Do() {
    if (repeating_) {
        DoSeries();
        return;
    }
    if (alarmAtCreation_ != 0) {
        Alarms::ScheduleAlarm(event_, 0, false);
    }
    vel::HostCutCommand::Do();
}

void CutEventCommand::Undo() {
    if (repeating_) {
        UndoSeries();
        return;
    }
    if (alarmAtCreation_ != 0) {
        EventAccessor fields(event_);
        fields.SetAlarm(alarmAtCreation_);
        Alarms::ScheduleAlarm(event_, fields.Start(), false);
    }
    vel::HostCutCommand::Undo();
}

void CutEventCommand::DoSeries() {
    // Taken before the date is excluded, or Undo would restore the shortened series.
    saved_ = SeriesSnapshot::Of(event_);
    RecurrenceIterator(event_).ExcludeDate(date_);
    if (alarmAtCreation_ != 0) {
        // The value 1 asks for the next occurrence, so the date must be excluded by now for the
        // alarm to skip it.
        Alarms::ScheduleAlarm(event_, 1, false);
    }
    CommitEvent(event_);
    PutOnClipboard({copy_});
}

void CutEventCommand::UndoSeries() {
    saved_.RestoreTo(event_);
    if (alarmAtCreation_ != 0) {
        EventAccessor(event_).SetAlarm(alarmAtCreation_);
        Alarms::ScheduleAlarm(event_, 1, false);
    }
    CommitEvent(event_);
    RestoreClipboard();
}

}  // namespace cal
