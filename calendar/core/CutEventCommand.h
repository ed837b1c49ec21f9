#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <velcore/HostCutCommand.h>
#include <velcore/HostRecord.h>
#include <velcore/TimeValue.h>

#include "core/SeriesEdits.h"

namespace cal {

// Edit > Cut on a day-cell line, run through TheUndo().Execute.
//
// A repeating event stays in its store: the cut takes the cell's date out of the
// series, and the clipboard receives a one-time copy of that occurrence (the date at
// the event's time of day, without rule and exceptions, and without an alarm). The
// copy is made with the command, so an error making it leaves no command. A series
// that had an alarm is scheduled for its next occurrence. Undo gives the series its
// rule and exceptions back and takes the copy off the clipboard when nothing else has
// been put there since.
//
// Any other event has its alarm withdrawn and then leaves its store for the clipboard
// (the host's cut); undo restores the alarm field, schedules it again for its start
// and brings the record back under its id.
class CutEventCommand : public vel::HostCutCommand {
public:
    // event: the line's event; cellDate: the midnight of the line's cell.
    CutEventCommand(vel::RecordPtr event, vel::TimeValue cellDate);

    void Do() override;
    void Undo() override;

    const vel::RecordPtr& Event() const { return event_; }
    // The one-time copy of a repeating event's occurrence; null for other events.
    const vel::RecordPtr& Copy() const { return copy_; }

private:
    void DoSeries();
    void UndoSeries();

    vel::RecordPtr event_;
    vel::TimeValue date_;
    vel::TimeValue alarmAtCreation_;
    bool repeating_;
    vel::RecordPtr copy_;
    SeriesSnapshot saved_;
};

}  // namespace cal
