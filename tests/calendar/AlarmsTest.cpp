/*
 * Checks how an event's alarm is switched on, moved, withdrawn and shown, and what the notifier is
 * sent each time. The tests pin the clock, build events in the fixture's store, call the Alarms
 * functions, and then compare three things: the alarm field of the event, the messages the fake
 * notifier received, and the dialogs shown. Taking the messages also empties the list, so each
 * check sees what came since the last one. The second fixture runs without a notifier, where an
 * alarm must stay unset and the user must be told.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include <velcore/DateText.h>
#include <velcore/HostDatabaseFile.h>

#include "AlarmFixture.h"
#include "core/Alarms.h"
#include "rules/EventFields.h"
#include "rules/Recurrence.h"

namespace cal::test {
namespace {

using Received = FakeNotifier::Received;

class AlarmsTest : public AlarmFixture {};

TEST_F(AlarmsTest, TheApplicationTellsARunningNotifierWhereTheHostIs) {
    // Messages that had arrived by the time the test begins: the registration and nothing else.
    ASSERT_EQ(atStart_.size(), 1u);
    EXPECT_EQ(atStart_[0].command, vel::AlarmRecord::kRegisterHost);
    EXPECT_NE(vel::TheMainWindow(), 0);
    EXPECT_EQ(atStart_[0].param, int32_t(vel::TheMainWindow()));
    EXPECT_EQ(App().Notifier().Handle(), Notifier().Window());
}

TEST_F(AlarmsTest, AnEventAMinuteAheadWithATenMinuteLeadIsHandedOverAtStartLess600) {
    // The start shows as 9:01am, so the ring time is 8:51, nine minutes before the pinned now. It
    // is handed over all the same, because the event itself has not begun; the lead does not count
    // for the refusal.
    const vel::TimeValue start = kNow + kMinute;
    const vel::RecordPtr event = Timed(start, 10 * kMinute);
    EXPECT_EQ(Alarms::ToggleAlarm(event, start), 1);

    EventAccessor fields(event);
    EXPECT_EQ(fields.Alarm(), start - 600);
    EXPECT_FALSE(event->IsModified()) << "the toggle commits";
    const std::vector<Received> posted = Notifier().Take();
    ASSERT_EQ(posted.size(), 1u);
    ASSERT_EQ(posted[0].command, vel::AlarmRecord::kSetAlarm);
    ASSERT_TRUE(posted[0].record);
    const vel::AlarmRecord& record = *posted[0].record;
    EXPECT_EQ(record.kind, kOneTimeEvent);
    EXPECT_EQ(record.alarmTime, start - 600);
    EXPECT_EQ(record.recordId, event->Id());
    EXPECT_EQ(record.path, Path());
    EXPECT_EQ(record.text, "Dentist");
    EXPECT_EQ(record.timeText, "9:01am");
    EXPECT_EQ(record.startOfDay, vel::TimeOfDay(start));
    EXPECT_EQ(record.lead, 600u);
    // A one-time event fills the series fields with neutral values: no repetition and no first
    // date limit.
    EXPECT_EQ(record.recurrenceType, kRepeatNone);
    EXPECT_EQ(record.firstDate, vel::kNoLimit);
    EXPECT_TRUE(Shown().empty());
}

// The 09:00 daily series scheduled before and after its time today.
TEST_F(AlarmsTest, ADailySeriesRingsForItsNextOccurrenceFromToday) {
    struct Case {
        const char* name;
        vel::TimeValue now;
        vel::TimeValue ringAt;
    };
    const vel::TimeValue lead = 15 * kMinute;
    // What decides is the start of the occurrence, not its ring time. With a lead of 15 minutes
    // the 09:00 line rings at 08:45; at 08:50 that has passed, yet today's line is still the next
    // one. At 09:00 sharp it counts as begun, and the alarm goes to 08:45 tomorrow.
    const Case cases[] = {
        {"at 08:00: today 09:00", kToday + 8 * kHour, kToday + 9 * kHour - lead},
        {"at 10:00: tomorrow 09:00", kToday + 10 * kHour, kToday + kDay + 9 * kHour - lead},
        {"at 08:50, inside the lead: today 09:00", kToday + 8 * kHour + 50 * kMinute,
         kToday + 9 * kHour - lead},
        {"at 09:00 sharp: tomorrow", kToday + 9 * kHour, kToday + kDay + 9 * kHour - lead},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Pinned before the series is made and scheduled, as the next occurrence is reckoned from
        // this clock.
        vel::PinClock(c.now);
        const vel::RecordPtr series = Daily(kToday - 7 * kDay, 9 * kHour, lead);
        // The 1 switches the alarm on and is no ring time: for a series that comes from its rule,
        // as the expected values show.
        EXPECT_EQ(Alarms::ScheduleAlarm(series, 1, true), 1);
        EXPECT_EQ(EventAccessor(series).Alarm(), c.ringAt);
        const std::vector<Received> posted = Notifier().Take();
        ASSERT_EQ(posted.size(), 1u);
        ASSERT_TRUE(posted[0].record);
        EXPECT_EQ(posted[0].record->alarmTime, c.ringAt);
        EXPECT_EQ(posted[0].record->lead, lead);
    }
    EXPECT_TRUE(Shown().empty());
}

TEST_F(AlarmsTest, ASeriesHandsOverItsRuleAndExceptions) {
    const vel::RecordPtr series = Daily(kToday - 7 * kDay, 9 * kHour + 30 * kMinute, 5 * kMinute,
                                        "Standup", kToday + 10 * kDay);
    RecurrenceIterator(series).ExcludeDate(kToday);
    // This date lies twenty days past the end of the series, and must be handed over as an
    // exception all the same.
    RecurrenceIterator(series).IncludeDate(kToday + 30 * kDay);
    // Excluded today, so tomorrow rings.
    ASSERT_EQ(Alarms::ScheduleAlarm(series, 1, false), 1);
    const vel::TimeValue tomorrow = kToday + kDay + 9 * kHour + 30 * kMinute;
    // 9:30 tomorrow less 300 seconds, which is 9:25.
    EXPECT_EQ(EventAccessor(series).Alarm(), tomorrow - 300);

    const std::vector<Received> posted = Notifier().Take();
    ASSERT_EQ(posted.size(), 1u);
    const vel::AlarmRecord& record = *posted[0].record;
    EXPECT_EQ(record.kind, kRepeatingEvent);
    EXPECT_EQ(record.recurrenceType, kRepeatDaily);
    // The first date is a midnight; the time of day travels apart from it in startOfDay, here
    // 34200 seconds.
    EXPECT_EQ(record.firstDate, kToday - 7 * kDay);
    EXPECT_EQ(record.lastDate, kToday + 10 * kDay);
    EXPECT_EQ(record.startOfDay, 9 * kHour + 30 * kMinute);
    EXPECT_EQ(record.timeText, "9:30am");
    EXPECT_EQ(record.exceptionCount, 2u);
    // Each exception is a pair with one side zero: the excluded date comes first, the included one
    // second.
    const std::vector<vel::AlarmRecord::Exception> expected = {{kToday, 0},
                                                               {0, kToday + 30 * kDay}};
    EXPECT_EQ(posted[0].exceptions, expected);
}

TEST_F(AlarmsTest, AnEventSavedForTheFirstTimeIsCommittedBeforeItsIdIsSent) {
    const vel::RecordPtr event = Store().NewRecord();
    EventAccessor fields(event);
    fields.InitEvent(kOneTimeEvent, kNow + kHour, 0, 0, EventAccessor::kTimedFlag);
    fields.SetFieldText(vel::kTextTag, "New");
    // A new record has no id until it is committed, and the notifier's message names the event by
    // its id. Scheduling therefore has to commit first, or the message would carry 0.
    ASSERT_EQ(event->Id(), 0u);

    EXPECT_EQ(Alarms::ScheduleAlarm(event, kNow + kHour, false), 1);
    ASSERT_NE(event->Id(), 0u);
    EXPECT_EQ(Store().FindRecordById(event->Id()), event);
    const std::vector<Received> posted = Notifier().Take();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].record->recordId, event->Id());
}

TEST_F(AlarmsTest, APrivateEventsAlarmSaysPrivateEvenWhilePrivateTextIsShown) {
    App().showAllPrivate = 1;
    const vel::RecordPtr event = Timed(kNow + kHour, 0, "Therapy", EventAccessor::kPrivateFlag);
    ASSERT_EQ(Alarms::ToggleAlarm(event, kNow + kHour), 1);
    const std::vector<Received> posted = Notifier().Take();
    ASSERT_EQ(posted.size(), 1u);
    // The setting that shows private text in the calendar has no say in what is sent to the
    // notifier.
    EXPECT_EQ(posted[0].record->text, "Private");
}

TEST_F(AlarmsTest, TheToggleRefusesWithItsMessages) {
    struct Case {
        const char* name;
        bool selected;
        bool timed;
        vel::TimeValue start;
        vel::TimeValue alarm;  // the field before
        int16_t changed;
        std::vector<uint16_t> posted;
        vel::TimeValue alarmAfter;
        std::string shown;
    };
    // In the first three rows nothing changes and nothing is posted. The last starts with an alarm
    // in the field: the event is refused a new one, but the old one is withdrawn, so the call
    // returns 1 and a message is shown as well.
    const Case cases[] = {
        {"no line selected",
         false,
         true,
         kNow + kHour,
         0,
         0,
         {},
         0,
         "message: You must select an event before alarming it."},
        {"untimed",
         true,
         false,
         kToday + kDay,
         0,
         0,
         {},
         0,
         "message: You cannot alarm an unscheduled event.  Set a start time for the event "
         "before alarming it."},
        {"started an hour ago",
         true,
         true,
         kNow - kHour,
         0,
         0,
         {},
         0,
         "message: You cannot alarm an event that has already occurred."},
        {"started, with an old alarm handed over",
         true,
         true,
         kNow - kHour,
         kNow - 2 * kHour,
         1,
         {vel::AlarmRecord::kRemoveAlarm},
         0,
         "message: You cannot alarm an event that has already occurred."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Dialogs().ClearHistory();
        const vel::RecordPtr event =
            AddOneTime(Store(), c.start, "Event", c.timed ? EventAccessor::kTimedFlag : 0);
        EventAccessor(event).SetAlarm(c.alarm);
        // Committed with its alarm field in place, so that the toggle starts from a stored event
        // as it would in use.
        Store().CommitRecord(*event);
        EXPECT_EQ(Alarms::ToggleAlarm(c.selected ? event : nullptr, c.start), c.changed);
        EXPECT_EQ(Notifier().TakeCommands(), c.posted);
        EXPECT_EQ(EventAccessor(event).Alarm(), c.alarmAfter);
        EXPECT_EQ(Shown(), std::vector<std::string>{c.shown});
    }
}

TEST_F(AlarmsTest, TogglingAnAlarmStillToComeWithdrawsIt) {
    const vel::RecordPtr event = Timed(kNow + kHour);
    ASSERT_EQ(Alarms::ToggleAlarm(event, kNow + kHour), 1);
    // Drops the message of the first toggle, so that the withdrawal is the one found below.
    Notifier().Take();
    EXPECT_EQ(Alarms::ToggleAlarm(event, kNow + kHour), 1);
    EXPECT_EQ(EventAccessor(event).Alarm(), 0u);
    EXPECT_FALSE(event->IsModified());
    const std::vector<Received> posted = Notifier().Take();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].command, vel::AlarmRecord::kRemoveAlarm);
    EXPECT_EQ(posted[0].record->recordId, event->Id());
    // A withdrawal carries the id and a zero alarm time.
    EXPECT_EQ(posted[0].record->alarmTime, 0u);
    // Nothing to withdraw any more.
    EXPECT_EQ(Alarms::ScheduleAlarm(event, 0, false), 0);
    EXPECT_TRUE(Notifier().Take().empty());
}

TEST_F(AlarmsTest, ANewAlarmReplacesTheNotifiersOldOneInOneMessage) {
    // The notifier keeps one alarm an event: a refused new one leaves the old one
    // there, as the event still has it.
    const vel::RecordPtr event = Timed(kNow + kHour);
    ASSERT_EQ(Alarms::ScheduleAlarm(event, kNow + kHour, false), 1);
    ASSERT_EQ(Alarms::ScheduleAlarm(event, kNow + 2 * kHour, false), 1);
    const std::vector<uint16_t> expected = {vel::AlarmRecord::kSetAlarm,
                                            vel::AlarmRecord::kSetAlarm};
    EXPECT_EQ(Notifier().TakeCommands(), expected);
}

TEST_F(AlarmsTest, TheStatusShowsWhetherTheAlarmIsStillToCome) {
    struct Case {
        const char* name;
        int16_t kind;
        vel::TimeValue alarm;
        vel::TimeValue occurrenceStart;
        bool useOccurrence;
        int16_t status;
    };
    const vel::TimeValue lead = 10 * kMinute;
    // A one-time alarm is still to come when its time is later than now, so kNow + 1 counts and
    // kNow does not. A series line is judged by its own start less the lead: with 600 seconds, a
    // start at kNow + 599 would have rung a second ago, and one at kNow + 601 rings in a second.
    // The alarm field alone does not settle it for a series. A field of 1 means switched on, even
    // where the start has passed.
    const Case cases[] = {
        {"no alarm", kOneTimeEvent, 0, kNow + kHour, true, 0},
        {"switched on, not handed over", kOneTimeEvent, 1, kNow - kHour, true, 1},
        {"one-time, rings later", kOneTimeEvent, kNow + 1, kNow + kHour, true, 1},
        {"one-time, has rung", kOneTimeEvent, kNow, kNow + kHour, true, 0},
        {"banner, rings later", kBannerEvent, kNow + kHour, 0, false, 1},
        {"series line ahead", kRepeatingEvent, kNow + kHour, kNow + kDay, true, 1},
        {"series line inside its lead", kRepeatingEvent, kNow + kHour, kNow + lead - 1, true, 0},
        {"series line before its lead", kRepeatingEvent, kNow + kHour, kNow + lead + 1, true, 1},
        {"series without a line, more to come", kRepeatingEvent, kNow - kHour, 0, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The event is built as timed or daily, then its kind and alarm are written over it, which
        // is how the banner row gets its kind.
        const vel::RecordPtr event = c.kind == kRepeatingEvent
                                         ? Daily(kToday - kDay, 9 * kHour, lead)
                                         : Timed(kNow + kHour, lead);
        EventAccessor fields(event);
        fields.SetFieldShort(vel::kKindTag, c.kind);
        fields.SetAlarm(c.alarm);
        EXPECT_EQ(Alarms::AlarmStatus(event, c.occurrenceStart, c.useOccurrence), c.status);
    }
    // A series that has ended has nothing to come.
    const vel::RecordPtr ended =
        AddSeries(Store(), kRepeatDaily, kToday - 9 * kDay + 9 * kHour, kToday - 2 * kDay, "Ended");
    EventAccessor(ended).SetAlarm(kNow - kDay);
    EXPECT_EQ(Alarms::AlarmStatus(ended, 0, false), 0);
}

TEST_F(AlarmsTest, APrivacyFlagOrMoveRefreshesOnlyAnEventWithAnAlarm) {
    const vel::RecordPtr quiet = Timed(kNow + kHour);
    EXPECT_EQ(Alarms::RefreshAlarm(quiet), 0);
    EXPECT_TRUE(Notifier().Take().empty());

    const vel::RecordPtr alarmed = Timed(kNow + kHour, 5 * kMinute);
    // 1 marks the alarm as on without a ring time. The start is moved afterwards, and the refresh
    // has to work out the time from the new start: 300 seconds before kNow + 2 hours.
    EventAccessor(alarmed).SetAlarm(1);
    EventAccessor(alarmed).SetStart(kNow + 2 * kHour);
    EXPECT_EQ(Alarms::RefreshAlarm(alarmed), 1);
    EXPECT_EQ(EventAccessor(alarmed).Alarm(), kNow + 2 * kHour - 300);
    EXPECT_EQ(Notifier().TakeCommands(), std::vector<uint16_t>{vel::AlarmRecord::kSetAlarm});
}

// Without a notifier the calendar keeps working, and says that the alarm is not set.
class AlarmsWithoutNotifierTest : public AlarmFixture {
protected:
    // The false makes the fixture do without its fake notifier.
    AlarmsWithoutNotifierTest() : AlarmFixture(false) {}
    static constexpr const char* kNotSet =
        "message: Unable to find or launch the Velmora Notifier program NOTIFY.EXE. Any alarm "
        "changes will not give notification when they occur.";
};

TEST_F(AlarmsWithoutNotifierTest, APinnedClockStartsNoProgramAndTheAlarmIsNotSet) {
    const vel::RecordPtr event = Timed(kNow + kHour, 60);
    EXPECT_EQ(Alarms::ToggleAlarm(event, kNow + kHour), 0);
    // An alarm nobody would ring must not look set: the field stays 0 and the bell is off.
    EXPECT_EQ(EventAccessor(event).Alarm(), 0u);
    EXPECT_FALSE(Alarms::BellShows(event, kNow + kHour));
    EXPECT_EQ(App().Notifier().Handle(), 0);
    EXPECT_FALSE(App().Notifier().IsStarting());
    EXPECT_EQ(Shown(), std::vector<std::string>{kNotSet});
}

TEST_F(AlarmsWithoutNotifierTest, ANotifierThatCannotBeStartedIsToldEveryTime) {
    // A pinned clock keeps programs from being started, so it is released first. The start is then
    // taken from the real time, since one reckoned from kNow could count as past and bring up a
    // different message.
    vel::UseSystemClock();
    App().Notifier().SetProgram("NO-SUCH-NOTIFIER.EXE");
    const vel::TimeValue start = vel::GetNowSeconds() + kHour;
    const vel::RecordPtr event = Timed(start);
    EXPECT_EQ(Alarms::ToggleAlarm(event, start), 0);
    EXPECT_EQ(EventAccessor(event).Alarm(), 0u);
    EXPECT_EQ(Shown(), std::vector<std::string>{kNotSet});
    // Each try starts it again.
    EXPECT_EQ(Alarms::ToggleAlarm(event, start), 0);
    EXPECT_EQ(Shown(), (std::vector<std::string>{kNotSet, kNotSet}));
}

TEST_F(AlarmsWithoutNotifierTest, TheCalendarStartsItsNotifierAsItStarts) {
    vel::UseSystemClock();
    App().Notifier().SetProgram("NO-SUCH-NOTIFIER.EXE");
    // Connecting is enough to try the start and report its failure; no alarm is involved.
    App().Notifier().Connect();
    EXPECT_EQ(Shown(), std::vector<std::string>{kNotSet}) << "it was tried, and said";
}

}  // namespace
}  // namespace cal::test
