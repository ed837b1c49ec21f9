#pragma once

#include <velcore/HostRecord.h>
#include <velcore/TimeValue.h>
#include <velcore/UndoableCommand.h>

#include "core/SeriesEdits.h"

namespace cal {

// Deleting a day-cell line (Delete, Backspace, Edit > Clear), run through
// TheUndo().Execute. A repeating event asks dialog 6000 on its first Do ("Cancel":
// not done, nothing changed) and keeps the answer for redo: "Delete This" takes the
// line's date out of the series, "This && Future" ends the series before it and
// deletes the record when nothing is left. Any other event is deleted.
//
// Alarms: an event that had an alarm has it withdrawn when its record goes, and a
// series that stays is scheduled for its next occurrence. Undo gives a series its
// rule and exceptions back, brings a deleted record back under its id, restores the
// alarm field and schedules it again.
class DeleteEventCommand : public vel::UndoableCommand {
public:
    // event: the line's event; occurrenceDate: the midnight of the line's occurrence.
    DeleteEventCommand(vel::RecordPtr event, vel::TimeValue occurrenceDate);

    void Do() override;
    void Undo() override;

    const vel::RecordPtr& Event() const { return event_; }
    // Whether the record left the store (after Do).
    bool RecordGoes() const { return goes_; }
    SeriesAnswer Answer() const { return answer_; }

private:
    vel::RecordPtr event_;
    vel::TimeValue date_;
    vel::TimeValue alarmAtCreation_;
    SeriesAnswer answer_ = kNotAsked;
    bool goes_ = false;
    SeriesSnapshot saved_;
};

}  // namespace cal
