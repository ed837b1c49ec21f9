// The calendar's month and day windows as a user works with them: velcore run
// headless with scripts of gestures, each test in an empty home of its own. The
// calendar file is read (and, for what the scripts cannot make, written) with the
// calendar's own classes between the runs.
//
// Points are those of the month window brought to its template's size (463 x 326,
// the scripts' "size" lines) with the desktop's fonts: the header is 32 pixels high, the weekday row 19, and the grid's
// cells 66 x 55 for a month of five rows, so that the cell of row r and column c has
// its top-left corner at (66c, 51 + 55r). Lines are 17 pixels apart from 2 pixels
// inside the cell; a press on the cell's bottom-right corner opens its day.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <algorithm>
#include <cctype>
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

// The day numbers a printed month shows: its lines that are numbers alone.
int DayNumbers(const std::string& out) {
    std::istringstream in(out);
    int count = 0;
    for (std::string line; std::getline(in, line);) {
        const bool number = !line.empty() && line.size() <= 2 &&
                            std::all_of(line.begin(), line.end(),
                                        [](char c) { return std::isdigit(uint8_t(c)) != 0; });
        count += number ? 1 : 0;
    }
    return count;
}

TEST(CalendarViews, TheMonthOpensOnTodayAndStepsThroughMonthsAndBack) {
    Home home;
    const ProgramRun run = home.RunScript("steps.vel", R"(launch Calendar 1
size @front 463 326
expect text @front "December 2026"
screenshot window @front month.png
# The next button, at the right of the header.
click @front 446 16
expect text @front "January 2027"
# The previous button, left of the title (whose slot fits the month's name: the
# button stands a little further right for January than for December), twice.
click @front 250 16
click @front 250 16
expect text @front "November 2026"
# The title: this month again.
click @front 341 16
expect text @front "December 2026"
)");
    EXPECT_RAN(run);
    const QImage month(QString::fromStdString(home.File("month.png")));
    ASSERT_FALSE(month.isNull());
    // Today's mark, the look's red double frame around the 20th (partly under the
    // selection's frame), and the red bar under its weekday.
    EXPECT_GT(PixelsOf(month, QColor(255, 0, 0)), 4 * 66);
}

// The day window's header is a ruled page with the date on it; the leaf in its margin
// carries an orange ring on today only, and the next day shows the grey leaf.
TEST(CalendarViews, TheDayHeaderShowsWhetherItsDayIsToday) {
    Home home;
    // Today's page, then the next day's (Page Down).
    const ProgramRun run = home.RunScript("day.vel", R"(launch Calendar 3
expect window "Day: 12/20/2026"
screenshot window @front today.png
key PageDown
expect window "Day: 12/21/2026"
screenshot window @front other.png
)");
    EXPECT_RAN(run);
    const QImage today(QString::fromStdString(home.File("today.png")));
    const QImage other(QString::fromStdString(home.File("other.png")));
    ASSERT_FALSE(today.isNull());
    ASSERT_FALSE(other.isNull());
    const QColor ring(0xf0, 0xa0, 0x30);
    EXPECT_GT(PixelsOf(today, ring), 10);
    EXPECT_EQ(PixelsOf(other, ring), 0);
}

struct MonthCase {
    const char* name;
    const char* now;
    int days;  // the dates the grid shows: 7 for every week
};

void PrintTo(const MonthCase& c, std::ostream* out) {
    *out << c.name;
}

class MonthGrids : public testing::TestWithParam<MonthCase> {};

TEST_P(MonthGrids, ShowWholeWeeksAroundTheMonth) {
    const MonthCase& c = GetParam();
    Home home;
    home.SetNow(c.now);
    const ProgramRun run = home.RunScript("grid.vel", "launch Calendar 1\nsize @front 463 326\nprint text @front\n");
    EXPECT_RAN(run);
    EXPECT_EQ(DayNumbers(run.out), c.days) << run.out;
}

INSTANTIATE_TEST_SUITE_P(
    Months, MonthGrids,
    testing::Values(MonthCase{"FebruaryFromASunday", "2026-02-10T09:00:00", 4 * 7},
                    MonthCase{"ThirtyOneDaysFromASaturday", "2026-08-10T09:00:00", 6 * 7}),
    [](const testing::TestParamInfo<MonthCase>& info) { return info.param.name; });

TEST(CalendarViews, ATypedEventIsDeletedAndUndoneAndOutlivesARestart) {
    Home home;
    // Tuesday 8 December: row 1, column 2; its empty part lies below its lines.
    const ProgramRun typed = home.RunScript("type.vel", R"(launch Calendar 1
size @front 463 326
click @front 165 150
type "Pack bags"
key Return
click @front 165 150
type "9:30-11:00 Dentist"
screenshot window @front editing.png
key Return
echo --typed--
print text @front
key Delete
echo --deleted--
print text @front
menu Edit "Undo Clear"
echo --undone--
print text @front
)");
    EXPECT_RAN(typed);
    // The month's narrow cell writes the time and cuts the text.
    EXPECT_EQ(CountLines(Between(typed.out, "--typed--", "--deleted--"), "9:30a\u2026"), 1);
    EXPECT_EQ(CountLines(Between(typed.out, "--deleted--", "--undone--"), "9:30a\u2026"), 0);
    EXPECT_EQ(CountLines(Between(typed.out, "--undone--", ""), "9:30a\u2026"), 1);
    const QImage editing(QString::fromStdString(home.File("editing.png")));
    EXPECT_FALSE(editing.isNull());
    // A timed event of 90 minutes after the untimed one.
    EXPECT_EQ(LinesOn(home, Date("2026-12-08")),
              (std::vector<std::string>{"Pack bags", "9:30am-11:00am Dentist"}));

    // After a restart the month is back; the caption of the 8th opens its day, which
    // lists the same events with their end times.
    const ProgramRun again = home.RunScript("again.vel", R"(launch Calendar 1
size @front 463 326
click @front 186 152
expect window "Day: 12/8/2026"
print text "Day: 12/8/2026"
screenshot window "Day: 12/8/2026" day.png
)");
    EXPECT_RAN(again);
    const size_t bags = again.out.find("Pack bags\n");
    const size_t dentist = again.out.find("9:30am-11:00am Dentist\n");
    ASSERT_NE(bags, std::string::npos) << again.out;
    ASSERT_NE(dentist, std::string::npos) << again.out;
    EXPECT_LT(bags, dentist);
    EXPECT_NE(again.out.find("Tuesday\nDecember 8, 2026\n"), std::string::npos) << again.out;
    EXPECT_FALSE(QImage(QString::fromStdString(home.File("day.png"))).isNull());
}

TEST(CalendarViews, DraggedEventsKeepTheirTimeAndASeriesMovesOneOccurrence) {
    Home home;
    EXPECT_RAN(home.RunScript("first.vel", "launch Calendar 1\nsize @front 463 326\n"));
    RecordId meeting = 0;
    RecordId walk = 0;
    {
        cal::CalendarStore store(CalendarFile(home));
        ASSERT_EQ(store.OpenDatabaseFile(), 0);
        ASSERT_FALSE(Guarded(nullptr, [&] {
            auto add = [&](TimeValue start, const char* text, auto finish) {
                const RecordPtr record = store.NewRecord();
                cal::EventAccessor event(record);
                event.InitEvent(cal::kOneTimeEvent, start, 0, 0, cal::EventAccessor::kTimedFlag);
                event.SetFieldText(kTextTag, text);
                finish(record);
                store.CommitRecord(*record);
                return record->Id();
            };
            meeting = add(Date("2026-12-09") + 10 * kHour + 1800, "Meeting", [](auto&) {});
            walk = add(Date("2026-12-01") + 7 * kHour, "Walk", [](const RecordPtr& record) {
                cal::RecurrenceIterator(record).SetRule(cal::kRepeatDaily, Date("2026-12-01"),
                                                        kNoLimit, 0, 0);
            });
            // A banner from Friday the 18th, 6:00, to Sunday the 20th, 18:00.
            const RecordPtr fair = store.NewRecord();
            cal::EventAccessor(fair).MakeBanner(Date("2026-12-18") + 6 * kHour, 60 * kHour, {});
            cal::EventAccessor(fair).SetFieldText(kTextTag, "Fair");
            store.CommitRecord(*fair);
        }));
    }
    // The meeting is the second line of Wednesday the 9th (after the walk at 7:00);
    // its icons go to Wednesday the 16th. Thursday the 10th's walk goes to the 17th.
    const ProgramRun run = home.RunScript("drag.vel", R"(launch Calendar 1
size @front 463 326
drag @front 203 130 to 230 200
drag @front 269 113 to 290 200
print text @front
screenshot window @front dragged.png
)");
    EXPECT_RAN(run);
    EXPECT_EQ(LinesOn(home, Date("2026-12-16")),
              (std::vector<std::string>{"7:00am Walk", "10:30am Meeting"}));
    EXPECT_EQ(LinesOn(home, Date("2026-12-09")), std::vector<std::string>{"7:00am Walk"});
    EXPECT_TRUE(LinesOn(home, Date("2026-12-10")).empty()) << "only that occurrence moved";
    EXPECT_EQ(LinesOn(home, Date("2026-12-11")), std::vector<std::string>{"7:00am Walk"});
    {
        cal::CalendarStore store(CalendarFile(home));
        ASSERT_EQ(store.OpenDatabaseFile(HostDatabaseFile::OpenMode::kReadOnly), 0);
        EXPECT_EQ(cal::EventAccessor(store.FindRecordById(meeting)).Start(),
                  Date("2026-12-16") + 10 * kHour + 1800);
        const cal::RecurrenceIterator series(store.FindRecordById(walk));
        EXPECT_EQ(series.Exceptions(), (cal::ExceptionList{{Date("2026-12-10"), 0}}));
    }
    // The banner across the week's end is drawn as two pieces, each with its text.
    EXPECT_EQ(CountLines(run.out, "Fair"), 2) << run.out;
    EXPECT_FALSE(QImage(QString::fromStdString(home.File("dragged.png"))).isNull());
}

}  // namespace
}  // namespace vel::e2e
