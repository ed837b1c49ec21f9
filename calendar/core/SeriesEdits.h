#pragma once

#include <cstdint>
#include <vector>

#include <velcore/HostRecord.h>
#include <velcore/TimeValue.h>

#include "core/CalendarIds.h"
#include "rules/Recurrence.h"

namespace cal {

// The answers of the recurrence dialogs (kDeleteDialog, kChangeDialog): the id of the
// button pressed.
enum SeriesAnswer : int16_t {
    kNotAsked = -1,     // what a command holds until it has asked
    kAnswerThis = 1,    // "Delete This" / "Change This"
    kAnswerCancel = 2,  // "Cancel"
    kAnswerFuture = 3,  // "This && Future"
};

// The rule and exceptions of a series, kept by a command for its undo.
struct SeriesSnapshot {
    int16_t type = kRepeatNone;
    vel::TimeValue first = vel::kNoLimit;
    vel::TimeValue last = vel::kNoLimit;
    ExceptionList exceptions;

    static SeriesSnapshot Of(const vel::RecordPtr& series);
    // Gives the record this rule (SetRule(type, first, last, 0, 0)) and these
    // exceptions back.
    void RestoreTo(const vel::RecordPtr& series) const;

    friend bool operator==(const SeriesSnapshot&, const SeriesSnapshot&) = default;
};

// What the editor of an occurrence saw and what it holds now.
struct SeriesChange {
    vel::TimeValue occurrence = 0;  // O: the date of the occurrence it was opened on
    vel::TimeValue date = 0;        // D: the date set now; O when unchanged
    vel::TimeValue timeOfDay = 0;   // T: the start's time of day now; 0 when untimed
    int16_t type = kRepeatNone;     // the type the Repeat popup shows (11 = "Special")
    bool structural = false;        // the text, start, end or timed flag changed
};

// How a change of the Event Window reaches the series.
enum class ChangeKind {
    kSplit,        // the type changed: the series ends before O, a copy starts anew at D
    kAsk,          // a structural change: the answer of dialog 6001 decides
    kMoveSpecial,  // only the date moved while the popup shows "Special"
    kPlain,        // no series change (a one-time event, or only the alarm changed)
};

// What an operation did to the records. Nothing in SeriesEdits commits, deletes or
// touches an alarm; the caller, after scheduling the alarms it owes, commits
// `changed` and `made` and deletes `removed` (Commit does exactly that in one
// update), and keeps `before` for its undo.
struct SeriesResult {
    bool done = false;  // false: cancelled or nothing to do; no record was touched
    // The record that carries the user's change: the Event Window stores the rest of
    // its fields (text, flags, duration, alarm) into this one.
    vel::RecordPtr edited;
    // The copy of the series made in the same store; not yet committed (no id). It
    // carries the series' alarm field as it was, for the caller to schedule again.
    vel::RecordPtr made;
    // Records of the store whose fields changed.
    std::vector<vel::RecordPtr> changed;
    // A record that leaves the store: the series when nothing of it is left.
    vel::RecordPtr removed;
    // The one-time copy for the clipboard (cut and copy); never committed here.
    vel::RecordPtr clipboard;
    // The series' rule and exceptions before the operation.
    SeriesSnapshot before;
};

// The record-level effect of changing, deleting, moving, cutting and copying one
// occurrence of a repeating event. Dates are midnights; the time of day of every
// occurrence is that of the event's start. Copies are made in the record's store from
// its contents (a record without a store raises kErrNotOpen).
class SeriesEdits {
public:
    // The Event Window's choice between the cases, made before it asks anything.
    static ChangeKind Classify(const vel::RecordPtr& event, const SeriesChange& change);
    // Applies the Event Window's change to event. answer is only read when Classify
    // gives kAsk; kAnswerCancel (or kNotAsked) there changes nothing. The window then
    // stores its other fields into result.edited: the copy after a split, "Change
    // This" (a one-time event at D + T) and "This && Future" (the future series, from
    // the rule occurrence nearest D, at N + T); the event itself otherwise.
    static SeriesResult ApplyWindowChange(const vel::RecordPtr& event, const SeriesChange& change,
                                          SeriesAnswer answer);

    // The in-place text edit of a day-cell line of a repeating event on occurrence,
    // with the roles of the two records exchanged: the event itself becomes the
    // one-time event at occurrence + timeOfDay ("Change This") or the future series
    // ("This && Future"), and result.made keeps the old series (without occurrence)
    // or its past. result.edited is the event, which then takes the new text and times.
    static SeriesResult ApplyLineEdit(const vel::RecordPtr& series, vel::TimeValue occurrence,
                                      vel::TimeValue timeOfDay, SeriesAnswer answer);
    // Undoes ApplyLineEdit: the copy gets the saved rule and exceptions back and is
    // the series again (result.edited); the edited record is removed.
    static SeriesResult UndoLineEdit(const SeriesResult& applied);

    // Deleting the occurrence: "Delete This" excludes it; "This && Future" ends the
    // series before it and removes the record when nothing is left; Cancel (or
    // kNotAsked) changes nothing. Any other kind of event, for which nothing is asked,
    // is removed.
    static SeriesResult DeleteOccurrence(const vel::RecordPtr& event, vel::TimeValue occurrence,
                                         SeriesAnswer answer);
    // Undoes a delete or a cut of a repeating event: its saved rule and exceptions
    // back. Committing brings a removed record back under its id.
    static SeriesResult RestoreSeries(const vel::RecordPtr& series, const SeriesSnapshot& saved);

    // Dropping a line of occurrence on date as a move: a repeating event keeps its
    // start and rule and trades the one date for the other; any other event moves its
    // start to date at the same time of day.
    static SeriesResult MoveOccurrence(const vel::RecordPtr& event, vel::TimeValue occurrence,
                                       vel::TimeValue date);
    // Cut of a line of a repeating event: the series loses the occurrence, and
    // result.clipboard is its one-time copy (see DetachedCopy). Undo: RestoreSeries.
    static SeriesResult CutOccurrence(const vel::RecordPtr& series, vel::TimeValue occurrence);

    // The copy the clipboard receives for a line: a repeating event detached as a
    // one-time event on occurrence at its time of day, without rule and exceptions;
    // any other event copied as it is. Not committed.
    static vel::RecordPtr DetachedCopy(const vel::RecordPtr& event, vel::TimeValue occurrence);
    // Dropping a line as a copy on date: a new one-time event there at the event's time
    // of day, without rule and exceptions; the event is unchanged. The caller withdraws
    // the copy's alarm and commits it.
    static vel::RecordPtr DropCopy(const vel::RecordPtr& event, vel::TimeValue date);

    // Commits result.changed and result.made and deletes result.removed, in one update
    // of their store.
    static void Commit(const SeriesResult& result);
};

}  // namespace cal
