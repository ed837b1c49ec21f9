// A day scripted with the command-line programs alone, each step looked at in the
// desktop afterwards: the calendar's series, a moved occurrence, a series cut short,
// a banner and an alarm that the notifier rings, a card edited and a to-do item
// completed.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "RunProgram.h"
#include "TempDir.h"
#include "VelcoreRun.h"
#include "velcore/Clock.h"
#include "velcore/DateParts.h"
#include "velcore/TimeValue.h"

namespace vel::e2e {
namespace {

class ScriptedDayE2eTest : public testing::Test {
protected:
    void TearDown() override {
        // The notifier velcore-cal started ends with the test.
        const std::string log = Log();
        for (size_t at = log.find("started process "); at != std::string::npos;
             at = log.find("started process ", at + 1)) {
            ::kill(std::atoi(log.c_str() + at + 16), SIGTERM);
        }
    }
    std::vector<std::string> Environment(const std::string& now) const {
        return {"HOME=" + home_.Path(),
                "XDG_DATA_HOME=" + home_.Path() + "/data",
                "XDG_CONFIG_HOME=" + home_.Path() + "/config",
                "XDG_RUNTIME_DIR=" + home_.Path() + "/run",
                "TZ=America/New_York",
                "VELCORE_NOW=" + now,
                // The suite's notifier beside velcore-cal, headless and quiet.
                "VELCORE_NOTIFIER=NOTIFY.EXE --headless --no-sound --no-desktop-notification "
                "--exit-after 60",
                "QT_QPA_PLATFORM=offscreen"};
    }
    // One of the programs on the home's default file of its kind; the clock pinned
    // unless now is empty.
    test::ProgramRun Tool(const char* program, const std::string& file,
                          std::vector<std::string> args,
                          const std::string& now = "2026-12-20T09:00:00") const {
        args.insert(args.begin(), home_.File("data/velcore/" + file));
        args.insert(args.begin(), program);
        return test::RunProgram(args, {.environment = Environment(now),
                                       .folder = home_.Path(),
                                       .outPath = home_.File("tool.out"),
                                       .errPath = home_.File("tool.err")});
    }
    test::ProgramRun Cal(std::vector<std::string> args, const std::string& now = "2026-12-20T09:00:00") const {
        return Tool(VELCORE_CAL, "MyCal.CL", std::move(args), now);
    }
    std::string Log() const {
        return test::ReadFileBytes(home_.File("data/velcore/notifier/notify.log"));
    }
    // What the day window shows on date (its text), velcore's clock pinned that morning.
    std::string DayShown(const std::string& date) {
        home_.SetNow(date + "T08:00:00");
        const ProgramRun run = home_.RunScript("day.vel", "launch Calendar 3\nprint text @front\nquit\n");
        EXPECT_EQ(run.status, 0) << run.err;
        return run.out;
    }
    static std::string Id(const test::ProgramRun& run) {
        EXPECT_EQ(run.status, 0) << run.err;
        return run.out.substr(0, run.out.find('\n'));
    }

    Home home_;
};

#define EXPECT_DONE(run)                                        \
    do {                                                        \
        const test::ProgramRun ran = (run);                     \
        EXPECT_EQ(ran.status, 0) << ran.out << "\n" << ran.err; \
    } while (0)

bool Shows(const std::string& shown, const std::string& text) {
    return shown.find(text) != std::string::npos;
}

// Whether a line of the log holds both parts.
bool Logged(const std::string& log, const std::string& first, const std::string& second) {
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) {
        if (Shows(line, first) && Shows(line, second)) {
            return true;
        }
    }
    return false;
}

TEST_F(ScriptedDayE2eTest, TheCommandLineRunsADayAndTheDesktopShowsEachStep) {
    // The user's first start makes the default files; the programs work on them.
    EXPECT_FALSE(Shows(DayShown("2026-12-20"), "Standup"));

    // A weekly series on Mondays from December 7.
    const std::string standup =
        Id(Cal({"add", "Standup", "2026-12-07", "9:00", "9:30", "--repeat", "every DAY"}));
    EXPECT_TRUE(Shows(DayShown("2026-12-14"), "Standup"));
    EXPECT_TRUE(Shows(DayShown("2026-12-28"), "Standup"));

    // Its occurrence of the 14th goes to the 15th.
    EXPECT_DONE(Cal({"move", standup, "--to", "2026-12-15", "--date", "2026-12-14"}));
    EXPECT_FALSE(Shows(DayShown("2026-12-14"), "Standup"));
    EXPECT_TRUE(Shows(DayShown("2026-12-15"), "Standup"));

    // The series ends before the 21st.
    EXPECT_DONE(Cal({"delete", standup, "--date", "2026-12-21", "--future"}));
    EXPECT_FALSE(Shows(DayShown("2026-12-21"), "Standup"));
    EXPECT_FALSE(Shows(DayShown("2026-12-28"), "Standup"));
    EXPECT_TRUE(Shows(DayShown("2026-12-07"), "Standup"));

    // A banner over the holidays.
    Id(Cal({"add", "Holidays", "2026-12-24", "--banner", "--until", "2026-12-27"}));
    EXPECT_TRUE(Shows(DayShown("2026-12-26"), "Holidays"));
    EXPECT_FALSE(Shows(DayShown("2026-12-28"), "Holidays"));

    // A card's last name set afterwards; the list shows it.
    const std::string card = Id(Tool(VELCORE_NAMES, "MyNames.NM", {"add", "First Name=Ann"}));
    EXPECT_DONE(Tool(VELCORE_NAMES, "MyNames.NM", {"edit", card, "Last Name=Lee"}));
    home_.SetNow("2026-12-20T09:00:00");
    const ProgramRun names = home_.RunScript(
        "names.vel", "launch Names 1\nexpect text @front Lee\nexpect text @front \"1 item in list\"\nquit\n");
    EXPECT_EQ(names.status, 0) << names.out << names.err;

    // A to-do item completed; the desktop's Archive Now takes it, as it takes only
    // completed items.
    const std::string item = Id(Tool(VELCORE_TODO, "MyToDo.TD", {"add", "Buy milk"}));
    EXPECT_DONE(Tool(VELCORE_TODO, "MyToDo.TD", {"edit", item, "--status", "completed"}));
    const ProgramRun todo = home_.RunScript("todo.vel",
                                            "launch TASKLIST 1\nmenu To-Do \"Archive Now\"\nquit\n");
    EXPECT_EQ(todo.status, 0) << todo.out << todo.err;
    const test::ProgramRun archive = Tool(VELCORE_TODO, "MyToDo.TD", {"show", item});
    EXPECT_NE(archive.out.find("list: archive\n"), std::string::npos) << archive.out;
    EXPECT_NE(archive.out.find("status: completed\n"), std::string::npos) << archive.out;

    // An alarm on the system's clock: an event at the next whole minute with a lead
    // that has passed already, so that the notifier velcore-cal starts rings it at once.
    SetTimeZone("America/New_York");
    const TimeValue start = (GetNowSeconds() + 90) / 60 * 60;
    DateParts parts;
    SecondsToDateParts(start, parts);
    char date[32];
    char time[32];
    std::snprintf(date, sizeof date, "%04d-%02d-%02d", int(parts.year), int(parts.month) + 1,
                  int(parts.day));
    std::snprintf(time, sizeof time, "%02d:%02d", int(parts.hour), int(parts.minute));
    const test::ProgramRun alarmed = Cal({"add", "Call Bob", date, time, "--alarm", "5"}, "");
    const std::string call = Id(alarmed);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (!Logged(Log(), "rang", "\"Call Bob\"") && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    const std::string log = Log();
    EXPECT_TRUE(Logged(log, "rang", "id " + call + " \"Call Bob\"")) << alarmed.err << log;
    // The notifier keeps answering the desktop: velcore-cal registered no window of its own.
    EXPECT_EQ(log.find("received 1002"), std::string::npos) << log;
    const test::ProgramRun shown = Cal({"show", call, "--format", "json"}, "");
    EXPECT_NE(shown.out.find("\"alarm\":true"), std::string::npos) << shown.out;
    EXPECT_TRUE(Shows(DayShown(date), "Call Bob"));

    // An event deleted from the command line takes its alarm with it, as the desktop's
    // delete does: the notifier withdraws it and never rings it.
    char nextYear[32];
    std::snprintf(nextYear, sizeof nextYear, "%04d-%02d-%02d", int(parts.year) + 1,
                  int(parts.month) + 1, std::min(int(parts.day), 28));
    const std::string later = Id(Cal({"add", "Dentist", nextYear, "9:00", "--alarm", "30"}, ""));
    EXPECT_TRUE(Logged(Log(), "scheduled", "id " + later)) << Log();
    const test::ProgramRun deleted = Cal({"delete", later}, "");
    EXPECT_EQ(deleted.status, 0) << deleted.err;
    const std::string afterDelete = Log();
    EXPECT_TRUE(Logged(afterDelete, "withdrawn", "id " + later)) << afterDelete;
    EXPECT_FALSE(Logged(afterDelete, "withdrawn", "no alarm of it was scheduled")) << afterDelete;
}

}  // namespace
}  // namespace vel::e2e
