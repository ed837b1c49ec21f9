// The bell of an event line as the user sees it: the calendar draws it only when the
// notifier has taken the alarm. velcore runs headless on the pinned clock, which
// starts no notifier, so the test starts velcore-notify beside it, once as it is and
// once told to refuse, and compares what the month window shows.
//
// The month window: the cell of row r and column c has its top-left corner at
// (66c, 51 + 55r), the marks of its first line at (5, 10) in it. 20 December 2026 is
// row 3, column 0.
#include <gtest/gtest.h>

#include <signal.h>

#include <QImage>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "CalendarRuns.h"
#include "PeerProcess.h"
#include "TempDir.h"
#include "VelcoreRun.h"
#include "core/CalendarStore.h"
#include "rules/EventAccessor.h"

namespace vel::e2e {
namespace {

// A new event for today at 3 pm with an alarm ten minutes before, chosen in its Event
// Window; closing the window hands the alarm over.
constexpr const char* kScript = R"(launch Calendar 1
size @front 463 326
menu Calendar "New Event"
type "Dentist"
click @front 75 86
type "15:00"
key Tab
click @front 130 136
choose "minutes before"
type "10"
close @front
echo --closed--
screenshot window @front month.png
)";

struct BellRun {
    ProgramRun run;
    QImage month;
    TimeValue alarm = 0;
    TimeValue lead = 0;
};

// Runs the script with a notifier of the home running, started with the extra options.
BellRun RunWithNotifier(const std::vector<std::string>& extra) {
    Home home;
    std::vector<std::string> arguments = {"--headless", "--no-sound", "--no-desktop-notification",
                                          "--exit-after", "30"};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    // The notifier's clock stands with velcore's, so the alarm waits to ring.
    test::PeerProcess notifier(VEL_NOTIFIER_PROGRAM, arguments,
                               {"HOME=" + home.Path(), "XDG_DATA_HOME=" + home.Path() + "/data",
                                "XDG_CONFIG_HOME=" + home.Path() + "/config",
                                "XDG_RUNTIME_DIR=" + home.Path() + "/run",
                                "VELCORE_NOW=2026-12-20T09:00:00", "TZ=America/New_York"});
    const std::string log = home.File("data/velcore/notifier/notify.log");
    const std::string started = "started process " + std::to_string(notifier.Pid());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (test::ReadFileBytes(log).find(started) == std::string::npos &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }

    BellRun result;
    result.run = home.RunScript("bell.vel", kScript);
    result.month = QImage(QString::fromStdString(home.File("month.png")));
    cal::CalendarStore store(CalendarFile(home));
    EXPECT_EQ(store.OpenDatabaseFile(HostDatabaseFile::OpenMode::kReadOnly), 0);
    RecordList all;
    EXPECT_EQ(store.QueryAll(all), 0);
    for (const RecordPtr& record : all) {
        const cal::EventAccessor event(record);
        if (event.GetRecordText() == "Dentist") {
            result.alarm = event.Alarm();
            result.lead = event.AlarmLead();
        }
    }
    notifier.Kill(SIGTERM);
    notifier.Wait(3000);
    return result;
}

TEST(AlarmBell, TheBellShowsOnlyAnAlarmTheNotifierTookAndARefusalIsToldInWords) {
    const BellRun taken = RunWithNotifier({});
    const BellRun refused = RunWithNotifier({"--refuse-alarms"});
    EXPECT_RAN(taken.run);
    EXPECT_RAN(refused.run);

    // The notifier took one alarm: the event keeps its ring time, nothing was said.
    const TimeValue threePm = Date("2026-12-20") + 15 * 3600;
    EXPECT_EQ(taken.lead, 10u * 60);
    EXPECT_EQ(taken.alarm, threePm - 10 * 60) << taken.run.out;
    EXPECT_EQ(Between(taken.run.out, "", "--closed--").find("message:"), std::string::npos)
        << taken.run.out;
    // The other refused it: the event has no alarm, and the user read why.
    EXPECT_EQ(refused.alarm, 0u);
    EXPECT_EQ(refused.lead, 10u * 60);
    EXPECT_EQ(CountLines(refused.run.out,
                         "message: The alarm of \"Dentist\" was not set: the alarm notifier was "
                         "told to refuse alarms."),
              1)
        << refused.run.out;

    // The two month windows differ in the bell of the line on the 20th alone. The
    // screenshot holds the window's frame: its content starts 4 pixels in, under the
    // title bar.
    ASSERT_FALSE(taken.month.isNull());
    ASSERT_EQ(taken.month.size(), refused.month.size());
    const int left = 4;
    const int title = taken.month.height() - 331;
    const QRect bell(left, title + 51 + 3 * 55, 20, 22);
    int inBell = 0;
    QRect elsewhere;
    for (int y = 0; y < taken.month.height(); ++y) {
        for (int x = 0; x < taken.month.width(); ++x) {
            if (taken.month.pixel(x, y) != refused.month.pixel(x, y)) {
                if (bell.contains(x, y)) {
                    ++inBell;
                } else {
                    elsewhere |= QRect(x, y, 1, 1);
                }
            }
        }
    }
    EXPECT_GT(inBell, 10) << "the bell is drawn where the notifier took the alarm";
    EXPECT_TRUE(elsewhere.isEmpty()) << "the pictures differ at " << elsewhere.x() << ","
                                     << elsewhere.y() << " " << elsewhere.width() << "x"
                                     << elsewhere.height();
}

}  // namespace
}  // namespace vel::e2e
