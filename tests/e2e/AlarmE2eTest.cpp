#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <filesystem>

#include "PeerProcess.h"
#include "RunProgram.h"
#include "TempDir.h"
#include "velcore/Clock.h"
#include "velcore/DateParts.h"
#include "velcore/TimeValue.h"

namespace vel {
namespace {

// The notifier's log writes times this way.
std::string Stamp(TimeValue t) {
    DateParts parts;
    SecondsToDateParts(t, parts);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", int(parts.year),
                  int(parts.month) + 1, int(parts.day), int(parts.hour), int(parts.minute),
                  int(parts.second));
    return text;
}

// The calendar and the notifier as a user has them: the calendar switches an alarm
// on and closes, the notifier is restarted before the alarm's time and rings it, and
// its Edit reaches the calendar running then, which shows the event.
class AlarmE2eTest : public testing::Test {
protected:
    // The notifiers the calendar started end with their test.
    void TearDown() override {
        for (size_t which = 0; StartedProcess(which) > 0; ++which) {
            ::kill(StartedProcess(which), SIGTERM);
        }
    }
    std::vector<std::string> Environment() const {
        return {"HOME=" + home_.Path(),
                "XDG_DATA_HOME=" + home_.Path() + "/data",
                "XDG_CONFIG_HOME=" + home_.Path() + "/config",
                "XDG_RUNTIME_DIR=" + home_.Path() + "/run",
                "VELCORE_MESSAGE_DIR=" + home_.Path() + "/run/velcore/",
                "VELCORE_NOW=",
                "QT_QPA_PLATFORM=offscreen"};
    }
    std::string Log() const {
        return test::ReadFileBytes(home_.Path() + "/data/velcore/notifier/notify.log");
    }
    // The log's lines that hold every one of parts.
    std::vector<std::string> LogLines(const std::vector<std::string>& parts) const {
        std::vector<std::string> found;
        const std::string log = Log();
        for (size_t begin = 0; begin < log.size();) {
            const size_t end = std::min(log.find('\n', begin), log.size());
            const std::string line = log.substr(begin, end - begin);
            bool all = true;
            for (const std::string& part : parts) {
                all = all && line.find(part) != std::string::npos;
            }
            if (all) {
                found.push_back(line);
            }
            begin = end + 1;
        }
        return found;
    }
    bool WaitForLog(const std::vector<std::string>& parts, int waitMs) const {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
        while (LogLines(parts).empty()) {
            if (std::chrono::steady_clock::now() > deadline) {
                ADD_FAILURE() << "the log never said: " << parts.front() << "\n" << Log();
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    }
    // The process id in the log line "started process N".
    int StartedProcess(size_t which) const {
        const std::vector<std::string> started = LogLines({"started process "});
        if (started.size() <= which) {
            return -1;
        }
        const std::string& line = started[which];
        return std::atoi(line.c_str() + line.find("started process ") + 16);
    }

    // The id and ring time of the "alarmed id ID at RINGTIME" line of an alarm_host run.
    struct Alarmed {
        unsigned id = 0;
        unsigned ringAt = 0;
    };
    std::optional<Alarmed> ReadAlarmed(test::PeerProcess& host) const {
        const std::optional<std::string> line = host.ReadLine(15000);
        Alarmed alarmed;
        if (!line ||
            std::sscanf(line->c_str(), "alarmed id %u at %u", &alarmed.id, &alarmed.ringAt) != 2) {
            ADD_FAILURE() << "alarm_host said: " << line.value_or("nothing") << "\n" << Log();
            return std::nullopt;
        }
        return alarmed;
    }

    test::TempDir home_;
};

TEST_F(AlarmE2eTest, AnAlarmSetInTheCalendarRingsAfterANotifierRestartAndEditShowsTheEvent) {
    const std::string calendar = home_.Path() + "/data/velcore/MyCal.CL";

    // The calendar makes the event, switches its alarm on and starts the notifier.
    test::PeerProcess set(ALARM_HOST, {"set", calendar}, Environment());
    const std::optional<std::string> alarmed = set.ReadLine(8000);
    ASSERT_TRUE(alarmed) << Log();
    unsigned id = 0;
    unsigned ringAt = 0;
    ASSERT_EQ(std::sscanf(alarmed->c_str(), "alarmed id %u at %u", &id, &ringAt), 2) << *alarmed;
    ASSERT_EQ(set.Wait(5000), std::optional<int>(0));
    const std::string event = "id " + std::to_string(id) + " \"Dentist\"";
    ASSERT_TRUE(WaitForLog({"received 500"}, 1000));
    ASSERT_TRUE(WaitForLog({"received 1002"}, 1000));
    ASSERT_TRUE(WaitForLog({"received 1000", event, calendar}, 1000));
    ASSERT_TRUE(WaitForLog({"scheduled", event, "to ring at " + Stamp(ringAt)}, 1000));

    // The notifier the calendar started goes before the alarm's time; another comes.
    const int first = StartedProcess(0);
    ASSERT_GT(first, 0);
    ASSERT_EQ(::kill(first, SIGTERM), 0);
    ASSERT_TRUE(WaitForLog({"stopped by signal"}, 3000));
    test::PeerProcess notifier(VEL_NOTIFIER_PROGRAM,
                               {"--headless", "--no-sound", "--no-desktop-notification", "--press",
                                "edit", "--exit-after", "30"},
                               Environment());
    ASSERT_TRUE(WaitForLog({"started process " + std::to_string(notifier.Pid())}, 3000));
    ASSERT_TRUE(WaitForLog({"loaded 1 alarms"}, 1000));

    // The calendar runs again when the alarm rings, and shows the event on Edit.
    test::PeerProcess listen(ALARM_HOST, {"listen", calendar, "15"}, Environment());
    ASSERT_EQ(listen.ReadLine(5000), std::optional<std::string>("listening"));
    ASSERT_TRUE(WaitForLog({"received 1002 from process " + std::to_string(listen.Pid())}, 3000));
    const std::optional<std::string> shown = listen.ReadLine(15000);
    EXPECT_EQ(shown, std::optional<std::string>("shown")) << Log();
    EXPECT_EQ(listen.Wait(5000), std::optional<int>(0));

    const std::vector<std::string> rang = LogLines({"rang", event});
    ASSERT_EQ(rang.size(), 1u) << Log();
    const std::string when = rang[0].substr(0, 19);
    EXPECT_GE(when, Stamp(ringAt)) << rang[0];
    EXPECT_LE(when, Stamp(ringAt + 3)) << rang[0];
    EXPECT_TRUE(WaitForLog({"sent 1004", event}, 1000));
    EXPECT_TRUE(LogLines({"refused"}).empty()) << Log();
}

// A calendar as deep in folders as a path of 200 bytes goes: the notifier gets the
// whole path, rings, and its Edit opens that calendar.
TEST_F(AlarmE2eTest, ACalendarWhosePathIs200BytesLongRingsAndEditOpensIt) {
    std::string folder = home_.Path() + "/data/velcore";
    while (folder.size() + 40 < 200) {
        folder += "/a-folder-of-the-users-own";
    }
    std::filesystem::create_directories(folder);
    std::string calendar = folder + "/";
    calendar += std::string(200 - calendar.size() - 3, 'c') + ".CL";
    ASSERT_EQ(calendar.size(), 200u);

    test::PeerProcess set(ALARM_HOST, {"set", calendar}, Environment());
    const std::optional<Alarmed> alarmed = ReadAlarmed(set);
    ASSERT_TRUE(alarmed);
    ASSERT_EQ(set.Wait(5000), std::optional<int>(0));
    const std::string event = "id " + std::to_string(alarmed->id) + " \"Dentist\"";
    ASSERT_TRUE(WaitForLog({"scheduled", event, calendar}, 1000));

    test::PeerProcess listen(ALARM_HOST, {"listen", calendar, "15"}, Environment());
    ASSERT_EQ(listen.ReadLine(5000), std::optional<std::string>("listening"));
    EXPECT_EQ(listen.ReadLine(15000), std::optional<std::string>("shown")) << Log();
    EXPECT_EQ(LogLines({"rang", event}).size(), 1u) << Log();
    EXPECT_TRUE(LogLines({"refused"}).empty()) << Log();
}

// velcore-cal stores the text typed in Latin-1 with U+FFFD for its bad byte; the
// calendar hands that text over and the notifier rings it.
TEST_F(AlarmE2eTest, AnEventAddedWithInvalidUtf8ThroughTheCommandLineRings) {
    const std::string calendar = home_.Path() + "/data/velcore/Cafe.CL";
    std::filesystem::create_directories(home_.Path() + "/data/velcore");
    // A start on a whole minute, far enough ahead for a lead that rings in seconds.
    const TimeValue start = (GetNowSeconds() + 150) / 60 * 60;
    DateParts parts;
    SecondsToDateParts(start, parts);
    char date[32];
    char time[32];
    std::snprintf(date, sizeof date, "%04d-%02d-%02d", int(parts.year), int(parts.month) + 1,
                  int(parts.day));
    std::snprintf(time, sizeof time, "%02d:%02d", int(parts.hour), int(parts.minute));
    const test::ProgramRun added =
        test::RunProgram(VELCORE_CAL, {calendar, "add", "Caf\xE9 with Ann", date, time}, home_);
    ASSERT_EQ(added.status, 0) << added.err;
    const std::string id = added.out.substr(0, added.out.find('\n'));

    test::PeerProcess alarm(ALARM_HOST, {"alarm", calendar, id, "3"}, Environment());
    ASSERT_TRUE(ReadAlarmed(alarm));
    EXPECT_EQ(alarm.Wait(5000), std::optional<int>(0));
    const std::string event = "id " + id + " \"Caf\xEF\xBF\xBD with Ann\"";
    EXPECT_TRUE(WaitForLog({"rang", event}, 10000));
    EXPECT_TRUE(LogLines({"refused"}).empty()) << Log();
}

// A notifier that refuses: the calendar says why in words and keeps no alarm.
TEST_F(AlarmE2eTest, AnAlarmTheNotifierRefusesIsToldAndNotKept) {
    const std::string calendar = home_.Path() + "/data/velcore/MyCal.CL";
    test::PeerProcess set(ALARM_HOST, {"set", calendar, "Dentist", "--refuse-alarms"},
                          Environment());
    EXPECT_EQ(set.ReadLine(15000), std::optional<std::string>("not alarmed")) << Log();
    EXPECT_EQ(set.ReadLine(1000),
              std::optional<std::string>("message: The alarm of \"Dentist\" was not set: the "
                                         "alarm notifier was told to refuse alarms."));
    EXPECT_EQ(set.Wait(5000), std::optional<int>(1));
    EXPECT_EQ(LogLines({"refused", "Dentist"}).size(), 1u) << Log();
}

}  // namespace
}  // namespace vel
