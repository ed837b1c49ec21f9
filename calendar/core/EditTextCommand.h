#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include <velcore/HostRecord.h>
#include <velcore/TimeValue.h>
#include <velcore/UndoableCommand.h>

#include "core/SeriesEdits.h"

namespace cal {

// The end of an in-place edit of a day-cell line: the line's new text goes to its
// event, run through TheUndo().Execute. A leading time of day in the text ("9:30",
// "9:30am", looked for in the first 40 characters) makes the event timed on the
// line's date at that time, and a following "-" with a second time gives its end;
// both are taken out of the text. Without a leading time the event becomes untimed on
// that date. Banners keep their text as typed and their times.
//
// A repeating event asks dialog 6001 on its first Do ("Cancel": not done, nothing
// changed) and keeps the answer, so that redo never asks again: "Change This" makes
// the event itself a one-time event on the line's date with the new text and times,
// and a copy keeps the series without that date; "This && Future" makes the event
// itself the series from that date on, and a copy keeps the past.
//
// Alarms: an event that had an alarm when the command was made, or any event while
// "Alarmed Events" is on, is scheduled again for its new start (withdrawn when it
// became untimed); the copy of a series that had an alarm is scheduled for its next
// occurrence. Every record touched is committed, so that the windows hear of it.
// Errors raised by the store pass on to the host.
class EditTextCommand : public vel::UndoableCommand {
public:
    // The text given to the time parser.
    static constexpr size_t kParsedChars = 40;

    // event: the line's event; occurrenceDate: the midnight of the line's occurrence
    // start; showsEndTimes: the line's cell shows end times (it may, and the
    // preference "Show End Time" is on), so that an edit without an end time leaves
    // the duration 0.
    EditTextCommand(vel::RecordPtr event, vel::TimeValue occurrenceDate, std::string newText,
                    bool showsEndTimes);

    void Do() override;
    void Undo() override;
    bool IsUndoable() const override { return undoable_; }
    // A line just made by typing (no text, no time before) takes its first text with
    // no undo entry: the command is then run and dropped.
    void SetUndoable(bool undoable) { undoable_ = undoable; }

    // The record the command works on now: the line's event, or after the undo of a
    // series edit the copy that holds the whole series again.
    const vel::RecordPtr& Event() const { return event_; }
    // The copy of the series made by Do; null for other events.
    const vel::RecordPtr& Copy() const { return copy_; }
    // What the parse made of the text.
    const std::string& NewText() const { return newText_; }
    vel::TimeValue NewStart() const { return newStart_; }
    vel::TimeValue NewDuration() const { return newDuration_; }
    bool NewTimed() const { return newTimed_; }
    // The start, the timed flag or the duration change (the text always is applied).
    bool ChangesTimes() const;
    // The answer of dialog 6001; kNotAsked until asked.
    SeriesAnswer Answer() const { return answer_; }

private:
    void Parse(std::string text, bool showsEndTimes);
    void DoOneTime();
    void UndoOneTime();
    void DoSeries();
    void UndoSeries();
    // Stores the new (or old) text, start, timed flag and duration into record.
    void StoreNew(const vel::RecordPtr& record, bool withStart) const;
    void StoreOld(const vel::RecordPtr& record) const;
    // Whether the new start of the edited record goes to the notifier.
    bool SchedulesEdited() const;

    vel::RecordPtr event_;
    int16_t kind_;
    vel::TimeValue date_;
    vel::TimeValue oldStart_;
    vel::TimeValue newStart_ = 0;
    vel::TimeValue oldDuration_;
    vel::TimeValue newDuration_ = 0;
    bool hadDuration_;
    bool oldTimed_;
    bool newTimed_ = false;
    vel::TimeValue alarmAtCreation_;
    bool hadText_;
    std::string oldText_;
    std::string newText_;
    SeriesAnswer answer_ = kNotAsked;
    // Repeating events: what Do did, for Undo.
    SeriesResult applied_;
    vel::RecordPtr copy_;
    bool undoable_ = true;
};

}  // namespace cal
