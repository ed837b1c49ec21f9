// The desktop on today's screens, as a new user meets it: the first start's windows
// fill the screen, the month shows what each day holds, two calendars are told apart
// and Tile keeps them on the screen, and the keys move through the dates. Each test
// runs on a screen of 1280 x 800 and one of 1920 x 1080.
#include <gtest/gtest.h>

#include <QImage>
#include <QRect>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "CalendarRuns.h"
#include "RunProgram.h"
#include "TempDir.h"
#include "VelcoreRun.h"

namespace vel::e2e {
namespace {

struct Screen {
    const char* name;
    int width;
    int height;
};

// A window as "print windows" writes it: its name and its content's frame in the
// workspace.
struct ShownWindow {
    std::string name;
    QRect frame;
};

std::vector<ShownWindow> Windows(const std::string& out) {
    std::vector<ShownWindow> windows;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
        const size_t open = line.rfind(" (");
        int top = 0, left = 0, bottom = 0, right = 0;
        if (open == std::string::npos || line.back() != ')' ||
            std::sscanf(line.c_str() + open, " (%d, %d, %d, %d)", &top, &left, &bottom, &right) != 4) {
            continue;
        }
        windows.push_back({line.substr(0, open), QRect(QPoint(left, top), QPoint(right - 1, bottom - 1))});
    }
    return windows;
}

// Adds to the home's calendar with velcore-cal, as from a terminal.
void AddEvent(const Home& home, std::vector<std::string> words) {
    words.insert(words.begin(), {VELCORE_CAL, CalendarFile(home), "add"});
    const ProgramRun run = vel::test::RunProgram(
        words, {.environment = {}, .folder = {}, .outPath = home.File("cal.out"),
                .errPath = home.File("cal.err")});
    ASSERT_EQ(run.status, 0) << run.err;
}

class DesktopFit : public testing::TestWithParam<Screen> {
protected:
    DesktopFit() { home.SetScreen(GetParam().name); }
    Home home;
};

TEST_P(DesktopFit, TheFirstStartFillsTheScreenAndAToolOpensBesideTheMonth) {
    const ProgramRun run = home.RunScript("first.vel", R"(launch Calendar 1
launch Calendar 4
screenshot main first-start.png
print windows
)");
    EXPECT_RAN(run);
    const QImage main(QString::fromStdString(home.File("first-start.png")));
    ASSERT_FALSE(main.isNull());
    EXPECT_NEAR(main.width(), GetParam().width * 0.8, 2);
    EXPECT_NEAR(main.height(), GetParam().height * 0.8, 2);

    const std::vector<ShownWindow> windows = Windows(run.out);
    ASSERT_EQ(windows.size(), 2u) << run.out;
    const QRect mini = windows[0].frame;
    const QRect month = windows[1].frame;
    EXPECT_EQ(windows[1].name, "Month: December 2026");
    // Most of the main window, and all of both on it; the mini-month beside the month.
    EXPECT_GT(month.width(), main.width() * 3 / 4);
    EXPECT_GT(month.height(), main.height() * 2 / 3);
    const QRect desk(0, 0, main.width(), main.height());
    EXPECT_TRUE(desk.contains(month)) << run.out;
    EXPECT_TRUE(desk.contains(mini)) << run.out;
    EXPECT_FALSE(mini.intersects(month)) << run.out;
}

TEST_P(DesktopFit, TheMonthReadsFourEventsADayAndABusyDayMarksTheRest) {
    EXPECT_RAN(home.RunScript("first.vel", "launch Calendar 1\n"));
    for (const char* day : {"2026-12-14", "2026-12-15", "2026-12-16", "2026-12-17", "2026-12-18"}) {
        AddEvent(home, {"Call Mum", day});
        AddEvent(home, {"Dentist", day, "9:30", "10:30"});
        AddEvent(home, {"Gym", day, "10:00"});
        AddEvent(home, {"Lunch", day, "12:00", "13:00"});
    }
    for (int hour = 8; hour < 20; ++hour) {
        AddEvent(home, {"Meeting", "2026-12-22", std::to_string(hour) + ":00"});
    }
    const ProgramRun run = home.RunScript("busy.vel", R"(launch Calendar 1
screenshot window @front busy-month.png
echo --month--
print text @front
)");
    EXPECT_RAN(run);
    const std::string month = Between(run.out, "--month--", "");
    // Each line whole, not "9:30a...".
    for (const char* line : {"Call Mum", "9:30am Dentist", "10:00am Gym", "12:00pm Lunch"}) {
        EXPECT_EQ(CountLines(month, line), 5) << line << "\n" << month;
    }
    // The busy day lists what its cell holds and says how many more there are.
    const int shown = CountLines(month, "8:00am Meeting") + CountLines(month, "9:00am Meeting") +
                      CountLines(month, "10:00am Meeting") + CountLines(month, "11:00am Meeting") +
                      CountLines(month, "12:00pm Meeting") + CountLines(month, "1:00pm Meeting") +
                      CountLines(month, "2:00pm Meeting") + CountLines(month, "3:00pm Meeting");
    ASSERT_GT(shown, 0) << month;
    char mark[32];
    std::snprintf(mark, sizeof mark, "+%d more", 12 - shown);
    const std::string more = mark;
    EXPECT_EQ(CountLines(month, more), 1) << month;

    // The mark opens the day, where every meeting has its line.
    const ProgramRun opened = home.RunScript("more.vel", "launch Calendar 1\nclick @front on \"" +
                                                             more + "\"\nexpect window \"Day: 12/22/2026\"\n"
                                                             "echo --day--\nprint text @front\n");
    EXPECT_RAN(opened);
    const std::string day = Between(opened.out, "--day--", "");
    EXPECT_EQ(CountLines(day, "7:00pm Meeting"), 1) << day;
}

TEST_P(DesktopFit, TypingIntoABusyDayBelowItsLinesMakesANewEvent) {
    const ProgramRun first = home.RunScript("first.vel", "launch Calendar 1\nprint windows\n");
    EXPECT_RAN(first);
    const std::vector<ShownWindow> windows = Windows(first.out);
    ASSERT_EQ(windows.size(), 1u) << first.out;
    // The grid lies below the header (32) and the weekday names (19): five rows of
    // seven for December 2026, whose 25th is row 3, column 5. The click goes into the
    // lower half of that cell, below Christmas, its only line.
    const QRect month = windows[0].frame;
    const int row = (month.height() - 51) / 5;
    const int x = month.width() / 7 * 5 + month.width() / 14;
    const int y = 51 + row * 3 + row * 2 / 3;
    const ProgramRun run = home.RunScript(
        "dinner.vel", "launch Calendar 1\nclick @front " + std::to_string(x) + " " +
                          std::to_string(y) + "\ntype \"18:00 Family dinner\"\nkey Return\n");
    EXPECT_RAN(run);
    const std::vector<std::string> lines = LinesOn(home, Date("2026-12-25"));
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Christmas"), lines.end()) << lines.size();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "6:00pm-7:00pm Family dinner"), lines.end())
        << lines.size();
}

TEST_P(DesktopFit, TwoCalendarsAreToldApartAndTileKeepsTheirWindowsOnTheScreen) {
    const ProgramRun run = home.RunScript("two.vel", "launch Calendar 1\nanswer path \"" +
                                                         home.File("data/velcore/Work.CL") + R"("
menu File "New..."
expect window "Work.CL — Month"
expect menu Window "Month: December 2026 — MyCal.CL" unchecked
expect menu Window "Month: December 2026 — Work.CL" checked
screenshot menu Window window-menu.png
menu Window Tile
screenshot main tiled.png
print windows
)");
    EXPECT_RAN(run);
    const QImage main(QString::fromStdString(home.File("tiled.png")));
    ASSERT_FALSE(main.isNull());
    const std::vector<ShownWindow> windows = Windows(run.out);
    ASSERT_EQ(windows.size(), 2u) << run.out;
    const QRect desk(0, 0, main.width(), main.height());
    for (size_t i = 0; i < windows.size(); ++i) {
        EXPECT_TRUE(desk.contains(windows[i].frame)) << windows[i].name;
        for (size_t j = 0; j < i; ++j) {
            EXPECT_FALSE(windows[i].frame.intersects(windows[j].frame))
                << windows[i].name << " and " << windows[j].name;
        }
    }
}

TEST_P(DesktopFit, KeysMoveThroughTheDatesAndCtrlWClosesTheWindow) {
    const ProgramRun run = home.RunScript("keys.vel", R"(launch Calendar 1
key Right
key Down
type "Dentist"
key Return
key PageDown
expect window "Month: January 2027"
key Home
expect window "Month: December 2026"
key Left
type "Yesterday"
key Return
launch Calendar 2
key Ctrl+W
expect no window "Week: 12/14/2026"
expect window "Month: December 2026"
)");
    EXPECT_RAN(run);
    const std::vector<std::string> monday = LinesOn(home, Date("2026-12-28"));
    EXPECT_NE(std::find(monday.begin(), monday.end(), "Dentist"), monday.end());
    EXPECT_EQ(LinesOn(home, Date("2026-12-19")), std::vector<std::string>{"Yesterday"});
}

INSTANTIATE_TEST_SUITE_P(Screens, DesktopFit,
                         testing::Values(Screen{"1280x800", 1280, 800}, Screen{"1920x1080", 1920, 1080}),
                         [](const testing::TestParamInfo<Screen>& info) {
                             return "Screen" + std::to_string(info.param.width);
                         });

}  // namespace
}  // namespace vel::e2e
