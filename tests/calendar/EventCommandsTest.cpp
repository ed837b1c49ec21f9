/*
 * Runs the cut, delete and edit commands through the undo manager and checks what each leaves in
 * the store, on the clipboard and with the notifier. Contents turns the store into sorted lines of
 * text, so whole states before a command, after it and after its undo can be compared at once.
 * Dialog answers must be queued before Execute, because deleting or editing an occurrence of a
 * series asks while the command runs. Taking from the notifier empties it, so taking once per step
 * ties each post to the do, undo or redo that caused it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

#include <velcore/HostClipboard.h>
#include <velcore/HostUndo.h>

#include "AlarmFixture.h"
#include "core/Alarms.h"
#include "core/CutEventCommand.h"
#include "core/DeleteEventCommand.h"
#include "core/EditTextCommand.h"
#include "rules/EventFields.h"
#include "rules/Recurrence.h"

namespace cal::test {
namespace {

using Lines = std::vector<std::string>;
using Commands = std::vector<uint16_t>;
constexpr uint16_t kSet = vel::AlarmRecord::kSetAlarm;
constexpr uint16_t kRemove = vel::AlarmRecord::kRemoveAlarm;

// Every event of the store as one line, sorted: what the user could tell apart.
Lines Contents(CalendarStore& store) {
    vel::RecordList all;
    EXPECT_EQ(store.QueryAll(all), 0);
    Lines lines;
    for (const vel::RecordPtr& record : all) {
        const EventAccessor fields(record);
        std::string line = fields.Kind() == kRepeatingEvent ? "series " : "once ";
        line += Iso(fields.Start()) + " \"" + fields.GetRecordText() + "\"";
        if (fields.IsTimed()) {
            line += " timed";
        }
        // A duration of zero prints as 0m and a missing one prints nothing, because these are
        // different states that undo has to restore.
        if (fields.HasDuration()) {
            line.append(" ").append(std::to_string(fields.Duration() / 60)).append("m");
        }
        if (fields.Kind() == kRepeatingEvent) {
            const RecurrenceIterator series(record);
            line += " from " + Iso(series.First()) + " to " + Iso(series.Last());
            for (const ExceptionEntry& entry : series.Exceptions()) {
                // An entry with a removed date prints it after a minus; otherwise its added date
                // follows a plus.
                line += entry.removed != 0 ? " -" + Iso(entry.removed) : " +" + Iso(entry.added);
            }
        }
        if (fields.Alarm() != 0) {
            // A value of 1 only says that the alarm is on. Once scheduled, the field holds the
            // moment it goes off, the start less the lead, such as 10:20 for an event at 10:30.
            line += " alarm " + (fields.Alarm() == 1 ? std::string("on") : Iso(fields.Alarm()));
        }
        lines.push_back(line);
    }
    // Sorting makes the result independent of the order in which QueryAll returns the records.
    std::sort(lines.begin(), lines.end());
    return lines;
}

class EventCommandsTest : public AlarmFixture {
protected:
    static constexpr vel::TimeValue kLead = 10 * kMinute;

    // A daily series from 1 May 2027 at 09:00 with its alarm handed over.
    vel::RecordPtr AlarmedSeries() {
        const vel::RecordPtr series = Daily(Day(2027, 5, 1), 9 * kHour, kLead);
        // The series is scheduled from time 1, long before its first date, so the alarm falls on
        // the first occurrence: 1 May at 08:50.
        Alarm(series, 1);
        return series;
    }
    // A one-time event on 5 May 2027 at 10:30 with its alarm handed over.
    vel::RecordPtr AlarmedOneTime() {
        const vel::RecordPtr event = Timed(Day(2027, 5, 5) + 10 * kHour + 30 * kMinute, kLead);
        Alarm(event, EventAccessor(event).Start());
        return event;
    }
    // Schedules and commits the alarm, then empties the notifier so that later checks see only
    // what the command under test posts. A failing ASSERT_EQ leaves just this helper, not the
    // test, and needs the void return type.
    void Alarm(const vel::RecordPtr& event, vel::TimeValue when) {
        ASSERT_EQ(Alarms::ScheduleAlarm(event, when, false), 1);
        Store().CommitRecord(*event);
        Notifier().Take();
    }
    // Counts the dialogs since the history was last cleared, so the number keeps growing within a
    // test unless ClearHistory is called.
    size_t Asked() {
        return size_t(std::count_if(
            Dialogs().History().begin(), Dialogs().History().end(),
            [](const vel::ScriptedDialogs::Shown& shown) { return shown.kind == "dialog"; }));
    }
    static bool Execute(std::unique_ptr<vel::UndoableCommand> command) {
        return vel::TheUndo().Execute(std::move(command));
    }
};

const vel::TimeValue kMay1 = Day(2027, 5, 1);
const vel::TimeValue kMay5 = Day(2027, 5, 5);

using Make = std::function<vel::RecordPtr(EventCommandsTest&)>;
using Build = std::function<std::unique_ptr<vel::UndoableCommand>(const vel::RecordPtr&)>;

// One gesture on a line, done, undone and redone, with what it leaves in the store
// and what the notifier hears each time. Redo repeats Do's effects without asking.
struct CommandCase {
    const char* name;
    bool series;  // the event: the alarmed daily series, else the alarmed one-time event
    // Builds the command when the case runs, because the table exists before the event it acts on.
    Build build;
    const char* answer;  // for the recurrence dialog; "" when none may be asked
    Lines afterDo;
    Commands postedByDo;
    // Redo has no list of its own; it must post the same as Do.
    Commands postedByUndo;
};

std::unique_ptr<vel::UndoableCommand> Cut(const vel::RecordPtr& event, vel::TimeValue date) {
    return std::make_unique<CutEventCommand>(event, date);
}
std::unique_ptr<vel::UndoableCommand> Delete(const vel::RecordPtr& event, vel::TimeValue date) {
    return std::make_unique<DeleteEventCommand>(event, date);
}
// The false stands for a cell that shows no end times, where a new start time leaves an existing
// duration alone.
std::unique_ptr<vel::UndoableCommand> Edit(const vel::RecordPtr& event, vel::TimeValue date,
                                           const char* text) {
    return std::make_unique<EditTextCommand>(event, date, text, false);
}

// The alarm is ten minutes ahead of 09:00, and "to none" is how Iso prints kNoLimit, a series
// without an end.
const char* const kSeriesLine =
    "series 2027-05-01 09:00 \"Standup\" timed from 2027-05-01 to none alarm 2027-05-01 08:50";
const char* const kOneTimeLine = "once 2027-05-05 10:30 \"Dentist\" timed alarm 2027-05-05 10:20";

// A command that keeps an alarmed event posts a set; one that takes the event away or makes it
// untimed posts a remove. Editing one occurrence leaves two alarmed events, hence two sets, and
// its undo posts a remove for the new event and a set for the series. Choosing this and future on
// 5 May ends the series in the last minute of 4 May, while from the first date nothing is left and
// the whole event goes. The edited events had no duration and get the default 60m; they keep the
// 10-minute lead, so 11:00 gives 10:50.
const CommandCase kCommandCases[] = {
    {"cut 5 May of a daily series",
     true,
     [](const vel::RecordPtr& e) { return Cut(e, kMay5); },
     "",
     {"series 2027-05-01 09:00 \"Standup\" timed from 2027-05-01 to none -2027-05-05 alarm "
      "2027-05-01 08:50"},
     {kSet},
     {kSet}},
    {"cut a one-time event",
     false,
     [](const vel::RecordPtr& e) { return Cut(e, kMay5); },
     "",
     {},
     {kRemove},
     {kSet}},
    {"delete this occurrence",
     true,
     [](const vel::RecordPtr& e) { return Delete(e, kMay5); },
     "press 1",
     {"series 2027-05-01 09:00 \"Standup\" timed from 2027-05-01 to none -2027-05-05 alarm "
      "2027-05-01 08:50"},
     {kSet},
     {kSet}},
    {"delete this and future occurrences",
     true,
     [](const vel::RecordPtr& e) { return Delete(e, kMay5); },
     "press 3",
     {"series 2027-05-01 09:00 \"Standup\" timed from 2027-05-01 to 2027-05-04 23:59 alarm "
      "2027-05-01 "
      "08:50"},
     {kSet},
     {kSet}},
    {"delete this and future from the first date",
     true,
     [](const vel::RecordPtr& e) { return Delete(e, kMay1); },
     "press 3",
     {},
     {kRemove},
     {kSet}},
    {"delete a one-time event",
     false,
     [](const vel::RecordPtr& e) { return Delete(e, kMay5); },
     "",
     {},
     {kRemove},
     {kSet}},
    {"edit the time of a one-time event",
     false,
     [](const vel::RecordPtr& e) { return Edit(e, kMay5, "11:00 Dentist"); },
     "",
     {"once 2027-05-05 11:00 \"Dentist\" timed 60m alarm 2027-05-05 10:50"},
     {kSet},
     {kSet}},
    {"edit a one-time event to untimed",
     false,
     [](const vel::RecordPtr& e) { return Edit(e, kMay5, "Dentist"); },
     "",
     {"once 2027-05-05 \"Dentist\""},
     {kRemove},
     {kSet}},
    {"edit one occurrence: change this",
     true,
     [](const vel::RecordPtr& e) { return Edit(e, kMay5, "10:00 Moved"); },
     "press 1",
     {"once 2027-05-05 10:00 \"Moved\" timed 60m alarm 2027-05-05 09:50",
      "series 2027-05-01 09:00 \"Standup\" timed from 2027-05-01 to none -2027-05-05 alarm "
      "2027-05-01 08:50"},
     {kSet, kSet},
     {kRemove, kSet}},
    {"edit one occurrence: this and future",
     true,
     [](const vel::RecordPtr& e) { return Edit(e, kMay5, "10:00 Later"); },
     "press 3",
     {"series 2027-05-01 09:00 \"Standup\" timed from 2027-05-01 to 2027-05-04 23:59 alarm "
      "2027-05-01 "
      "08:50",
      "series 2027-05-05 10:00 \"Later\" timed 60m from 2027-05-05 to none alarm 2027-05-05 09:50"},
     {kSet, kSet},
     {kRemove, kSet}},
};

TEST_F(EventCommandsTest, DoUndoAndRedoChangeTheEventsAndTheirAlarms) {
    for (const CommandCase& c : kCommandCases) {
        SCOPED_TRACE(c.name);
        for (const vel::RecordPtr& left : [&] {
                 vel::RecordList all;
                 EXPECT_EQ(Store().QueryAll(all), 0);
                 return all;
             }()) {
            Store().DeleteRecord(*left);
        }
        // Undo entries left by the previous case refer to events just deleted, and they could
        // satisfy the final CanUndo check on their own.
        vel::TheUndo().Clear();
        const vel::RecordPtr event = c.series ? AlarmedSeries() : AlarmedOneTime();
        const Lines before = {c.series ? kSeriesLine : kOneTimeLine};
        ASSERT_EQ(Contents(Store()), before);
        Dialogs().ClearHistory();
        if (*c.answer != '\0') {
            Dialogs().QueueAnswer(c.answer);
        }
        const size_t asks = *c.answer != '\0' ? 1 : 0;

        ASSERT_TRUE(Execute(c.build(event)));
        EXPECT_EQ(Contents(Store()), c.afterDo);
        EXPECT_EQ(Notifier().TakeCommands(), c.postedByDo);
        EXPECT_EQ(Asked(), asks);

        vel::TheUndo().Undo();
        EXPECT_EQ(Contents(Store()), before);
        EXPECT_EQ(Notifier().TakeCommands(), c.postedByUndo);

        vel::TheUndo().Redo();
        EXPECT_EQ(Contents(Store()), c.afterDo);
        EXPECT_EQ(Notifier().TakeCommands(), c.postedByDo);
        // The history has not been cleared since Do, so an unchanged count means that neither Undo
        // nor Redo opened a dialog.
        EXPECT_EQ(Asked(), asks) << "redo repeats the first answer";
        EXPECT_TRUE(vel::TheUndo().CanUndo());
    }
}

TEST_F(EventCommandsTest, CancellingTheDialogChangesNothing) {
    const vel::RecordPtr series = AlarmedSeries();
    // One series serves both rounds, which works only as long as a cancelled command changes
    // nothing. Button 2 cancels; 1 stands for this occurrence and 3 for this and future ones.
    for (const bool edit : {false, true}) {
        SCOPED_TRACE(edit ? "edit" : "delete");
        Dialogs().QueueAnswer("press 2");
        EXPECT_FALSE(Execute(edit ? Edit(series, kMay5, "Changed") : Delete(series, kMay5)));
        EXPECT_EQ(Contents(Store()), Lines{kSeriesLine});
        EXPECT_TRUE(Notifier().Take().empty());
        EXPECT_FALSE(vel::TheUndo().CanUndo());
    }
}

TEST_F(EventCommandsTest, EachDeleteOfAnOccurrenceAsksOnce) {
    const vel::RecordPtr series = AlarmedSeries();
    Dialogs().QueueAnswer("press 1");
    Dialogs().QueueAnswer("press 1");
    ASSERT_TRUE(Execute(Delete(series, kMay5)));
    ASSERT_TRUE(Execute(Delete(series, kMay5 + kDay)));
    EXPECT_EQ(Asked(), 2u);
    // A removed date is the midnight of its day, not the 09:00 start, and the second delete adds
    // its entry to the first one's.
    const ExceptionList expected = {{kMay5, 0}, {kMay5 + kDay, 0}};
    EXPECT_EQ(RecurrenceIterator(series).Exceptions(), expected);
}

TEST_F(EventCommandsTest, CuttingOneDayOfASeriesLeavesTheSeriesInTheStore) {
    const vel::RecordPtr series = Daily(kMay1, 9 * kHour);
    const vel::RecordId id = series->Id();
    // The cut replaces what the clipboard holds, so this text is there for undo to bring back.
    vel::TheClipboard().SetText("before");
    ASSERT_TRUE(Execute(Cut(series, kMay5)));

    EXPECT_EQ(Store().FindRecordById(id), series);
    EXPECT_EQ(RecurrenceIterator(series).Exceptions(), (ExceptionList{{kMay5, 0}}));
    ASSERT_EQ(vel::TheClipboard().Records().size(), 1u);
    const vel::RecordPtr copy = vel::TheClipboard().Records()[0];
    const EventAccessor fields(copy);
    EXPECT_EQ(fields.Kind(), kOneTimeEvent);
    // The copy takes its day from the line that was cut and its time of day from the series.
    EXPECT_EQ(fields.Start(), kMay5 + 9 * kHour);
    EXPECT_TRUE(fields.IsTimed());
    EXPECT_EQ(fields.GetRecordText(), "Standup");
    EXPECT_FALSE(fields.HasField(kRuleTag));
    EXPECT_FALSE(fields.HasField(kExceptionsTag));
    EXPECT_EQ(copy->Id(), 0u) << "the copy is in no store";

    vel::TheUndo().Undo();
    EXPECT_EQ(Store().FindRecordById(id), series);
    EXPECT_TRUE(RecurrenceIterator(series).Exceptions().empty());
    EXPECT_FALSE(vel::TheClipboard().HasRecords());
    EXPECT_EQ(vel::TheClipboard().Text(), "before");
    EXPECT_TRUE(Notifier().Take().empty()) << "a series without an alarm";
}

TEST_F(EventCommandsTest, CuttingAnEventWithdrawsItsAlarmBeforeItLeavesTheStore) {
    const vel::RecordPtr event = AlarmedOneTime();
    const vel::RecordId id = event->Id();
    ASSERT_TRUE(Execute(Cut(event, kMay5)));
    const std::vector<FakeNotifier::Received> posted = Notifier().Take();
    ASSERT_EQ(posted.size(), 1u);
    // The posted removal carries the id the event had in the store, although the event can no
    // longer be found there.
    EXPECT_EQ(posted[0].record->recordId, id);
    EXPECT_EQ(Store().FindRecordById(id), nullptr);
    ASSERT_EQ(vel::TheClipboard().Records().size(), 1u);
    EXPECT_EQ(EventAccessor(vel::TheClipboard().Records()[0]).Alarm(), 0u);

    vel::TheUndo().Undo();
    EXPECT_EQ(Store().FindRecordById(id), event);
    // Undo restores the scheduled time itself, 10:20, and not merely the fact that the alarm was
    // on.
    EXPECT_EQ(EventAccessor(event).Alarm(), EventAccessor(event).Start() - kLead);
}

// What the text of a line turns into, and its undo.
TEST_F(EventCommandsTest, AnEditedTextGivesTheEventItsTimes) {
    struct Case {
        const char* name;
        bool timed;                // the event before
        vel::TimeValue timeOfDay;  // its start's
        int durationMinutes;       // -1: no duration field
        bool showsEndTimes;
        const char* text;
        const char* after;
    };
    // A start and an end give the difference: 2pm to 3:15pm is 75 minutes. An end before the start
    // leaves the event timed but without a duration, while a start alone gives the default 60 only
    // if there is no duration yet. With showsEndTimes a start alone sets an existing duration to
    // zero, which still counts as a field and prints as 0m. Taking the leading time away clears
    // the timed flag and moves the start to midnight, yet the 60m stays.
    const Case cases[] = {
        {"an untimed event gets a time and the default duration", false, 0, -1, false,
         "9:30 Dentist", "once 2027-05-05 09:30 \"Dentist\" timed 60m"},
        {"a start and an end", false, 0, -1, false, "9:30-11:00 Dentist",
         "once 2027-05-05 09:30 \"Dentist\" timed 90m"},
        {"am and pm", false, 0, -1, false, "2pm-3:15pm Call",
         "once 2027-05-05 14:00 \"Call\" timed 75m"},
        {"an end before the start", false, 0, -1, false, "9:30-9:00 Oops",
         "once 2027-05-05 09:30 \"Oops\" timed"},
        {"a dash without an end stays in the text", false, 0, -1, false, "9:30 -soon",
         "once 2027-05-05 09:30 \"-soon\" timed 60m"},
        {"the leading time removed", true, 9 * kHour + 30 * kMinute, 60, false, "Lunch",
         "once 2027-05-05 \"Lunch\" 60m"},
        {"a new start keeps the duration", true, 10 * kHour, 30, false, "11:00 Review",
         "once 2027-05-05 11:00 \"Review\" timed 30m"},
        {"a cell with end times drops it", true, 10 * kHour, 30, true, "11:00 Review",
         "once 2027-05-05 11:00 \"Review\" timed 0m"},
        {"a time past the 40 characters is text", false, 0, -1, false,
         "                                     9:30 late",
         "once 2027-05-05 \"                                     9:30 late\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (vel::RecordList all; Store().QueryAll(all) == 0 && !all.empty(); all.clear()) {
            Store().DeleteRecord(*all.front());
        }
        const vel::RecordPtr event = AddOneTime(Store(), kMay5 + c.timeOfDay, "Old",
                                                c.timed ? EventAccessor::kTimedFlag : 0);
        // A value of -1 leaves the field out altogether, which is not the same as a duration of
        // zero.
        if (c.durationMinutes >= 0) {
            EventAccessor(event).SetDuration(vel::TimeValue(c.durationMinutes) * 60);
            Store().CommitRecord(*event);
        }
        const Lines before = Contents(Store());
        ASSERT_TRUE(
            Execute(std::make_unique<EditTextCommand>(event, kMay5, c.text, c.showsEndTimes)));
        EXPECT_EQ(Contents(Store()), Lines{c.after});
        vel::TheUndo().Undo();
        EXPECT_EQ(Contents(Store()), before) << "text, time and duration come back together";
        vel::TheUndo().Redo();
        EXPECT_EQ(Contents(Store()), Lines{c.after});
    }
    // These events have no alarm, so no edit, undo or redo in the loop may have posted anything.
    EXPECT_TRUE(Notifier().Take().empty());
}

TEST_F(EventCommandsTest, ABannerKeepsItsTextAsTyped) {
    const vel::RecordPtr banner = AddEvent(Store(), [](const vel::RecordPtr& record) {
        EventAccessor fields(record);
        fields.MakeBanner(kMay5, 3 * kDay, {});
        fields.SetFieldText(vel::kTextTag, "Trip");
    });
    // For a one-time event the leading 9:30 would become the start; a banner keeps it as part of
    // the text.
    ASSERT_TRUE(Execute(std::make_unique<EditTextCommand>(banner, kMay5, "9:30 Trip", false)));
    const EventAccessor fields(banner);
    EXPECT_EQ(fields.GetRecordText(), "9:30 Trip");
    EXPECT_EQ(fields.Start(), kMay5);
    EXPECT_EQ(fields.Duration(), 3 * kDay);
    EXPECT_FALSE(fields.IsTimed());
}

TEST_F(EventCommandsTest, AlarmedEventsGivesAnEditedEventAnAlarmThatUndoTakesBack) {
    App().SetAlarmedEvents(1);
    const vel::RecordPtr event = AddOneTime(Store(), kMay5, "Dentist");
    ASSERT_TRUE(Execute(Edit(event, kMay5, "9:30 Dentist")));
    // The lead is zero here, so the alarm goes off at the start itself, 9:30.
    EXPECT_EQ(EventAccessor(event).Alarm(), kMay5 + 9 * kHour + 30 * kMinute);
    EXPECT_EQ(Notifier().TakeCommands(), Commands{kSet});
    vel::TheUndo().Undo();
    EXPECT_EQ(EventAccessor(event).Alarm(), 0u);
    EXPECT_EQ(Notifier().TakeCommands(), Commands{kRemove});
}

TEST_F(EventCommandsTest, ALineMadeByTypingTakesItsFirstTextWithoutAnUndoEntry) {
    const vel::RecordPtr event = Store().NewRecord();
    EventAccessor(event).InitNewEvent(kMay5, 0, false, 0);
    auto command = std::make_unique<EditTextCommand>(event, kMay5, "9:30 Dentist", false);
    // This has to come before the move below, which gives the command away. Execute still returns
    // true but leaves nothing to undo.
    command->SetUndoable(false);
    EXPECT_TRUE(Execute(std::move(command)));
    EXPECT_FALSE(vel::TheUndo().CanUndo());
    // The test never commits the record itself, so the id and the stored line show that running
    // the command did.
    EXPECT_NE(event->Id(), 0u);
    EXPECT_EQ(Contents(Store()), Lines{"once 2027-05-05 09:30 \"Dentist\" timed 60m"});
}

}  // namespace
}  // namespace cal::test
