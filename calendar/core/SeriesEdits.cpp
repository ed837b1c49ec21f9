/*
 * Carries out edits, moves and deletions of single occurrences or of the rest of a series. Where
 * an edit divides a series, one record keeps one part and a copy in the same store takes the
 * other. The edits change the records and describe the outcome in a SeriesResult, whose snapshot
 * holds the rule and exceptions from before. Commit then writes the changed and made records and
 * deletes the removed one within one store update. An empty result means that nothing was done.
 */
#include "core/SeriesEdits.h"

#include <algorithm>

#include <velcore/ErrorFrame.h>
#include <velcore/HostDatabaseFile.h>

#include "rules/EventAccessor.h"
#include "rules/EventFields.h"

namespace cal {

namespace {

bool IsRepeating(const vel::RecordPtr& event) {
    return EventAccessor(event).Kind() == kRepeatingEvent;
}

// The day before date, which is never before the first time value.
vel::TimeValue DayBefore(vel::TimeValue date) {
    // One second less is enough: midnight 172800 gives 172799, which lies in the previous day, so
    // a rule that ends there no longer reaches the midnight itself.
    return date == 0 ? 0 : date - 1;
}

// A new record of the event's store holding a copy of its contents.
vel::RecordPtr CopyOf(const vel::RecordPtr& event) {
    vel::HostDatabaseFile* store = event->Store();
    // A record without a store has nowhere to put its copy, so the edit stops here with an error.
    if (store == nullptr) {
        vel::RaiseError(vel::kErrNotOpen, nullptr, "the event's calendar is closed");
    }
    return store->NewRecord(vel::HostDatabaseFile::CloneRecordData(*event));
}

// Turns a record into a one-time event at start: the series' fields go.
void MakeOneTime(const vel::RecordPtr& record, vel::TimeValue start) {
    EventAccessor fields(record);
    // The kind has to change along with the rule, because IsRepeating goes by the kind alone.
    fields.SetFieldShort(vel::kKindTag, kOneTimeEvent);
    fields.SetStart(start);
    fields.RemoveRecurrence();
}

vel::TimeValue TimeOfDayOf(const vel::RecordPtr& event) {
    return vel::TimeOfDay(EventAccessor(event).Start());
}

SeriesResult Done(const vel::RecordPtr& edited, const SeriesSnapshot& before) {
    SeriesResult result;
    result.done = true;
    result.edited = edited;
    // The edited record is taken as the one changed. Callers that edit a copy put it in made and
    // set changed to the original, so Commit writes each of them once.
    result.changed = {edited};
    result.before = before;
    return result;
}

}  // namespace

SeriesSnapshot SeriesSnapshot::Of(const vel::RecordPtr& series) {
    const RecurrenceIterator rule(series);
    // Only the rule and its exceptions are saved. The start is not, so an edit that moves it is
    // not undone by RestoreTo alone.
    SeriesSnapshot saved;
    saved.type = rule.GetRule(saved.first, saved.last);
    saved.exceptions = rule.CopyExceptions();
    return saved;
}

void SeriesSnapshot::RestoreTo(const vel::RecordPtr& series) const {
    RecurrenceIterator rule(series);
    // The rule goes in first and the saved exceptions after it; a snapshot of an event that does
    // not repeat has none to write.
    rule.SetRule(type, first, last, 0, 0);
    if (type > kRepeatNone) {
        rule.WriteExceptions(exceptions);
    }
}

ChangeKind SeriesEdits::Classify(const vel::RecordPtr& event, const SeriesChange& change) {
    if (!IsRepeating(event)) {
        return ChangeKind::kPlain;
    }
    const RecurrenceIterator series(event);
    const vel::TimeValue occurrence = vel::Midnight(change.occurrence);
    const bool dateChanged = vel::Midnight(change.date) != occurrence;
    // The search starts one second early so that it can return the occurrence itself. With a rule
    // for Mondays, the search for an added Wednesday gives the next Monday, so the Wednesday is
    // off the rule. The test for 0 keeps the subtraction from going below the first time value.
    const bool onRule = occurrence != 0 && series.RuleNextAfter(occurrence - 1) == occurrence;
    // Off the rule (or moved off it) the popup shows "Special", and choosing any
    // other type starts a new series; on the rule, choosing another type does.
    const bool split =
        !onRule || dateChanged ? change.type != kRepeatSpecial : change.type != series.Type();
    // Tested before structural, so choosing a new type splits the series without a question. A
    // moved occurrence left at kRepeatSpecial comes to kAsk if the change is structural and to
    // kMoveSpecial if not.
    if (split) {
        return ChangeKind::kSplit;
    }
    if (change.structural) {
        return ChangeKind::kAsk;
    }
    return dateChanged ? ChangeKind::kMoveSpecial : ChangeKind::kPlain;
}

SeriesResult SeriesEdits::ApplyWindowChange(const vel::RecordPtr& event, const SeriesChange& change,
                                            SeriesAnswer answer) {
    const ChangeKind kind = Classify(event, change);
    const vel::TimeValue occurrence = vel::Midnight(change.occurrence);
    const vel::TimeValue date = vel::Midnight(change.date);
    const vel::TimeValue start = date + change.timeOfDay;
    const bool dateChanged = date != occurrence;

    if (kind == ChangeKind::kPlain) {
        SeriesResult result = Done(event, SeriesSnapshot::Of(event));
        if (IsRepeating(event)) {
            // Nothing of the series changed; the start stays the first occurrence's.
            result.changed.clear();
            return result;
        }
        EventAccessor fields(event);
        if (fields.Start() != start) {
            fields.SetStart(start);
        }
        // A one-time event that is given a type becomes a series in its own record, with no copy,
        // running from its new start without an end.
        if (change.type != kRepeatNone) {
            RecurrenceIterator(event).SetRule(change.type, start, vel::kNoLimit, start,
                                              vel::kNoLimit);
        }
        return result;
    }
    // Only kAsk depends on the answer. Anything but the two accepted ones returns before a record
    // is touched.
    if (kind == ChangeKind::kAsk && answer != kAnswerThis && answer != kAnswerFuture) {
        return {};
    }

    // Taken ahead of the first change to the series, as result.before must describe the rule as it
    // was.
    const SeriesSnapshot before = SeriesSnapshot::Of(event);
    RecurrenceIterator series(event);
    if (kind == ChangeKind::kMoveSpecial) {
        // A move to a special date stays within the one record: the old date becomes an exclusion
        // and the new one an addition.
        series.ExcludeDate(occurrence);
        series.IncludeDate(date);
        return Done(event, before);
    }
    if (kind == ChangeKind::kSplit) {
        // The event keeps the dates before the occurrence, and the copy starts the new series on
        // the chosen date with no end.
        const vel::RecordPtr copy = CopyOf(event);
        // Never later than it was: a split at an added date after the rule's end must
        // not bring back the dates between.
        series.SetRule(series.Type(), series.First(),
                       std::min(series.Last(), DayBefore(occurrence)), 0, DayBefore(occurrence));
        EventAccessor(copy).SetStart(start);
        RecurrenceIterator(copy).SetRule(change.type, date, vel::kNoLimit, 0, 0);
        SeriesResult result = Done(copy, before);
        result.made = copy;
        result.changed = {event};
        return result;
    }
    if (answer == kAnswerThis) {
        // The occurrence leaves the series as an excluded date and lives on as a one-time copy at
        // the new start.
        series.ExcludeDate(occurrence);
        const vel::RecordPtr copy = CopyOf(event);
        MakeOneTime(copy, start);
        SeriesResult result = Done(copy, before);
        result.made = copy;
        result.changed = {event};
        return result;
    }

    // "This && Future". A changed type would have split, so the future keeps the
    // series' own rule even when the popup shows "Special" for a moved date.
    if (dateChanged) {
        series.ExcludeDate(occurrence);
    }
    // The future part must begin on a date of the rule, which may lie on either side of the chosen
    // date. Take Mondays, with the 10th moved to Wednesday the 12th. If the nearest is the 10th,
    // the future starts there with the 10th excluded and the 12th added; if it is the 17th, it
    // starts there with the 12th added.
    const vel::TimeValue nearest = series.NearestRuleOccurrence(date);
    // Read before the series is shortened below, because the future part keeps the old end.
    const vel::TimeValue oldLast = series.Last();
    // Copied after the exclusion, so that the future does not bring O back.
    const vel::RecordPtr copy = CopyOf(event);
    // Never later than it was: an ended rule whose nearest date is its first must
    // not come back to life.
    const vel::TimeValue pastLast = std::min({oldLast, nearest, DayBefore(date)});
    series.SetRule(series.Type(), series.First(), pastLast, 0, DayBefore(date));
    EventAccessor(copy).SetStart(nearest + change.timeOfDay);
    RecurrenceIterator future(copy);
    future.SetRule(series.Type(), nearest, oldLast, date, vel::kNoLimit);
    // This date lies before the future part and serves only as the start of its rule. Left in, it
    // would show as an occurrence of the copy too.
    if (nearest < date) {
        future.ExcludeDate(nearest);
    }
    // The chosen date need not fall on the rule, so it is added by itself.
    if (dateChanged) {
        future.IncludeDate(date);
    }
    SeriesResult result = Done(copy, before);
    result.made = copy;
    result.changed = {event};
    return result;
}

SeriesResult SeriesEdits::ApplyLineEdit(const vel::RecordPtr& series, vel::TimeValue occurrence,
                                        vel::TimeValue timeOfDay, SeriesAnswer answer) {
    if (!IsRepeating(series) || (answer != kAnswerThis && answer != kAnswerFuture)) {
        return {};
    }
    const vel::TimeValue date = vel::Midnight(occurrence);
    const SeriesSnapshot before = SeriesSnapshot::Of(series);
    // Here the roles are the reverse of ApplyWindowChange: the record being edited becomes the
    // occurrence or the future part, and the copy takes over the rest of the series. The copy is
    // made while the series is still whole, which UndoLineEdit relies on.
    const vel::RecordPtr copy = CopyOf(series);
    SeriesResult result = Done(series, before);
    result.made = copy;
    if (answer == kAnswerThis) {
        RecurrenceIterator(copy).ExcludeDate(date);
        MakeOneTime(series, date + timeOfDay);
        return result;
    }
    RecurrenceIterator future(series);
    // Must be asked before SetRule below, while this record still has the whole rule.
    const vel::TimeValue nearest = future.NearestRuleOccurrence(date);
    RecurrenceIterator(copy).SetRule(before.type, before.first,
                                     std::min(before.last, DayBefore(date)), 0, DayBefore(date));
    EventAccessor(series).SetStart(nearest + timeOfDay);
    future.SetRule(before.type, nearest, before.last, date, vel::kNoLimit);
    if (nearest < date) {
        future.ExcludeDate(nearest);
    }
    return result;
}

SeriesResult SeriesEdits::UndoLineEdit(const SeriesResult& applied) {
    if (!applied.done || !applied.made) {
        return {};
    }
    // ApplyLineEdit changed only the rule and exceptions of the copy, so the snapshot makes it the
    // whole series again. The edited record is then the surplus one and goes to removed.
    applied.before.RestoreTo(applied.made);
    SeriesResult result = Done(applied.made, applied.before);
    result.removed = applied.edited;
    return result;
}

SeriesResult SeriesEdits::DeleteOccurrence(const vel::RecordPtr& event, vel::TimeValue occurrence,
                                           SeriesAnswer answer) {
    if (!IsRepeating(event)) {
        SeriesResult result = Done(event, SeriesSnapshot::Of(event));
        // Emptied so that Commit does not write a record that it goes on to delete.
        result.changed.clear();
        result.removed = event;
        return result;
    }
    if (answer != kAnswerThis && answer != kAnswerFuture) {
        return {};
    }
    const vel::TimeValue date = vel::Midnight(occurrence);
    SeriesResult result = Done(event, SeriesSnapshot::Of(event));
    RecurrenceIterator series(event);
    if (answer == kAnswerThis) {
        series.ExcludeDate(date);
        return result;
    }
    series.SetRule(series.Type(), series.First(), std::min(series.Last(), DayBefore(date)), 0,
                   DayBefore(date));
    // Deleting from the first occurrence on can leave no date at all: a series that starts on the
    // 10th would end on the 9th. The record is then deleted instead of being kept without
    // occurrences.
    if (series.IsSeriesEmpty()) {
        result.changed.clear();
        result.removed = event;
    }
    return result;
}

SeriesResult SeriesEdits::RestoreSeries(const vel::RecordPtr& series, const SeriesSnapshot& saved) {
    // The snapshot is taken before the restore, so passing result.before to this method again
    // brings back the rule that was replaced.
    SeriesResult result = Done(series, SeriesSnapshot::Of(series));
    saved.RestoreTo(series);
    return result;
}

SeriesResult SeriesEdits::MoveOccurrence(const vel::RecordPtr& event, vel::TimeValue occurrence,
                                         vel::TimeValue date) {
    const vel::TimeValue from = vel::Midnight(occurrence);
    const vel::TimeValue to = vel::Midnight(date);
    SeriesResult result = Done(event, SeriesSnapshot::Of(event));
    if (!IsRepeating(event)) {
        // An event that does not repeat moves as a whole and keeps its time of day.
        EventAccessor(event).SetStart(to + TimeOfDayOf(event));
        return result;
    }
    if (from == to) {
        // With nothing in changed, made or removed, Commit returns without opening an update.
        result.changed.clear();
        return result;
    }
    RecurrenceIterator series(event);
    series.ExcludeDate(from);
    series.IncludeDate(to);
    return result;
}

SeriesResult SeriesEdits::CutOccurrence(const vel::RecordPtr& series, vel::TimeValue occurrence) {
    if (!IsRepeating(series)) {
        return {};
    }
    SeriesResult result = Done(series, SeriesSnapshot::Of(series));
    // The clipboard copy is in neither changed nor made, so Commit does not write it.
    result.clipboard = DetachedCopy(series, occurrence);
    RecurrenceIterator(series).ExcludeDate(occurrence);
    return result;
}

vel::RecordPtr SeriesEdits::DetachedCopy(const vel::RecordPtr& event, vel::TimeValue occurrence) {
    const vel::RecordPtr copy = CopyOf(event);
    // An event that does not repeat is copied as it is, with its own start.
    if (IsRepeating(event)) {
        MakeOneTime(copy, vel::Midnight(occurrence) + TimeOfDayOf(event));
    }
    return copy;
}

vel::RecordPtr SeriesEdits::DropCopy(const vel::RecordPtr& event, vel::TimeValue date) {
    const vel::RecordPtr copy = CopyOf(event);
    // Unlike DetachedCopy, this does not look at the kind: the copy becomes a one-time event on
    // the target date at the source's time of day.
    MakeOneTime(copy, vel::Midnight(date) + TimeOfDayOf(event));
    return copy;
}

void SeriesEdits::Commit(const SeriesResult& result) {
    // One record is enough to find the store, as copies are made in the store of the event they
    // come from.
    const vel::RecordPtr any = !result.changed.empty() ? result.changed.front()
                               : result.made           ? result.made
                                                       : result.removed;
    if (!any) {
        return;
    }
    vel::HostDatabaseFile* store = any->Store();
    if (store == nullptr) {
        vel::RaiseError(vel::kErrNotOpen, nullptr, "the event's calendar is closed");
    }
    // The writes and the deletion share one update, so its status is checked once before them and
    // once at the end.
    vel::StoreUpdate update(*store);
    if (update.Status() != 0) {
        vel::RaiseError(update.Status());
    }
    for (const vel::RecordPtr& record : result.changed) {
        store->CommitRecord(*record);
    }
    if (result.made) {
        store->CommitRecord(*result.made);
    }
    if (result.removed) {
        store->DeleteRecord(*result.removed);
    }
    const int16_t status = update.End();
    if (status != 0) {
        vel::RaiseError(status);
    }
}

}  // namespace cal
