// The Event Window and the mini-month window as a user works with them: velcore run
// headless with scripts of gestures, each run a new start of the program in the same
// home, and the calendar file read with the calendar's own classes after the run.
//
// Points are those of the windows at their template sizes (the views brought there by
// the scripts' "size" lines) with the desktop's fonts.
// The Event Window (297 x 222): the start field's centre at (75, 86), the end's at
// (157, 86), the alarm popup at (130, 136), the repeat popup at (170, 161) and the date
// field at (258, 15); its month calendar shows the dates of a five-week month at
// (197 + 14.3c, 79 + 14.5r) for column c and row r. The mini-month window (176 x 142):
// the title band is 15 pixels high and a five-week month's dates lie at
// (12 + 25c, 45 + 21r). The month window: the cell of row r and column c has its
// top-left corner at (66c, 51 + 55r), the marks of its first line at (5, 10) in it and
// its caption at (54, 46).
#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include <velcore/DateText.h>
#include <velcore/ErrorFrame.h>

#include "CalendarRuns.h"
#include "TempDir.h"
#include "VelcoreRun.h"
#include "core/CalendarStore.h"
#include "core/OccurrenceSpan.h"
#include "rules/EventAccessor.h"
#include "rules/Recurrence.h"

namespace vel::e2e {
namespace {

constexpr TimeValue kHour = 3600;

// The records of the calendar file with this text, in the order of their ids.
RecordList EventsNamed(const Home& home, const std::string& text) {
    cal::CalendarStore store(CalendarFile(home));
    EXPECT_EQ(store.OpenDatabaseFile(HostDatabaseFile::OpenMode::kReadOnly), 0);
    RecordList all;
    EXPECT_EQ(store.QueryAll(all), 0);
    RecordList named;
    for (const RecordPtr& record : all) {
        if (cal::EventAccessor(record).GetRecordText() == text) {
            named.push_back(record);
        }
    }
    std::sort(named.begin(), named.end(),
              [](const RecordPtr& a, const RecordPtr& b) { return a->Id() < b->Id(); });
    return named;
}

size_t RecordCount(const Home& home) {
    cal::CalendarStore store(CalendarFile(home));
    EXPECT_EQ(store.OpenDatabaseFile(HostDatabaseFile::OpenMode::kReadOnly), 0);
    RecordList all;
    EXPECT_EQ(store.QueryAll(all), 0);
    return all.size();
}

// Adds a timed event to the calendar file between two runs; weekly from its date
// when weekly is set.
void Seed(const Home& home, TimeValue start, TimeValue duration, const char* text, bool weekly) {
    cal::CalendarStore store(CalendarFile(home));
    ASSERT_EQ(store.OpenDatabaseFile(), 0);
    ASSERT_FALSE(Guarded(nullptr, [&] {
        const RecordPtr record = store.NewRecord();
        cal::EventAccessor event(record);
        event.InitEvent(cal::kOneTimeEvent, start, 0, 0, cal::EventAccessor::kTimedFlag);
        event.SetFieldText(kTextTag, text);
        event.SetDuration(duration);
        if (weekly) {
            cal::RecurrenceIterator(record).SetRule(cal::kRepeatWeekly, Midnight(start), kNoLimit,
                                                    0, 0);
        }
        store.CommitRecord(*record);
    }));
}

TEST(EventWindow, ANewEventTypedAndChosenIsStoredAndShownInEveryView) {
    Home home;
    // New Event on today; the end typed as 2:00 lies before the start even twelve
    // hours on, so the window beeps and takes the start.
    const ProgramRun made = home.RunScript("make.vel", R"(launch Calendar 1
size @front 463 326
menu Calendar "New Event"
type "Dentist"
click @front 75 86
type "15:00"
key Tab
type "2:00"
key Return
echo --refused--
print text @front
key Ctrl+A
type "4:00"
key Return
click @front 258 15
key Ctrl+A
type "12/22/2026"
key Return
click @front 130 136
choose "hours before"
type "2"
click @front 170 161
choose "every Tuesday"
echo --chosen--
print text @front
screenshot window @front event-window.png
close @front
)");
    EXPECT_RAN(made);
    EXPECT_EQ(CountLines(Between(made.out, "", "--refused--"), "beep"), 1) << made.out;
    const std::string refused = Between(made.out, "--refused--", "--chosen--");
    EXPECT_EQ(CountLines(refused, "3:00pm Dentist"), 1) << refused;
    // The start typed as 15:00 reads as the end does once taken, and the end falls back
    // to it.
    EXPECT_EQ(CountLines(refused, "3:00pm"), 2) << refused;
    EXPECT_EQ(CountLines(refused, "15:00"), 0) << refused;
    EXPECT_EQ(CountLines(Between(made.out, "--refused--", ""), "beep"), 0) << "4:00 is 16:00";
    const std::string chosen = Between(made.out, "--chosen--", "");
    for (const char* shown : {"3:00pm", "4:00pm", "12/22/2026", "Alarm ON", "hours before",
                              "every Tuesday", "Dec 2026"}) {
        EXPECT_EQ(CountLines(chosen, shown), 1) << shown << "\n" << chosen;
    }
    EXPECT_FALSE(QImage(QString::fromStdString(home.File("event-window.png"))).isNull());

    const RecordList dentist = EventsNamed(home, "Dentist");
    ASSERT_EQ(dentist.size(), 1u) << "the text is stored without its leading time";
    const cal::EventAccessor event(dentist[0]);
    EXPECT_EQ(event.Kind(), cal::kRepeatingEvent);
    EXPECT_EQ(event.Start(), Date("2026-12-22") + 15 * kHour);
    EXPECT_TRUE(event.IsTimed());
    EXPECT_EQ(event.Duration(), kHour);
    EXPECT_EQ(event.AlarmLead(), 2 * kHour);
    // No notifier runs with the clock pinned: the alarm is kept switched on in the
    // event but not marked as handed over, and the user heard why.
    EXPECT_EQ(event.Alarm(), 0u);
    EXPECT_EQ(CountLines(made.out,
                         "message: Unable to find or launch the Velmora Notifier program "
                         "NOTIFY.EXE. Any alarm changes will not give notification when they "
                         "occur."),
              1)
        << made.out;
    const cal::RecurrenceIterator rule(dentist[0]);
    EXPECT_EQ(rule.Type(), cal::kRepeatWeekly);
    EXPECT_EQ(rule.First(), Date("2026-12-22"));
    EXPECT_EQ(rule.Last(), kNoLimit);

    // After a restart: the month's narrow cells show it on the 22nd and the 29th; their
    // captions open the days (the 22nd is row 3, column 2, the 23rd beside it, the 29th
    // below); the week after today's lists it once.
    const ProgramRun views = home.RunScript("views.vel", R"(launch Calendar 1
size @front 463 326
echo --month--
print text @front
click @front 186 262
echo --22--
print text "Day: 12/22/2026"
close "Day: 12/22/2026"
click @front 252 262
echo --23--
print text "Day: 12/23/2026"
close "Day: 12/23/2026"
click @front 186 317
echo --29--
print text "Day: 12/29/2026"
close "Day: 12/29/2026"
launch Calendar 2
size @front 390 330
click @front 373 16
expect window "Week: 12/21/2026"
echo --week--
print text @front
screenshot window @front week.png
)");
    EXPECT_RAN(views);
    EXPECT_EQ(CountLines(Between(views.out, "--month--", "--22--"), "3:00p\u2026"), 2) << views.out;
    const char* const kLine = "3:00pm-4:00pm Dentist";
    EXPECT_EQ(CountLines(Between(views.out, "--22--", "--23--"), kLine), 1) << views.out;
    EXPECT_EQ(CountLines(Between(views.out, "--23--", "--29--"), kLine), 0) << views.out;
    EXPECT_EQ(CountLines(Between(views.out, "--29--", "--week--"), kLine), 1) << views.out;
    const std::string week = Between(views.out, "--week--", "");
    EXPECT_EQ(CountLines(week, kLine), 1) << week;
    EXPECT_EQ(CountLines(week, "Week of Dec 21, 2026"), 1) << week;
    EXPECT_FALSE(QImage(QString::fromStdString(home.File("week.png"))).isNull());
}

// An occurrence of a weekly meeting (Wednesdays from the 2nd, 10:00-11:00) moved from
// Wednesday the 16th to Thursday the 17th in its Event Window, and started at 9:30.
struct ChangeCase {
    const char* name;
    const char* answer;  // the line that answers dialog 6001 by the button a user reads
    std::vector<std::string> on23rd;
    TimeValue seriesLast;  // the old series' last date
    int16_t madeKind;      // the record made for the 17th
    cal::ExceptionList madeExceptions;
};

void PrintTo(const ChangeCase& c, std::ostream* out) {
    *out << c.name;
}

class OccurrenceChanges : public testing::TestWithParam<ChangeCase> {};

TEST_P(OccurrenceChanges, AMovedDateShowsSpecialAndTheAnswerShapesTheSeries) {
    const ChangeCase& c = GetParam();
    Home home;
    EXPECT_RAN(home.RunScript("first.vel", "launch Calendar 1\nsize @front 463 326\n"));
    Seed(home, Date("2026-12-02") + 10 * kHour, kHour, "Team meeting", true);
    // The marks of the 16th's line (row 2, column 3); Thursday the 17th in the
    // window's calendar (row 2, column 4).
    const ProgramRun run = home.RunScript("change.vel", std::string(R"(launch Calendar 1
size @front 463 326
double-click @front 203 171
expect window "Event: Wednesday"
echo --opened--
print text @front
click @front 254 108
echo --moved--
print text @front
click @front 75 86
key Ctrl+A
type "9:30"
key Tab
)") + c.answer + "\nclose @front\n");
    EXPECT_RAN(run);
    EXPECT_EQ(CountLines(Between(run.out, "--opened--", "--moved--"), "every Wednesday"), 1)
        << run.out;
    const std::string moved = Between(run.out, "--moved--", "");
    EXPECT_EQ(CountLines(moved, "Special"), 1) << moved;
    EXPECT_EQ(CountLines(moved, "12/17/2026"), 1) << moved;
    EXPECT_EQ(CountLines(run.out, "dialog: Recurrence change"), 1) << run.out;

    const std::vector<std::string> before{"10:00am-11:00am Team meeting"};
    const std::vector<std::string> moving{"9:30am-11:00am Team meeting"};
    EXPECT_EQ(LinesOn(home, Date("2026-12-09")), before);
    EXPECT_TRUE(LinesOn(home, Date("2026-12-16")).empty());
    EXPECT_EQ(LinesOn(home, Date("2026-12-17")), moving);
    EXPECT_EQ(LinesOn(home, Date("2026-12-23")), c.on23rd);

    const RecordList records = EventsNamed(home, "Team meeting");
    ASSERT_EQ(records.size(), 2u);
    const cal::RecurrenceIterator series(records[0]);
    EXPECT_EQ(series.Type(), cal::kRepeatWeekly);
    EXPECT_EQ(series.First(), Date("2026-12-02"));
    EXPECT_EQ(series.Last(), c.seriesLast);
    EXPECT_EQ(series.Exceptions(), (cal::ExceptionList{{Date("2026-12-16"), 0}}));
    EXPECT_EQ(cal::EventAccessor(records[1]).Kind(), c.madeKind);
    EXPECT_EQ(cal::RecurrenceIterator(records[1]).Exceptions(), c.madeExceptions);
}

INSTANTIATE_TEST_SUITE_P(Answers, OccurrenceChanges,
                         testing::Values(
                             // An exclusion in the series, and a one-time event on the 17th.
                             ChangeCase{"ChangeThis",
                                        "answer press \"Change This\"",
                                        {"10:00am-11:00am Team meeting"},
                                        kNoLimit,
                                        cal::kOneTimeEvent,
                                        {}},
                             // The series ends on the 16th; the future starts from it (its nearest
                             // date), without it, and with the 17th added.
                             ChangeCase{"ThisAndFuture",
                                        "answer press \"This & Future\"",
                                        {"9:30am-11:00am Team meeting"},
                                        Date("2026-12-16"),
                                        cal::kRepeatingEvent,
                                        {{Date("2026-12-16"), 0}, {0, Date("2026-12-17")}}}),
                         [](const testing::TestParamInfo<ChangeCase>& info) {
                             return info.param.name;
                         });

struct EmptyCase {
    const char* name;
    const char* typed;  // the lines of the script in the new event's window
    std::vector<std::string> onToday;
};

void PrintTo(const EmptyCase& c, std::ostream* out) {
    *out << c.name;
}

class NewEventsClosed : public testing::TestWithParam<EmptyCase> {};

TEST_P(NewEventsClosed, GoWithoutTextAndTimeAndStayWithATime) {
    const EmptyCase& c = GetParam();
    Home home;
    EXPECT_RAN(home.RunScript("first.vel", "launch Calendar 1\nsize @front 463 326\n"));
    const size_t records = RecordCount(home);
    EXPECT_RAN(
        home.RunScript("new.vel", std::string("launch Calendar 1\nsize @front 463 326\nmenu Calendar \"New Event\"\n") +
                                      c.typed + "close @front\n"));
    EXPECT_EQ(RecordCount(home), records + c.onToday.size());
    EXPECT_EQ(LinesOn(home, Date("2026-12-20")), c.onToday);
}

INSTANTIATE_TEST_SUITE_P(
    Closings, NewEventsClosed,
    testing::Values(EmptyCase{"Untouched", "", {}},
                    // The default duration gives it an hour.
                    EmptyCase{
                        "OnlyAStart", "click @front 75 86\ntype \"9:30\"\n", {"9:30am-10:30am "}}),
    [](const testing::TestParamInfo<EmptyCase>& info) { return info.param.name; });

// Escape with the alarm popup open closes the popup only; the next Escape closes the
// Event Window, which stores what it holds, the start typed a moment before included.
TEST(EventWindow, EscapeClosesThePopupFirstThenTheWindowWithItsChanges) {
    Home home;
    const ProgramRun run = home.RunScript("escape.vel", R"(launch Calendar 1
menu Calendar "New Event"
type "Dentist"
click @front 75 86
type "15:00"
click @front 130 136
key Escape
expect window "Event: Sunday"
key Escape
expect no window "Event: Sunday"
)");
    EXPECT_RAN(run);
    EXPECT_EQ(LinesOn(home, Date("2026-12-20")),
              (std::vector<std::string>{"3:00pm-4:00pm Dentist"}));
}

TEST(MiniMonth, OpensADayAndTheMonthAndTakesADroppedEvent) {
    Home home;
    // The first start opens the month beside the mini-month; with the month closed,
    // only the mini-month comes back.
    EXPECT_RAN(home.RunScript("first.vel", "launch Calendar 4\nclose \"Month: December 2026\"\n"));
    Seed(home, Date("2026-12-15") + 12 * kHour, kHour, "Lunch", false);
    // Its name is empty: the Window menu lists it by its title. The 22nd is row 3,
    // column 2, the 23rd beside it; Lunch's marks lie in the month's cell of the 15th
    // (row 2, column 2).
    const ProgramRun run = home.RunScript("mini.vel", R"(expect no window "Month: December 2026"
menu Window "MyCal.CL — Mini-Month"
move @front 480 10
echo --mini--
print text @front
screenshot window @front mini-month.png
click @front 62 108
expect window "Day: 12/22/2026"
menu Window "MyCal.CL — Mini-Month"
click @front 88 7
expect window "Month: December 2026"
size @front 463 326
menu Window "MyCal.CL — Mini-Month"
drag "Month: December 2026" 137 171 to @front 87 108
)");
    EXPECT_RAN(run);
    const std::string mini = Between(run.out, "--mini--", "screenshot:");
    EXPECT_EQ(CountLines(mini, "December 2026"), 1) << mini;
    EXPECT_EQ(CountLines(mini, "31"), 1) << mini;
    EXPECT_FALSE(QImage(QString::fromStdString(home.File("mini-month.png"))).isNull());

    EXPECT_TRUE(LinesOn(home, Date("2026-12-15")).empty());
    EXPECT_EQ(LinesOn(home, Date("2026-12-23")),
              (std::vector<std::string>{"12:00pm-1:00pm Lunch"}));
    const RecordList lunch = EventsNamed(home, "Lunch");
    ASSERT_EQ(lunch.size(), 1u) << "moved, not copied";
    EXPECT_EQ(cal::EventAccessor(lunch[0]).Start(), Date("2026-12-23") + 12 * kHour);
}

// December shows 1 and 2 January in its last row; at midnight the mini-month moves on
// to January all the same, as the month window does.
TEST(MiniMonth, MovesOnToTheNewMonthAtMidnight) {
    Home home;
    home.SetNow("2026-12-31T23:59:00");
    const ProgramRun run = home.RunScript("midnight.vel", R"(launch Calendar 4
menu Window "MyCal.CL — Mini-Month"
echo --before--
print text @front
wait 2m
echo --after--
print text @front
expect window "Month: January 2027"
)");
    EXPECT_RAN(run);
    const std::string before = Between(run.out, "--before--", "--after--");
    EXPECT_EQ(CountLines(before, "December 2026"), 1) << before;
    const std::string after = run.out.substr(run.out.find("--after--"));
    EXPECT_EQ(CountLines(after, "January 2027"), 1) << after;
    EXPECT_EQ(CountLines(after, "December 2026"), 0) << after;
}

}  // namespace
}  // namespace vel::e2e
