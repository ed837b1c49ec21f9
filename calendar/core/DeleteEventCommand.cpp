/*
 * Deletes one day-cell line as an undoable step. Do has SeriesEdits::DeleteOccurrence make the
 * change, keeps the snapshot it returns, adjusts the alarm and commits; Undo works back from that
 * snapshot and the alarm value read at creation.
 */
#include "core/DeleteEventCommand.h"

#include <utility>

#include "core/Alarms.h"
#include "core/CommandSupport.h"
#include "core/RecurrenceDialogs.h"
#include "rules/EventAccessor.h"
#include "rules/EventFields.h"

namespace cal {

DeleteEventCommand::DeleteEventCommand(vel::RecordPtr event, vel::TimeValue occurrenceDate)
    : vel::UndoableCommand("Clear"),
      event_(std::move(event)),
      date_(vel::Midnight(occurrenceDate)),
      alarmAtCreation_(EventAccessor(event_).Alarm()) {}

void DeleteEventCommand::Do() {
    const bool repeating = EventAccessor(event_).Kind() == kRepeatingEvent;
    if (repeating && answer_ == kNotAsked) {
        answer_ = RecurrenceDialogs::AskDelete();
    }
    const SeriesResult result = SeriesEdits::DeleteOccurrence(event_, date_, answer_);
    // Leaves before saved_ and goes_ are set, so nothing is scheduled or committed.
    if (!result.done) {
        SetNotDone();
        return;
    }
    saved_ = result.before;
    goes_ = result.removed != nullptr;
    if (alarmAtCreation_ != 0) {
        // What stays of a series rings for its next occurrence.
        Alarms::ScheduleAlarm(event_, goes_ ? 0 : 1, false);
    }
    SeriesEdits::Commit(result);
}

void DeleteEventCommand::Undo() {
    EventAccessor fields(event_);
    // Either sign is enough: the record is still of the repeating kind, or the snapshot holds a
    // rule.
    const bool repeating = fields.Kind() == kRepeatingEvent || saved_.type > kRepeatNone;
    if (repeating) {
        // The rule has to be back before the alarm is scheduled, since the next occurrence follows
        // from it.
        saved_.RestoreTo(event_);
    }
    if (alarmAtCreation_ != 0) {
        fields.SetAlarm(alarmAtCreation_);
        Alarms::ScheduleAlarm(event_, repeating ? 1 : fields.Start(), false);
    }
    // A deleted record comes back under its id.
    CommitEvent(event_);
}

}  // namespace cal
