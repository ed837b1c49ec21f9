// Every change, delete, move, cut and copy of an occurrence: the series before, the
// gesture and the answer, and the records after.

#include <gtest/gtest.h>

#include <velcore/ErrorFrame.h>

#include "EventFixture.h"
#include "core/CalendarRecord.h"
#include "core/SeriesEdits.h"
#include "rules/EventAccessor.h"

namespace cal::test {
namespace {

constexpr vel::TimeValue kHour = vel::kSecondsPerHour;

// The position of a name is the type's number less one, so the order of the table must follow the
// values of the types. Numbers outside 1 to 11 give "?" instead of reading past the table.
const char* TypeName(int16_t type) {
    static const char* const kNames[] = {"none",         "daily",       "weekdays", "mwf/tth",
                                         "weekly",       "biweekly",    "monthly",  "yearly",
                                         "nth-of-month", "nth-of-year", "special"};
    return type >= 1 && type <= 11 ? kNames[type - 1] : "?";
}

// One line per record: "once START", or "TYPE FIRST..LAST @START ±DATE…"; "gone" for a
// record the result removes, "-" for none.
std::string Summary(const vel::RecordPtr& record) {
    if (!record) {
        return "-";
    }
    const EventAccessor event(record);
    if (event.Kind() == kOneTimeEvent) {
        std::string out = "once " + Iso(event.Start());
        // A one-time event should carry no rule or exceptions; marking leftovers in the text makes
        // any row fail whose result kept them.
        if (event.HasField(kRuleTag) || event.HasField(kExceptionsTag)) {
            out += " (with recurrence fields)";
        }
        return out;
    }
    const RecurrenceIterator series(record);
    std::string out = std::string(TypeName(series.Type())) + " " + Iso(series.First()) + ".." +
                      Iso(series.Last()) + " @" + Iso(event.Start());
    // The entries are written in stored order, so a row's expected text also fixes where a new
    // entry is put. A non-zero removed date marks an exclusion, shown with a minus; otherwise the
    // added date is shown with a plus.
    for (const ExceptionEntry& entry : series.Exceptions()) {
        out += entry.removed != 0 ? " -" + Iso(entry.removed) : " +" + Iso(entry.added);
    }
    return out;
}

// The window and the line differ in which record keeps which role. After a window edit the edited
// record remains the old series and the copy takes the change; after a line edit the edited record
// takes the change and the copy carries on the old series.
enum class Gesture { kWindow, kLine, kDelete, kMove, kCut, kCopy, kDropCopy };

// The series of most rows: weekly on Mondays from 5 January 2026 at 9:00, with
// Wednesday 14 January added and Monday 2 February excluded. Its occurrences: 5, 12,
// 14, 19, 26 January, 9 February, …
struct Before {
    // The defaults are the weekly series itself, so the helpers below only overwrite what differs.
    // The first date is a midnight and the hour is kept apart, because the rule stores dates while
    // the record's start has a time.
    int16_t kind = kRepeatingEvent;
    int16_t type = kRepeatWeekly;
    vel::TimeValue first = Day(2026, 1, 5);
    vel::TimeValue last = vel::kNoLimit;
    ExceptionList entries = {{0, Day(2026, 1, 14)}, {Day(2026, 2, 2), 0}};
    vel::TimeValue timeOfDay = 9 * kHour;
};
const Before kWeekly;

// The weekly series ending at last, with entries for its exceptions.
Before Weekly(vel::TimeValue last, ExceptionList entries) {
    Before before;
    before.last = last;
    before.entries = std::move(entries);
    return before;
}

Before OneTime(vel::TimeValue date) {
    Before before;
    before.kind = kOneTimeEvent;
    before.first = date;
    // The default exceptions belong to the weekly series and must not follow into a one-time
    // event. The type and last date left at their defaults play no part, as Make does not read
    // them for this kind.
    before.entries = {};
    return before;
}

// The fields are filled by position in the table, so a new one has to go in at the same place in
// all rows or at the end with a default.
struct Row {
    const char* name;
    Before before;
    Gesture gesture;
    vel::TimeValue occurrence;  // O
    vel::TimeValue date;        // D, or the drop target G
    vel::TimeValue timeOfDay;   // T
    int16_t type;               // what the Repeat popup shows
    bool structural;
    SeriesAnswer answer;
    // After: the edited series record, the copy made, the clipboard's copy.
    std::string series;
    // "-" is what Summary writes for a null record, so a row that leaves these two out expects no
    // copy to be made.
    std::string made = "-";
    std::string clipboard = "-";
};

// These, kWeekly and kUnchanged have to be defined above kRows: objects at file scope in one
// source file are initialised in order of definition, and the table copies their values.
const vel::TimeValue jan5 = Day(2026, 1, 5), jan14 = Day(2026, 1, 14), jan19 = Day(2026, 1, 19);
// Rows append to this text, which works because new entries are stored at the end of the list.
const std::string kUnchanged = "weekly 2026-01-05..none @2026-01-05 09:00 +2026-01-14 -2026-02-02";

// A split at 19 January ends the old series at 23:59 on the 18th and starts the new one on the
// 19th; the addition of the 14th stays with the old part and the exclusion of 2 February goes to
// the new. If This && Future also moves the date, the new rule starts at the Monday nearest the
// new date: for the 20th that is the 19th, excluded, with the 20th added; for the 24th it is the
// 26th, with the 24th added. Deleting from the first occurrence on removes the record unless an
// earlier addition remains.
const Row kRows[] = {
    // The Event Window.
    {"window: type changed on a rule date splits", kWeekly, Gesture::kWindow, jan19, jan19,
     9 * kHour, kRepeatDaily, false, kNotAsked,
     "weekly 2026-01-05..2026-01-18 23:59 @2026-01-05 09:00 +2026-01-14",
     "daily 2026-01-19..none @2026-01-19 09:00"},
    {"window: another type at an added date splits there", kWeekly, Gesture::kWindow, jan14, jan14,
     9 * kHour, kRepeatMonthly, true, kNotAsked,
     "weekly 2026-01-05..2026-01-13 23:59 @2026-01-05 09:00",
     "monthly 2026-01-14..none @2026-01-14 09:00"},
    {"window: Change This", kWeekly, Gesture::kWindow, jan19, jan19, 10 * kHour, kRepeatWeekly,
     true, kAnswerThis, kUnchanged + " -2026-01-19", "once 2026-01-19 10:00"},
    {"window: Change This with the date moved", kWeekly, Gesture::kWindow, jan19, Day(2026, 1, 21),
     10 * kHour, kRepeatSpecial, true, kAnswerThis, kUnchanged + " -2026-01-19",
     "once 2026-01-21 10:00"},
    {"window: Change This at an added date", kWeekly, Gesture::kWindow, jan14, jan14, 10 * kHour,
     kRepeatSpecial, true, kAnswerThis, "weekly 2026-01-05..none @2026-01-05 09:00 -2026-02-02",
     "once 2026-01-14 10:00"},
    {"window: This && Future", kWeekly, Gesture::kWindow, jan19, jan19, 10 * kHour, kRepeatWeekly,
     true, kAnswerFuture, "weekly 2026-01-05..2026-01-18 23:59 @2026-01-05 09:00 +2026-01-14",
     "weekly 2026-01-19..none @2026-01-19 10:00 -2026-02-02"},
    {"window: This && Future with the date moved", kWeekly, Gesture::kWindow, jan19,
     Day(2026, 1, 20), 10 * kHour, kRepeatSpecial, true, kAnswerFuture,
     "weekly 2026-01-05..2026-01-19 @2026-01-05 09:00 +2026-01-14 -2026-01-19",
     "weekly 2026-01-19..none @2026-01-19 10:00 -2026-02-02 -2026-01-19 +2026-01-20"},
    {"window: This && Future moved next to the following occurrence", kWeekly, Gesture::kWindow,
     jan19, Day(2026, 1, 24), 10 * kHour, kRepeatSpecial, true, kAnswerFuture,
     "weekly 2026-01-05..2026-01-23 23:59 @2026-01-05 09:00 +2026-01-14 -2026-01-19",
     "weekly 2026-01-26..none @2026-01-26 10:00 -2026-02-02 +2026-01-24"},
    {"window: only the date moved, popup Special", kWeekly, Gesture::kWindow, jan19,
     Day(2026, 1, 22), 9 * kHour, kRepeatSpecial, false, kNotAsked,
     kUnchanged + " -2026-01-19 +2026-01-22"},
    {"window: only the alarm changed", kWeekly, Gesture::kWindow, jan19, jan19, 9 * kHour,
     kRepeatWeekly, false, kNotAsked, kUnchanged},
    {"window: Cancel changes nothing", kWeekly, Gesture::kWindow, jan19, jan19, 10 * kHour,
     kRepeatWeekly, true, kAnswerCancel, kUnchanged},
    {"window: a one-time event moves", OneTime(jan19), Gesture::kWindow, jan19, Day(2026, 1, 23),
     11 * kHour, kRepeatNone, true, kNotAsked, "once 2026-01-23 11:00"},
    {"window: a one-time event made weekly", OneTime(jan19), Gesture::kWindow, jan19, jan19,
     9 * kHour, kRepeatWeekly, false, kNotAsked, "weekly 2026-01-19..none @2026-01-19 09:00"},
    // The in-place edit of a line: the roles exchanged.
    {"line: Change This", kWeekly, Gesture::kLine, jan19, jan19, 10 * kHour, kRepeatWeekly, true,
     kAnswerThis, "once 2026-01-19 10:00", kUnchanged + " -2026-01-19"},
    {"line: This && Future", kWeekly, Gesture::kLine, jan19, jan19, 10 * kHour, kRepeatWeekly, true,
     kAnswerFuture, "weekly 2026-01-19..none @2026-01-19 10:00 -2026-02-02",
     "weekly 2026-01-05..2026-01-18 23:59 @2026-01-05 09:00 +2026-01-14"},
    {"line: This && Future at an added date", kWeekly, Gesture::kLine, jan14, jan14, 10 * kHour,
     kRepeatWeekly, true, kAnswerFuture,
     "weekly 2026-01-12..none @2026-01-12 10:00 +2026-01-14 -2026-02-02 -2026-01-12",
     "weekly 2026-01-05..2026-01-13 23:59 @2026-01-05 09:00"},
    {"line: Cancel", kWeekly, Gesture::kLine, jan19, jan19, 10 * kHour, kRepeatWeekly, true,
     kAnswerCancel, kUnchanged},
    // Deleting.
    {"delete: Delete This", kWeekly, Gesture::kDelete, jan19, 0, 0, 0, false, kAnswerThis,
     kUnchanged + " -2026-01-19"},
    {"delete: Delete This at an added date", kWeekly, Gesture::kDelete, jan14, 0, 0, 0, false,
     kAnswerThis, "weekly 2026-01-05..none @2026-01-05 09:00 -2026-02-02"},
    {"delete: This && Future", kWeekly, Gesture::kDelete, jan19, 0, 0, 0, false, kAnswerFuture,
     "weekly 2026-01-05..2026-01-18 23:59 @2026-01-05 09:00 +2026-01-14"},
    {"delete: This && Future on the first occurrence", kWeekly, Gesture::kDelete, jan5, 0, 0, 0,
     false, kAnswerFuture, "gone"},
    {"delete: This && Future keeps earlier additions",
     Weekly(vel::kNoLimit, {{0, Day(2025, 12, 30)}}), Gesture::kDelete, jan5, 0, 0, 0, false,
     kAnswerFuture, "weekly 2026-01-05..2026-01-04 23:59 @2026-01-05 09:00 +2025-12-30"},
    {"delete: Delete This on the only occurrence left keeps the record",
     Weekly(Day(2026, 1, 12), {{Day(2026, 1, 12), 0}}), Gesture::kDelete, jan5, 0, 0, 0, false,
     kAnswerThis, "weekly 2026-01-05..2026-01-12 @2026-01-05 09:00 -2026-01-12 -2026-01-05"},
    {"delete: Cancel", kWeekly, Gesture::kDelete, jan19, 0, 0, 0, false, kAnswerCancel, kUnchanged},
    {"delete: a one-time event goes without a question", OneTime(jan19), Gesture::kDelete, jan19, 0,
     0, 0, false, kNotAsked, "gone"},
    // Dragging, cutting, copying.
    {"move: a rule date to another date", kWeekly, Gesture::kMove, jan19, Day(2026, 1, 21), 0, 0,
     false, kNotAsked, kUnchanged + " -2026-01-19 +2026-01-21"},
    {"move: onto an excluded rule date brings it back", kWeekly, Gesture::kMove, jan19,
     Day(2026, 2, 2), 0, 0, false, kNotAsked,
     "weekly 2026-01-05..none @2026-01-05 09:00 +2026-01-14 -2026-01-19"},
    {"move: an added date", kWeekly, Gesture::kMove, jan14, Day(2026, 1, 15), 0, 0, false,
     kNotAsked, "weekly 2026-01-05..none @2026-01-05 09:00 -2026-02-02 +2026-01-15"},
    {"move: a one-time event keeps its time of day", OneTime(jan19), Gesture::kMove, jan19,
     Day(2026, 1, 23), 0, 0, false, kNotAsked, "once 2026-01-23 09:00"},
    {"cut", kWeekly, Gesture::kCut, jan19, 0, 0, 0, false, kNotAsked, kUnchanged + " -2026-01-19",
     "-", "once 2026-01-19 09:00"},
    {"copy", kWeekly, Gesture::kCopy, Day(2026, 1, 26), 0, 0, 0, false, kNotAsked, kUnchanged, "-",
     "once 2026-01-26 09:00"},
    {"drop as a copy", kWeekly, Gesture::kDropCopy, jan19, Day(2026, 1, 30), 0, 0, false, kNotAsked,
     kUnchanged, "once 2026-01-30 09:00"},
};

class SeriesEditsTest : public EventFixture {
protected:
    vel::RecordPtr Make(const Before& before) {
        if (before.kind == kOneTimeEvent) {
            const vel::RecordPtr event = NewEvent(kOneTimeEvent, before.first + before.timeOfDay);
            // The event must be in the store before the gesture, because the tests take the record
            // count first and expect it to change only by the copy made and the record removed.
            store.CommitRecord(*event);
            return event;
        }
        return NewSeries(before.type, before.first, before.last, before.entries, before.timeOfDay);
    }

    // Only carries out the gesture. Nothing is committed here, so the caller can compare the
    // records before and after SeriesEdits::Commit.
    static SeriesResult Apply(const Row& row, const vel::RecordPtr& event) {
        switch (row.gesture) {
            case Gesture::kWindow:
                return SeriesEdits::ApplyWindowChange(
                    event, {row.occurrence, row.date, row.timeOfDay, row.type, row.structural},
                    row.answer);
            case Gesture::kLine:
                // No new date is passed, as a line is edited in place. At the added 14 January,
                // This && Future has no rule date to start from, so the new series starts on
                // Monday the 12th, excludes it and keeps the 14th as an addition.
                return SeriesEdits::ApplyLineEdit(event, row.occurrence, row.timeOfDay, row.answer);
            case Gesture::kDelete:
                return SeriesEdits::DeleteOccurrence(event, row.occurrence, row.answer);
            case Gesture::kMove:
                return SeriesEdits::MoveOccurrence(event, row.occurrence, row.date);
            case Gesture::kCut:
                return SeriesEdits::CutOccurrence(event, row.occurrence);
            // DetachedCopy and DropCopy return just a record. It is put in the matching field of
            // an otherwise default result, so that these gestures pass through the same checks as
            // the edits.
            case Gesture::kCopy: {
                SeriesResult result;
                result.clipboard = SeriesEdits::DetachedCopy(event, row.occurrence);
                return result;
            }
            case Gesture::kDropCopy: {
                SeriesResult result;
                result.made = SeriesEdits::DropCopy(event, row.date);
                return result;
            }
        }
        return {};
    }
};

TEST_F(SeriesEditsTest, EveryGestureOnASeries) {
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.name);
        const vel::RecordPtr event = Make(row.before);
        // A copy of the data, taken before the gesture changes the record in place.
        const vel::RecordData original = event->Data();
        const size_t count = store.RecordCount();

        const SeriesResult result = Apply(row, event);
        // A removed record is recognised by being the very one the gesture was applied to; its
        // contents are then not summarised, as "gone" is all the row expects.
        EXPECT_EQ(result.removed == event ? "gone" : Summary(event), row.series);
        EXPECT_EQ(Summary(result.made), row.made);
        EXPECT_EQ(Summary(result.clipboard), row.clipboard);
        if (result.done) {
            // The snapshot is what undo relies on, so it must describe the series as it was before
            // the edit. The original data is put in a new record only because the snapshot is
            // taken from a record.
            EXPECT_EQ(result.before, SeriesSnapshot::Of(store.NewRecord(original)));
        } else {
            EXPECT_EQ(event->Data(), original) << "nothing touched";
        }

        // From here on the checks concern the store; those above looked at the records before the
        // commit.
        SeriesEdits::Commit(result);
        // Change This makes one copy and gives count + 1, and a delete that ends in "gone" gives
        // count - 1. A cut leaves the count alone, because the clipboard's copy does not enter the
        // store.
        EXPECT_EQ(store.RecordCount(), count + (result.made ? 1 : 0) - (result.removed ? 1 : 0));
        if (result.made) {
            EXPECT_NE(result.made->Id(), 0u);
        }
        if (result.clipboard) {
            EXPECT_EQ(result.clipboard->Id(), 0u) << "the clipboard's copy stays out";
        }
        for (const vel::RecordPtr& changed : result.changed) {
            EXPECT_FALSE(changed->IsModified()) << "committed";
        }
        if (result.removed) {
            EXPECT_EQ(store.FindRecordById(result.removed->Id()), nullptr);
        }
    }
}

TEST_F(SeriesEditsTest, TheWindowClassifiesBeforeItAsks) {
    struct Case {
        const char* name;
        vel::TimeValue occurrence, date;
        int16_t type;
        bool structural;
        ChangeKind expected;
    };
    // Choosing a type splits the series when the date is an added one or has been moved, even if
    // that type is the series' own weekly. On an unmoved rule date weekly means no change of type,
    // and the structural flag decides between asking and a plain change. With Special in the popup
    // that flag decides between asking and just moving the date.
    const Case cases[] = {
        {"rule date, type changed", jan19, jan19, kRepeatDaily, false, ChangeKind::kSplit},
        {"rule date, new text", jan19, jan19, kRepeatWeekly, true, ChangeKind::kAsk},
        {"rule date, alarm only", jan19, jan19, kRepeatWeekly, false, ChangeKind::kPlain},
        {"date moved, popup Special, new text", jan19, jan19 + 86400, kRepeatSpecial, true,
         ChangeKind::kAsk},
        {"date moved, popup Special", jan19, jan19 + 86400, kRepeatSpecial, false,
         ChangeKind::kMoveSpecial},
        {"date moved, a type chosen", jan19, jan19 + 86400, kRepeatWeekly, false,
         ChangeKind::kSplit},
        {"added date, popup Special", jan14, jan14, kRepeatSpecial, true, ChangeKind::kAsk},
        {"added date, a type chosen", jan14, jan14, kRepeatWeekly, false, ChangeKind::kSplit},
    };
    // One series serves all rows, so classifying must leave it unchanged.
    const vel::RecordPtr series = Make(kWeekly);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The time of day is given as 0 although the series is at 9:00, and the alarm-only row
        // still comes out as plain: a changed time has to be announced through the structural
        // flag.
        EXPECT_EQ(SeriesEdits::Classify(series, {c.occurrence, c.date, 0, c.type, c.structural}),
                  c.expected);
    }
    // A one-time event has no other occurrences to ask about or split off, so even a new type
    // together with a structural change is plain.
    EXPECT_EQ(SeriesEdits::Classify(Make(OneTime(jan19)), {jan19, jan19, 0, kRepeatDaily, true}),
              ChangeKind::kPlain);
}

TEST_F(SeriesEditsTest, TheSeriesOfADeleteLeftWithoutOccurrencesIsEmpty) {
    const vel::RecordPtr series =
        NewSeries(kRepeatWeekly, jan5, Day(2026, 1, 12), {{Day(2026, 1, 12), 0}});
    // The 12th is already excluded, so deleting the 5th takes the last occurrence. The result does
    // not name the record as removed; that nothing is left can only be learned by asking the
    // series.
    const SeriesResult result = SeriesEdits::DeleteOccurrence(series, jan5, kAnswerThis);
    EXPECT_EQ(result.removed, nullptr);
    EXPECT_TRUE(RecurrenceIterator(series).IsSeriesEmpty());
}

TEST_F(SeriesEditsTest, UndoGivesTheSeriesBackExactly) {
    struct Case {
        const char* name;
        Gesture gesture;
        vel::TimeValue occurrence;
        SeriesAnswer answer;
    };
    const Case cases[] = {
        {"Delete This", Gesture::kDelete, jan19, kAnswerThis},
        {"This && Future", Gesture::kDelete, jan19, kAnswerFuture},
        {"This && Future that deleted the record", Gesture::kDelete, jan5, kAnswerFuture},
        {"cut", Gesture::kCut, jan19, kNotAsked},
        {"line edit, Change This", Gesture::kLine, jan19, kAnswerThis},
        {"line edit, This && Future", Gesture::kLine, jan19, kAnswerFuture},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const vel::RecordPtr event = Make(kWeekly);
        const vel::RecordData original = event->Data();
        // Kept apart from the event because some cases take the record out of the store, and undo
        // must bring it back under the same id.
        const vel::RecordId id = event->Id();
        const size_t count = store.RecordCount();
        // Filled by position like the table rows. The date is 0 since neither deleting, cutting
        // nor a line edit reads it, and the expected text is empty because Apply does not look at
        // it.
        Row row{c.name,     kWeekly,       c.gesture, c.occurrence, 0,
                10 * kHour, kRepeatWeekly, true,      c.answer,     ""};
        const SeriesResult applied = Apply(row, event);
        // Undo is tested against a committed edit, so it has to reverse the store's contents as
        // well as the fields of the record.
        SeriesEdits::Commit(applied);

        if (c.gesture == Gesture::kLine) {
            // Because a line edit leaves the old series in the copy, its undo restores that copy
            // and removes the edited record. The series thus lives on under a different id from
            // the one it began with.
            const SeriesResult undone = SeriesEdits::UndoLineEdit(applied);
            SeriesEdits::Commit(undone);
            // The copy is the series again; the record that was edited is gone.
            EXPECT_EQ(undone.edited, applied.made);
            EXPECT_EQ(applied.made->Data(), original);
            EXPECT_EQ(store.FindRecordById(id), nullptr);
        } else {
            // The same call covers a record that was only changed and one that was removed; event
            // still holds the removed record, so it can be put back.
            SeriesEdits::Commit(SeriesEdits::RestoreSeries(event, applied.before));
            EXPECT_EQ(event->Data(), original);
            ASSERT_NE(store.FindRecordById(id), nullptr) << "back under its id";
            EXPECT_EQ(store.FindRecordById(id)->Data(), original);
        }
        // A line edit adds a record and its undo takes one away; the delete that removed the
        // record goes the other way round. Both end at the starting count.
        EXPECT_EQ(store.RecordCount(), count);
    }
}

TEST_F(SeriesEditsTest, ARecordOutsideAStoreCannotBeCopied) {
    // Made directly and not through a store, which is the condition the copy is expected to
    // refuse.
    const vel::RecordPtr loose = std::make_shared<CalendarRecord>();
    vel::RecordAccessor(loose).SetFieldShort(vel::kKindTag, kRepeatingEvent);
    // Guarded reports the failure as its return value and leaves the error code pending, to be
    // read below.
    const bool failed = vel::Guarded(nullptr, [&] { SeriesEdits::DropCopy(loose, jan19); });
    EXPECT_TRUE(failed);
    EXPECT_EQ(vel::PendingError(), vel::kErrNotOpen);
    // The pending error outlasts this test unless cleared, and later tests could then see it.
    vel::ClearPendingError();
}

}  // namespace
}  // namespace cal::test
