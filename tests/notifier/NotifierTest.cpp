/*
 * Runs the notifier program as a separate process and judges it by its log file, its answers to
 * messages and what it sends back. The fixture builds a temporary root with a calendar file and a
 * message folder, and Start() launches the program with an environment that points into that root,
 * then looks up its window. Tests hand alarm records to that window, with Set() to post or Send()
 * to wait for an answer, and poll the log because the other process works at its own pace. The
 * pinned clock and the folder are read when the process is launched, so they must be set before
 * Start(), and notify_ is usable after it. The log and the schedule stay in the root across
 * restarts within a test, which the restart tests build on.
 */
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "AlarmFixtures.h"
#include "PeerProcess.h"
#include "PollUntil.h"
#include "TempDir.h"
#include "velcore/AlarmRecord.h"
#include "velcore/ByteOrder.h"
#include "velcore/Clock.h"
#include "velcore/DateParts.h"
#include "velcore/DateText.h"
#include "velcore/Diagnostics.h"
#include "velcore/HostDatabaseFile.h"
#include "velcore/Messaging.h"
#include "velcore/runtime/HostEnvironment.h"
#include "velcore/runtime/MessageLayer.h"

namespace vel {
namespace {

namespace fs = std::filesystem;
using Exceptions = std::vector<AlarmRecord::Exception>;

// The notifier's log writes times this way.
std::string Stamp(TimeValue t) {
    DateParts parts;
    SecondsToDateParts(t, parts);
    char text[64];
    // DateParts counts months from zero, so December is 11 there and 12 in the text. The fixed
    // width of 19 characters for a four-digit year makes text order equal time order, which lets
    // tests compare stamps with >= and <=.
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", int(parts.year),
                  int(parts.month) + 1, int(parts.day), int(parts.hour), int(parts.minute),
                  int(parts.second));
    return text;
}

// A path as the log writes it, for paths without characters to escape.
std::string Quoted(const std::string& path) {
    return "\"" + path + "\"";
}

// Whether the other end closes the connection within waitMs.
bool ClosedWithin(int fd, int waitMs) {
    pollfd state{fd, POLLIN, 0};
    char byte;
    // poll() also reports a peer that sent data, so the read decides: waiting bytes give a
    // positive count and an end of stream gives 0. MSG_DONTWAIT keeps the read from blocking
    // beyond waitMs.
    return ::poll(&state, 1, waitMs) > 0 && ::recv(fd, &byte, 1, MSG_DONTWAIT) == 0;
}

// The array of five takes a literal of exactly four letters plus its terminator; another length
// does not compile. A failed ASSERT leaves this function, not the test that called it.
void MakeStore(const std::string& path, const char (&kind)[5]) {
    HostDatabaseFile store(path, MakeKindCode(kind));
    ASSERT_EQ(store.StoreCreate(), 0) << path;
}

class NotifierTest : public testing::Test {
protected:
    void SetUp() override {
        messages_.emplace();
        // The same place as the XDG_RUNTIME_DIR given in Environment(), plus "/velcore/". The
        // trailing slash matters to RawConnect() less than to the restart test, which looks for
        // this exact text in the log.
        UseFolder(root_.Path() + "/run/velcore/");
        calendar_ = root_.File("MyCal.CL");
        MakeStore(calendar_, "VCAL");
        // Must agree with the XDG_DATA_HOME in Environment(): the notifier writes below
        // "velcore/notifier" in that folder.
        logPath_ = root_.Path() + "/data/velcore/notifier/notify.log";
    }
    void TearDown() override {
        // The window handlers hold a pointer to the fixture, so the windows go while the fixture
        // and its message layer still exist.
        for (const WindowHandle window : own_) {
            DestroyWindow(window);
        }
    }

    // Keeps both sides together: this process uses the folder at once, and a notifier launched
    // later gets the same one through Environment().
    void UseFolder(const std::string& folder) {
        folder_ = folder;
        SetMessageFolder(folder_);
    }

    std::vector<std::string> Environment() const {
        std::vector<std::string> environment = {
            "XDG_DATA_HOME=" + root_.Path() + "/data", "XDG_RUNTIME_DIR=" + root_.Path() + "/run",
            "VELCORE_MESSAGE_DIR=" + folder_, "QT_QPA_PLATFORM=offscreen"};
        // Without a pinned time the variable is left out altogether, so the notifier runs on the
        // system's clock.
        if (!now_.empty()) {
            environment.push_back("VELCORE_NOW=" + now_);
        }
        return environment;
    }

    // Runs the notifier and waits until it listens.
    std::unique_ptr<test::PeerProcess> Start(std::vector<std::string> arguments = {"--headless"}) {
        // The caller's list replaces the default one, so a test that passes arguments without
        // "--headless" gets a notifier with a window.
        arguments.push_back("--exit-after");
        arguments.push_back("60");  // should the test fail to stop it
        auto notifier =
            std::make_unique<test::PeerProcess>(VEL_NOTIFIER_PROGRAM, arguments, Environment());
        // The process id tells this start from earlier ones in the same log, which a restart
        // continues. The window is looked up after that line appears. These checks are EXPECT
        // because ASSERT cannot be used in a function that returns a value.
        EXPECT_TRUE(WaitForLog("started process " + std::to_string(notifier->Pid())));
        notify_ = FindWindow("NOTIFY");
        EXPECT_NE(notify_, 0);
        return notifier;
    }

    std::string Log() const { return test::ReadFileBytes(logPath_); }

    // Searches the whole log from its beginning, so text left by an earlier process in the same
    // test matches too; add an id or a process number where that matters. The log is read before
    // the deadline is checked, so even a wait of 0 looks once.
    bool WaitForLog(const std::string& text, int waitMs = 4000) const {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
        while (Log().find(text) == std::string::npos) {
            if (std::chrono::steady_clock::now() > deadline) {
                ADD_FAILURE() << "the log never said: " << text << "\n" << Log();
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    }

    // Both texts must stand in the same line, in either order. WaitForLog() could not tell that
    // apart from two events that happen to contain one each.
    bool HasLineWith(const std::string& first, const std::string& second) const {
        const std::string log = Log();
        for (size_t begin = 0; begin < log.size();) {
            const size_t end = log.find('\n', begin);
            // For a last line without a newline, end is npos; end - begin is then larger than what
            // is left, and substr() stops at the end of the log.
            const std::string line = log.substr(begin, end - begin);
            if (line.find(first) != std::string::npos && line.find(second) != std::string::npos) {
                return true;
            }
            begin = end == std::string::npos ? log.size() : end + 1;
        }
        return false;
    }

    // The notifier writes what it did after a ring on lines of their own, a moment later.
    bool WaitForLineWith(const std::string& first, const std::string& second,
                         int waitMs = 4000) const {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
        while (!HasLineWith(first, second)) {
            if (std::chrono::steady_clock::now() > deadline) {
                ADD_FAILURE() << "no line said: " << first << " ... " << second << "\n" << Log();
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    }

    // Gives the first line that contains the text, without its newline, or an empty string when
    // there is none. After a restart that may be a line of the earlier process.
    std::string LineWith(const std::string& text) const {
        const std::string log = Log();
        const size_t at = log.find(text);
        if (at == std::string::npos) {
            return {};
        }
        // Searching backwards finds the newline that ends the previous line. On the first line
        // there is none, and the line starts at 0.
        const size_t begin = log.rfind('\n', at);
        const size_t start = begin == std::string::npos ? 0 : begin + 1;
        return log.substr(start, log.find('\n', at) - start);
    }

    // The event lies lead seconds after the alarm, and the time text and start of day describe the
    // event. An alarm for 09:00:00 with the default lead of 300 belongs to an event at 09:05, so
    // startOfDay is 32700.
    AlarmRecord OneTime(RecordId id, const std::string& text, TimeValue ringAt,
                        TimeValue lead = 300) const {
        AlarmRecord record;
        record.kind = 1000;
        record.alarmTime = ringAt;
        record.recordId = id;
        record.path = calendar_;
        record.text = text;
        record.timeText = FormatTime(ringAt + lead);
        record.startOfDay = (ringAt + lead) % kSecondsPerDay;
        record.lead = lead;
        return record;
    }

    // A daily or weekly series whose occurrence starting at start has its alarm lead
    // seconds before.
    AlarmRecord Series(RecordId id, int16_t type, TimeValue start, TimeValue lead,
                       TimeValue lastDate = kNoLimit) const {
        // OneTime() adds the lead back to the time it is given, so passing start - lead makes the
        // event fall on start again. A start at 09:25 with a lead of 300 rings at 09:20.
        AlarmRecord record = OneTime(id, "Series " + std::to_string(id), start - lead, lead);
        record.kind = 1002;
        record.recurrenceType = type;
        // The first date is the midnight of the day of the first occurrence; the time within that
        // day is in startOfDay, set by OneTime().
        record.firstDate = Midnight(start);
        record.lastDate = lastDate;
        return record;
    }

    // True means that the message was posted, not that the alarm was accepted: the malformed
    // commands further down are posted successfully and then refused. Use Send() or the log to
    // learn the outcome.
    bool Set(const AlarmRecord& record, const Exceptions& exceptions = {}) {
        return PostMessage(notify_, record.ToMessage(AlarmRecord::kSetAlarm, exceptions));
    }

    // A connection to the notifier's window made by hand, for peers that do not follow
    // the rules; -1 when it cannot be made.
    int RawConnect() const {
        std::string socket;
        // The socket's name starts with the window class and has a part that is not known
        // beforehand, so the folder is searched. The ".title" entry beside it shares the prefix
        // and has to be skipped.
        for (const auto& entry : fs::directory_iterator(folder_)) {
            const std::string name = entry.path().filename().string();
            if (name.rfind("NOTIFY.", 0) == 0 && name.find(".title") == std::string::npos) {
                socket = entry.path().string();
            }
        }
        // SOCK_SEQPACKET keeps packet boundaries, so eight bytes arrive as one short packet, and a
        // packet of no bytes can be sent at all.
        const int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // Copies at most one byte less than the field holds; the address was zeroed, so the path
        // stays terminated.
        std::strncpy(address.sun_path, socket.c_str(), sizeof address.sun_path - 1);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            ::close(fd);
            return -1;
        }
        return fd;
    }

    std::vector<std::string> LogLines() const {
        std::vector<std::string> lines;
        const std::string log = Log();
        for (size_t begin = 0; begin < log.size();) {
            // The missing newline of a last line is turned into the log's size, which puts begin
            // past the end and stops the loop. "a\nb\n" and "a\nb" both give two lines.
            const size_t end = std::min(log.find('\n', begin), log.size());
            lines.push_back(log.substr(begin, end - begin));
            begin = end + 1;
        }
        return lines;
    }

    // Waits for the notifier's answer, one of the codes in AlarmRecord such as kTaken or
    // kRefusedFull. An empty result equals none of those codes, so a comparison with an expected
    // code fails on it.
    std::optional<int32_t> Send(const AlarmRecord& record,
                                uint16_t command = AlarmRecord::kSetAlarm,
                                const Exceptions& exceptions = {}, int timeoutMs = kSendTimeoutMs) {
        return SendMessage(notify_, record.ToMessage(command, exceptions), timeoutMs);
    }

    // A window of this program under the host's class, keeping what it gets.
    WindowHandle HostWindow() {
        // Messages are moved into received_ in the order they come. Tests wait for them with
        // PollMessagesUntil(), and a test that starts the notifier again clears the list first.
        const WindowHandle window = RegisterWindowClass("VELCORE", "", [this](WindowMessage& m) {
            received_.push_back(std::move(m));
            return 1;
        });
        own_.push_back(window);
        return window;
    }

    test::TempDir root_;
    // This program's message layer; a test that makes a host uses the host's instead.
    std::optional<MessageLayer> messages_;
    std::string now_;  // the notifier's clock: the system's unless pinned
    std::string folder_;
    std::string calendar_;
    std::string logPath_;
    // Zero until a notifier has been found. Start() overwrites it, so after a restart messages go
    // to the new process.
    WindowHandle notify_ = 0;
    // Windows made by HostWindow(), destroyed in TearDown().
    std::vector<WindowHandle> own_;
    std::vector<WindowMessage> received_;
};

TEST_F(NotifierTest, AnAlarmRingsAtItsTime) {
    auto notifier = Start({});  // with its window, on the offscreen platform
    EXPECT_EQ(SendMessage(notify_, AlarmRecord::kNotifierStarted, 0), std::optional<int32_t>(1));
    // Two seconds leave room to see the alarm logged as scheduled before it rings.
    const TimeValue ringAt = GetNowSeconds() + 2;
    ASSERT_TRUE(Set(OneTime(1, "Dentist", ringAt)));
    // The log names commands by number: kNotifierStarted appears as 500 and kSetAlarm as 1000,
    // followed by the process that sent them.
    const std::string from = "from process " + std::to_string(::getpid());
    ASSERT_TRUE(WaitForLog("received 500 " + from));
    ASSERT_TRUE(WaitForLog("received 1000 " + from + ": id 1 \"Dentist\""));
    ASSERT_TRUE(WaitForLog("scheduled id 1 \"Dentist\""));
    EXPECT_NE(LineWith("scheduled id 1").find("to ring at " + Stamp(ringAt)), std::string::npos);

    ASSERT_TRUE(WaitForLog("rang id 1 \"Dentist\"", 5000));
    const std::string rang = LineWith("rang id 1");
    // The first 19 characters of a line are its timestamp. The alarm must not ring early and may
    // be up to two seconds late.
    const std::string when = rang.substr(0, 19);
    EXPECT_GE(when, Stamp(ringAt)) << rang;
    EXPECT_LE(when, Stamp(ringAt + 2)) << rang;
    EXPECT_NE(rang.find(" in " + Quoted(calendar_) + " (window, "), std::string::npos) << rang;
    // Stopped while its window still rings, it ends cleanly.
    notifier->Kill(SIGTERM);
    EXPECT_EQ(notifier->Wait(), std::optional<int>(0));
}

TEST_F(NotifierTest, APinnedClockRingsWhatIsDueAtItsTimeAndNothingLater) {
    // The same moment is written twice, as text for the notifier and as parts for the test. Month
    // 11 is December, because DateParts counts from zero.
    now_ = "2026-12-20T09:00:00";
    DateParts parts;
    parts.year = 2026;
    parts.month = 11;
    parts.day = 20;
    parts.hour = 9;
    TimeValue pinned = 0;
    ASSERT_TRUE(DatePartsToSeconds(parts, pinned));
    auto notifier = Start();
    // One alarm lies a minute before the pinned time and the other a second after it, so they fall
    // on either side of the decision to ring.
    ASSERT_TRUE(Set(OneTime(40, "Due before nine", pinned - 60)));
    ASSERT_TRUE(Set(OneTime(41, "Due after nine", pinned + 1)));
    ASSERT_TRUE(WaitForLog("rang id 40"));
    EXPECT_EQ(LineWith("rang id 40").substr(0, 20), "2026-12-20 09:00:00 ");
    ASSERT_TRUE(WaitForLog("scheduled id 41 \"Due after nine\""));
    EXPECT_NE(LineWith("scheduled id 41").find("to ring at 2026-12-20 09:00:01"),
              std::string::npos);
    // A pinned clock sets no timer, so only the pass that follows a batch of messages
    // could ring 41. A message sent now waits for the batch after the one that set 41,
    // so its answer comes once that pass is over.
    EXPECT_EQ(SendMessage(notify_, AlarmRecord::kNotifierStarted, 0), std::optional<int32_t>(1));
    // Read once, without a wait, because the answer above shows that the deciding pass is over.
    EXPECT_EQ(Log().find("rang id 41"), std::string::npos) << "the pinned clock stands still";
}

TEST_F(NotifierTest, AnAlarmOutlivesARestartOfTheNotifier) {
    auto first = Start();
    const TimeValue ringAt = GetNowSeconds() + 3;
    ASSERT_TRUE(Set(OneTime(2, "Board meeting", ringAt)));
    ASSERT_TRUE(WaitForLog("scheduled id 2"));
    // SIGKILL gives the process no chance to save at its end, so the alarm survives if it was
    // stored by the time "scheduled" was logged. That is why the wait above comes first.
    first->Kill(SIGKILL);
    ASSERT_TRUE(first->Wait().has_value());

    auto second = Start();
    EXPECT_TRUE(WaitForLog("loaded 1 alarms"));
    // One notifier per user: a third one refuses to start.
    test::PeerProcess third(VEL_NOTIFIER_PROGRAM, {"--headless"}, Environment());
    // Launched directly and not through Start(), which would wait for a start that is not going to
    // happen. Exit code 1 is the refusal.
    EXPECT_EQ(third.Wait(), std::optional<int>(1));
    EXPECT_NE(Log().find("refused to start in " + folder_), std::string::npos);

    ASSERT_TRUE(WaitForLog("rang id 2 \"Board meeting\"", 6000));
    // No upper bound here, as the restart itself may take longer than the time left until the
    // alarm.
    EXPECT_GE(LineWith("rang id 2").substr(0, 19), Stamp(ringAt));
}

TEST_F(NotifierTest, AWithdrawnAlarmDoesNotRing) {
    auto notifier = Start();
    const TimeValue ringAt = GetNowSeconds() + 2;
    ASSERT_TRUE(Set(OneTime(3, "Cancelled lunch", ringAt)));
    ASSERT_TRUE(Set(OneTime(4, "Kept call", ringAt)));
    // The withdrawal carries the alarm time 0, unlike the alarm that was set, so it shows that the
    // time need not match for the alarm to be found.
    AlarmRecord remove = OneTime(3, "Cancelled lunch", 0);
    ASSERT_TRUE(PostMessage(notify_, remove.ToMessage(AlarmRecord::kRemoveAlarm)));
    // The newline at the end belongs to the check: it excludes the longer form with "(no alarm of
    // it was scheduled)", which the second withdrawal below must produce.
    ASSERT_TRUE(WaitForLog("withdrawn id 3 \"Cancelled lunch\" in " + Quoted(calendar_) + "\n"));
    // Alarm 4 is due in the same second as alarm 3. Once it has rung, the absence of alarm 3 means
    // something without a further wait.
    ASSERT_TRUE(WaitForLog("rang id 4 \"Kept call\"", 5000));
    EXPECT_EQ(Log().find("rang id 3"), std::string::npos);
    // Withdrawing what is not there says so.
    ASSERT_TRUE(PostMessage(notify_, remove.ToMessage(AlarmRecord::kRemoveAlarm)));
    EXPECT_TRUE(WaitForLog("withdrawn id 3 \"Cancelled lunch\" in " + Quoted(calendar_) +
                           " (no alarm of it was scheduled)"));
}

TEST_F(NotifierTest, ARepeatingAlarmMovesOnToTheNextOccurrenceOfItsSeries) {
    auto notifier = Start();
    // Occurrences start in five minutes; their alarms, ten minutes ahead, are due now.
    const TimeValue start = GetNowSeconds() + 300;
    // With a start in 300 seconds and a lead of 600, the first alarm was due 300 seconds ago and
    // rings at once.
    const TimeValue lead = 600;
    const TimeValue date = Midnight(start);
    // Series 5 has an exception with the next day in its first field, so it goes on two days
    // later. In series 6 the first field is 0 and the next day is in the second, and the next day
    // still rings. Series 7 ends on the date of its first occurrence, so nothing follows.
    const struct {
        AlarmRecord record;
        Exceptions exceptions;
        std::string then;
    } cases[] = {
        {Series(5, 2, start, lead),
         {{date + kSecondsPerDay, 0}},
         "to ring at " + Stamp(start + 2 * kSecondsPerDay - lead) + " (the next occurrence)"},
        {Series(6, 5, start, lead),
         {{0, date + kSecondsPerDay}},
         "to ring at " + Stamp(start + kSecondsPerDay - lead) + " (the next occurrence)"},
        {Series(7, 2, start, lead, date), {}, "the series has no further occurrence"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(Set(c.record, c.exceptions));
    }
    for (const auto& c : cases) {
        const std::string event =
            "id " + std::to_string(c.record.recordId) + " \"" + c.record.text + "\"";
        SCOPED_TRACE(event);
        ASSERT_TRUE(WaitForLog("rang " + event));
        // The three series log at the same time, so the event and its outcome are looked for in
        // one line.
        EXPECT_TRUE(WaitForLineWith(event, c.then));
    }
}

TEST_F(NotifierTest, DismissAndSnoozeTellTheHostTheAlarmChanged) {
    const TimeValue now = GetNowSeconds();
    // Dismissed in its window, snoozed without one.
    const struct {
        std::vector<std::string> arguments;
        std::string logged;
    } cases[] = {
        {{"--press", "dismiss"}, "dismissed id 8"},
        {{"--headless", "--press", "snooze", "--snooze", "1"}, "snoozed id 8 \"Stand-up\" for "},
    };
    // One window serves both rounds, while each round has a notifier of its own.
    const WindowHandle host = HostWindow();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.logged);
        received_.clear();
        auto notifier = Start(c.arguments);
        // The host's window is made known before the alarm is set: the alarm is due at once, and
        // the button press that follows needs somewhere to report to.
        ASSERT_TRUE(PostMessage(notify_, AlarmRecord::kRegisterHost, host));
        const AlarmRecord alarm = OneTime(8, "Stand-up", now);
        ASSERT_TRUE(Set(alarm));
        ASSERT_TRUE(test::PollMessagesUntil([&] { return !received_.empty(); }, 4000));
        const WindowMessage& changed = received_.front();
        EXPECT_EQ(changed.Command(), AlarmRecord::kAlarmChanged);
        std::string error;
        // The changed alarm comes back in the layout of a set command, so it is read as one.
        const auto back = AlarmRecord::FromMessage(changed, AlarmRecord::Use::kSet, error);
        ASSERT_TRUE(back) << error;
        EXPECT_EQ(back->recordId, 8u);
        // The time is still the original one, also after a snooze; the new ring time shows in the
        // log alone.
        EXPECT_EQ(back->alarmTime, now);
        EXPECT_EQ(back->text, "Stand-up");
        EXPECT_EQ(back->path, calendar_);
        EXPECT_TRUE(WaitForLog(c.logged));
        // 1005 is kAlarmChanged as the log writes it.
        EXPECT_TRUE(WaitForLog("sent 1005 to window"));
        if (c.logged.find("snoozed") != std::string::npos) {
            const std::string line = LineWith("snoozed id 8");
            // Skips the seven characters of " until " to reach the timestamp. A snooze of one
            // minute must end between 60 seconds after the alarm was made and 60 seconds after
            // this check.
            const std::string until = line.substr(line.find(" until ") + 7);
            EXPECT_GE(until, Stamp(now + 60)) << line;
            EXPECT_LE(until, Stamp(GetNowSeconds() + 60)) << line;
        }
        notifier->Kill(SIGTERM);
        EXPECT_EQ(notifier->Wait(), std::optional<int>(0));
        // A fresh log for the next round; otherwise "sent 1005 to window" from this round would
        // satisfy the next one's wait.
        fs::remove(logPath_);
    }
}

TEST_F(NotifierTest, EditBringsTheEventBackToTheCalendarThatStartedTheNotifier) {
    // The host's own folders, and the notifier started the way the calendar starts it.
    ::setenv("XDG_DATA_HOME", (root_.Path() + "/data").c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::unsetenv("VELCORE_MESSAGE_DIR");
    // The host brings a message layer of its own, so this program's goes first.
    messages_.reset();
    HostEnvironment host(HostEnvironment::Options::UnderRoot(root_.Path() + "/host"));
    ASSERT_TRUE(host.Loader().Load(std::string(VEL_FIXTURE_DIR) + "/command_plugin.so").loaded);
    // Takes over the folder the host's layer uses, so that the test looks for the notifier's
    // window where the host launches it.
    UseFolder(MessageFolder());
    // A result of 32 or more counts as started, as with the Windows function of this name.
    ASSERT_GE(WinExec("NOTIFY.EXE --press edit --no-sound --exit-after 60", kShowMinimized), 32);
    // Start() is not used here, so the test looks for the window itself: 300 tries with 10 ms
    // between them, about three seconds.
    for (int i = 0; i < 300 && notify_ == 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        notify_ = FindWindow("NOTIFY");
    }
    ASSERT_NE(notify_, 0);
    EXPECT_EQ(SendMessage(notify_, AlarmRecord::kNotifierStarted, 0), std::optional<int32_t>(1));
    ASSERT_TRUE(PostMessage(notify_, AlarmRecord::kRegisterHost, TheMainWindow()));
    ASSERT_TRUE(Set(OneTime(9, "Private", GetNowSeconds())));

    // Clears out what was reported before the alarm, so that seen gathers what follows.
    TakeDiagnostics();
    std::string seen;
    test::PollMessagesUntil(
        [&] {
            // The host has to be run from inside the wait, or its plugin would not get to handle
            // the message it is waiting for.
            host.RunPending();
            seen += TakeDiagnostics();
            return seen.find("CommandApp got 1004") != std::string::npos;
        },
        5000);
    EXPECT_NE(seen.find("CommandApp got 1004: id 9 \"Private\" " + calendar_), std::string::npos)
        << seen << Log();
    EXPECT_NE(LineWith("rang id 9").find("(window, "), std::string::npos) << Log();
    EXPECT_TRUE(WaitForLog("edit id 9 \"Private\""));
    EXPECT_TRUE(WaitForLog("sent 1004 to window"));

    const std::string started = LineWith("started process ");
    // The host launched this process, so there is no PeerProcess to ask and the id is read from
    // the log. "process " is eight characters long, and atoi() stops at the first character that
    // is no digit.
    const pid_t pid = std::atoi(started.c_str() + started.find("process ") + 8);
    // Has to hold before the kill below: an id of 0 or less would signal a whole group of
    // processes, this one included.
    ASSERT_GT(pid, 0);
    ::kill(pid, SIGTERM);
    EXPECT_TRUE(WaitForLog("stopped by signal 15"));
}

TEST_F(NotifierTest, MalformedCommandsAreRefusedWithTheReasonAndChangeNothing) {
    auto notifier = Start();
    const std::string notes = root_.File("NOTEPAD.NOT");
    // A well-formed record file whose kind is not VCAL, as opposed to the text file below, which
    // is no record file at all.
    MakeStore(notes, "VNOT");
    const std::string text = root_.File("notes.txt");
    test::WriteFileBytes(text, "not a calendar at all");
    // An hour ahead, so nothing rings while the refusals are checked.
    const TimeValue later = GetNowSeconds() + 3600;

    auto withPath = [&](const std::string& path) {
        AlarmRecord record = OneTime(20, "Elsewhere", later);
        record.path = path;
        return record.ToMessage(AlarmRecord::kSetAlarm);
    };
    // Overwrites a whole field with letters and so removes its terminator. In the record the path
    // takes the 80 bytes from offset 10 and the text the 256 bytes from offset 90.
    auto edited = [&](uint16_t command, size_t offset, size_t width) {
        WindowMessage message = OneTime(21, "Damaged", later).ToMessage(command);
        std::memset(message.GlobalLock(1).data() + offset, 'a', width);
        return message;
    };
    WindowMessage shortBlock(AlarmRecord::kSetAlarm, 1);
    // The block exists but holds 100 bytes where a record takes 396. The "no block" case below
    // differs from it: its parameter names block 1 and no such block was added.
    shortBlock.GlobalAlloc(100);
    WindowMessage missingExceptions(AlarmRecord::kSetAlarm, 1);
    {
        AlarmRecord record = Series(22, 2, later, 0);
        // The record promises one exception in block 3, while the message holds the record's own
        // block and no other.
        record.exceptionBlock = 3;
        record.exceptionCount = 1;
        record.Write(
            missingExceptions.GlobalLock(missingExceptions.GlobalAlloc(AlarmRecord::kSize)));
    }
    const struct {
        const char* name;
        WindowMessage message;
        std::string reason;
    } cases[] = {
        {"no block", WindowMessage(AlarmRecord::kSetAlarm, 1), "the parameter names block 1"},
        {"short record", shortBlock, "an alarm record of 100 bytes, not 396"},
        {"path unterminated", edited(AlarmRecord::kSetAlarm, 10, 80), "the path is not"},
        {"text unterminated", edited(AlarmRecord::kSetAlarm, 90, 256), "the text is not"},
        {"remove with path unterminated", edited(AlarmRecord::kRemoveAlarm, 10, 80),
         "the path is not"},
        {"exceptions missing", missingExceptions, "the exception block 3 is not a block"},
        {"notes file", withPath(notes),
         Quoted(notes) + " is a record file of another kind, not a calendar"},
        {"text file", withPath(text),
         Quoted(text) + " is not a calendar file (VCAL): not a record file"},
        {"no file", withPath(root_.File("gone.CL")), "there is no file"},
        {"relative path", withPath("MyCal.CL"), "the path \"MyCal.CL\" is not absolute"},
        {"folder", withPath(root_.Path()), Quoted(root_.Path()) + " is not a plain file"},
        {"unknown command", WindowMessage(1234, 0), "the command is not one of the notifier's"},
        {"host that is no window", WindowMessage(AlarmRecord::kRegisterHost, 0x0F0F),
         "window 0F0F is not running"},
    };
    // Everything is posted before the first wait, so one refused command is followed by more, and
    // a notifier that stopped at one would fail the later cases.
    for (const auto& c : cases) {
        ASSERT_TRUE(PostMessage(notify_, c.message)) << c.name;
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(WaitForLog(std::to_string(c.message.Command()) + " from process " +
                               std::to_string(::getpid()) + ": " + c.reason));
    }

    // A peer that does not speak the protocol is cut off; the notifier goes on.
    const int raw = RawConnect();
    ASSERT_GE(raw, 0);
    ASSERT_EQ(::send(raw, "garbage!", 8, MSG_NOSIGNAL), 8);
    EXPECT_TRUE(WaitForLog("refused window"));
    EXPECT_NE(LineWith("refused window")
                  .find("refused a message from process " + std::to_string(::getpid()) +
                        ": a packet of 8 bytes is shorter than a header"),
              std::string::npos);
    ::close(raw);
    // An empty packet is no message either.
    const int empty = RawConnect();
    // On a packet socket this sends a real packet of length 0, which is different from closing the
    // connection.
    ASSERT_EQ(::send(empty, "", 0, MSG_NOSIGNAL), 0);
    EXPECT_TRUE(WaitForLineWith("refused window", ": an empty packet"));
    EXPECT_TRUE(ClosedWithin(empty, 2000)) << "and its connection is closed";
    ::close(empty);

    ASSERT_TRUE(Set(OneTime(23, "Still taken", later)));
    EXPECT_TRUE(WaitForLog("scheduled id 23"));
    // The refused records have ids 20, 21 and 22, so "scheduled id 2" is a prefix that would find
    // them as well. Both searches give the same position if alarm 23 is the first one scheduled.
    EXPECT_EQ(Log().find("scheduled id 2"), Log().find("scheduled id 23"))
        << "no refused alarm was scheduled";
    EXPECT_TRUE(IsWindow(notify_));
}

TEST_F(NotifierTest, ADamagedScheduleIsKeptAsideAndTheNotifierStartsEmpty) {
    const std::string schedule = root_.Path() + "/data/velcore/notifier/alarms.dat";
    // The notifier has not run yet in this root, so its folder has to be made for the damaged file
    // to be in place at its start.
    fs::create_directories(fs::path(schedule).parent_path());
    test::WriteFileBytes(schedule, "VNTF but not much else");
    auto notifier = Start();
    ASSERT_TRUE(WaitForLog("refused the schedule file " + schedule));
    EXPECT_NE(LineWith("refused the schedule file").find("kept as " + schedule + ".damaged"),
              std::string::npos);
    EXPECT_EQ(test::ReadFileBytes(schedule + ".damaged"), "VNTF but not much else");

    // After the damaged file is set aside, a new schedule must be written and read again, which
    // the restart below shows.
    ASSERT_TRUE(Set(OneTime(30, "Fresh start", GetNowSeconds() + 3600)));
    ASSERT_TRUE(WaitForLog("scheduled id 30"));
    notifier->Kill(SIGTERM);
    ASSERT_TRUE(notifier->Wait().has_value());
    auto again = Start();
    EXPECT_TRUE(WaitForLog("loaded 1 alarms"));
}

TEST_F(NotifierTest, SentMessagesAreAnsweredAndToldToRefuseItRefusesEverySet) {
    auto notifier = Start({"--headless", "--refuse-alarms"});
    EXPECT_NE(LineWith("started process ").find(", refusing every alarm"), std::string::npos);
    const AlarmRecord alarm = OneTime(60, "Refused lunch", GetNowSeconds() + 3600);
    // Well formed and an hour ahead, so the option is the one reason to refuse it.
    EXPECT_EQ(Send(alarm), std::optional<int32_t>(AlarmRecord::kRefusedOnRequest));
    EXPECT_TRUE(WaitForLineWith(
        "refused 1000 from process " + std::to_string(::getpid()) + ": id 60 \"Refused lunch\"",
        "told to refuse every alarm (--refuse-alarms)"));
    // A posted one is refused as well, and withdrawals work.
    ASSERT_TRUE(Set(OneTime(61, "Posted", GetNowSeconds() + 3600)));
    EXPECT_TRUE(WaitForLineWith("refused 1000", "id 61 \"Posted\""));
    // This alarm was not taken, and yet its withdrawal is answered with kTaken.
    EXPECT_EQ(Send(alarm, AlarmRecord::kRemoveAlarm), std::optional<int32_t>(AlarmRecord::kTaken));
    EXPECT_TRUE(WaitForLog("withdrawn id 60"));
    // The alarm time 0 makes this record malformed, and that answer comes before the refusal on
    // request.
    EXPECT_EQ(Send(OneTime(62, "Malformed", 0)),
              std::optional<int32_t>(AlarmRecord::kRefusedMalformed));
    // The spaces around the word keep out "(no alarm of it was scheduled)", which a withdrawal of
    // an unknown alarm writes.
    for (const std::string& line : LogLines()) {
        EXPECT_EQ(line.find(" scheduled "), std::string::npos) << line;
    }
}

TEST_F(NotifierTest, ALineInAPathOrTextStaysInsideTheEventItCameWith) {
    auto notifier = Start();
    const TimeValue now = GetNowSeconds();
    // Has a newline on both sides, so if it were written as it stands, it would form a complete
    // log line of its own.
    const std::string forged = "\n" + Stamp(now) +
                               " rang id 7 \"FORGED\" for Sun 12/20/2026 9:30am in " + calendar_ +
                               " (window)\n";
    // A path that names no file; then a calendar file whose very name holds the line.
    AlarmRecord missing = OneTime(70, "Lunch", now + 3600);
    missing.path = calendar_ + forged;
    EXPECT_EQ(Send(missing), std::optional<int32_t>(AlarmRecord::kRefusedNotCalendar));
    EXPECT_EQ(Send(missing, AlarmRecord::kRemoveAlarm),
              std::optional<int32_t>(AlarmRecord::kRefusedNotCalendar));
    // A file name holds no slash, so no date in the month/day/year form either.
    const std::string forgedName = "\n" + Stamp(now) + " rang id 7 \"FORGED\" (window)\n";
    const std::string odd = root_.File("Cal" + forgedName + ".CL");
    MakeStore(odd, "VCAL");
    AlarmRecord alarm = OneTime(71, "Lunch" + forged, now);
    alarm.path = odd;
    // The time text gets a line break too, as it is another field that comes from the sender.
    alarm.timeText = "9:30\nrang id 7";
    EXPECT_EQ(Send(alarm), std::optional<int32_t>(AlarmRecord::kTaken));
    ASSERT_TRUE(WaitForLog("rang id 71"));
    EXPECT_EQ(Send(alarm, AlarmRecord::kRemoveAlarm), std::optional<int32_t>(AlarmRecord::kTaken));
    ASSERT_TRUE(WaitForLog("withdrawn id 71"));

    // Every line is an event of the notifier's, and each event one line.
    const std::regex event(
        "\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d (started|loaded|received|scheduled|rang|ended|"
        "dismissed|snoozed|edit|sent|unsent|withdrawn|stopped|refused|unsaved) .*");
    // Taken once, after the last expected event, so that the checks and counts below look at the
    // same lines.
    const std::vector<std::string> lines = LogLines();
    for (const std::string& line : lines) {
        EXPECT_TRUE(std::regex_match(line, event)) << line;
        EXPECT_NE(line.rfind(Stamp(now) + " rang id 7 ", 0), 0u) << "a forged line: " << line;
    }
    // Counts lines, not occurrences: a line that holds the text in both its path and its title
    // counts once.
    const auto count = [&](const std::string& text) {
        return std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.find(text) != std::string::npos;
        });
    };
    EXPECT_EQ(count("FORGED"), 6) << Log();  // 2 refused, received, scheduled, rang, withdrawn
    // Position 19 is just behind the timestamp, where the event's own word stands. A " rang "
    // deeper in the line is quoted text and does not count, which leaves the single ring of alarm
    // 71.
    EXPECT_EQ(
        std::count_if(lines.begin(), lines.end(),
                      [](const std::string& line) { return line.compare(19, 6, " rang ") == 0; }),
        1)
        << Log();
    // In the log the newline of the file name is a backslash and an n, and its quotation marks
    // have a backslash before them.
    EXPECT_NE(
        LineWith("rang id 71")
            .find(" in \"" + root_.Path() + "/Cal\\n" + Stamp(now) + " rang id 7 \\\"FORGED\\\""),
        std::string::npos)
        << LineWith("rang id 71");
}

TEST_F(NotifierTest, ACrowdOfIdleConnectionsKeepsNoMessageOut) {
    auto notifier = Start();
    std::vector<int> idle;
    // These connections send nothing; they just take up places at the notifier.
    for (int i = 0; i < 40; ++i) {
        idle.push_back(RawConnect());
        ASSERT_GE(idle.back(), 0) << i;
    }
    EXPECT_EQ(Send(OneTime(80, "Through the crowd", GetNowSeconds() + 3600)),
              std::optional<int32_t>(AlarmRecord::kTaken));
    EXPECT_TRUE(WaitForLog("received 1000 from process " + std::to_string(::getpid()) +
                               ": id 80 \"Through the crowd\"",
                           1000));
    // The first to come, idle the longest, made room.
    EXPECT_TRUE(WaitForLineWith("refused window",
                                "dropped the connection of process " + std::to_string(::getpid())));
    EXPECT_TRUE(ClosedWithin(idle.front(), 2000));
    for (const int fd : idle) {
        ::close(fd);
    }
}

TEST_F(NotifierTest, WhatItTookOutlivesRestartsUpToTheLimitOfItsSchedule) {
    now_ = "2026-12-20T09:00:00";
    DateParts parts;
    parts.year = 2026;
    parts.month = 11;
    parts.day = 20;
    parts.hour = 9;
    TimeValue pinned = 0;
    ASSERT_TRUE(DatePartsToSeconds(parts, pinned));
    // A path of 200 bytes and a text of 300, past their record fields.
    const std::string folder = root_.Path() + "/" + std::string(191 - root_.Path().size(), 'd');
    fs::create_directories(folder);
    const std::string longPath = folder + "/Long.CL";
    ASSERT_EQ(longPath.size(), 200u);
    MakeStore(longPath, "VCAL");
    // 150 + 5 + 145 = 300 bytes, with a different letter on each side so that a cut or mixed-up
    // text shows.
    const std::string longText = std::string(150, 'T') + " and " + std::string(145, 'U');
    // Due at 09:01: still ahead for the first notifier at 09:00 and past for the second at 09:02.
    AlarmRecord pathAlarm = OneTime(90, "Long path", pinned + 60);
    pathAlarm.path = longPath;
    const AlarmRecord textAlarm = OneTime(91, longText, pinned + 60);

    auto first = Start();
    ASSERT_EQ(Send(pathAlarm), std::optional<int32_t>(AlarmRecord::kTaken));
    ASSERT_EQ(Send(textAlarm), std::optional<int32_t>(AlarmRecord::kTaken));
    // Series of as many exceptions as a message holds, until the schedule is full.
    const Exceptions exceptions = test::ManyExceptions(pinned);
    // Starts with the two alarms above, so that it can be compared with the number the next
    // notifier loads.
    size_t taken = 2;
    std::optional<int32_t> answer;
    for (RecordId id = 100; id < 600; ++id) {
        // The first occurrence is at 09:00 the next day and its alarm at 08:50, so no series rings
        // at either pinned time and the count stays whole. The longer timeout allows for the size
        // of these messages.
        answer =
            Send(Series(id, 2, pinned + 86400, 600), AlarmRecord::kSetAlarm, exceptions, 20000);
        if (answer != AlarmRecord::kTaken) {
            break;
        }
        ++taken;
    }
    EXPECT_EQ(answer, std::optional<int32_t>(AlarmRecord::kRefusedFull));
    EXPECT_GT(taken, 200u);
    // 16777216 is 16 << 20, the same limit the file size is checked against below.
    EXPECT_TRUE(WaitForLineWith("refused 1000", "past its limit of 16777216;"));
    // Killed, it has lost nothing it took.
    first->Kill(SIGKILL);
    ASSERT_TRUE(first->Wait().has_value());

    // Read by Environment() at the next Start(), so it has to change before that.
    now_ = "2026-12-20T09:02:00";
    auto second = Start();
    EXPECT_TRUE(WaitForLog("loaded " + std::to_string(taken) + " alarms from ", 10000));
    EXPECT_TRUE(WaitForLineWith("rang id 90 \"Long path\"", " in " + Quoted(longPath) + " ("));
    EXPECT_TRUE(WaitForLog("rang id 91 \"" + longText + "\""));
    second->Kill(SIGTERM);
    ASSERT_EQ(second->Wait(10000), std::optional<int>(0));

    // What the second wrote at its end, whole, the third reads again.
    const std::string schedule = root_.Path() + "/data/velcore/notifier/alarms.dat";
    EXPECT_LE(fs::file_size(schedule), size_t(16 << 20));
    // After an ordinary end the schedule file stands alone, with no journal left to be read along
    // with it.
    EXPECT_FALSE(fs::exists(root_.Path() + "/data/velcore/notifier/alarms.journal"));
    auto third = Start();
    // The two one-time alarms have rung and are gone: if 250 were taken, 248 are loaded. The
    // newline requires the line to end right after the file's name.
    EXPECT_TRUE(WaitForLog(
        "loaded " + std::to_string(taken - 2) + " alarms from " + schedule + "\n", 10000));
}

TEST_F(NotifierTest, AlarmsThatPassedWhileItWasDownAreListedAsMissedAndEditReachesTheCalendar) {
    now_ = "2026-12-20T09:00:00";
    DateParts parts;
    parts.year = 2026;
    parts.month = 11;
    parts.day = 20;
    parts.hour = 9;
    TimeValue nine = 0;
    ASSERT_TRUE(DatePartsToSeconds(parts, nine));
    auto first = Start();
    // The alarms are due at 09:10, 09:20 (a series starting at 09:25 with a lead of five minutes),
    // 09:30 and 12:00. Seen from 10:00, the first three have passed and the fourth is ahead.
    ASSERT_TRUE(Set(OneTime(1, "Dentist", nine + 600)));
    ASSERT_TRUE(Set(Series(2, 2, nine + 1500, 300)));
    ASSERT_TRUE(Set(OneTime(3, "Call Ann", nine + 1800)));
    ASSERT_TRUE(Set(OneTime(4, "Lunch", nine + 3 * 3600)));
    ASSERT_TRUE(WaitForLog("scheduled id 4 \"Lunch\""));
    first->Kill(SIGTERM);
    ASSERT_EQ(first->Wait(), std::optional<int>(0));

    // An hour later, with the calendar running.
    now_ = "2026-12-20T10:00:00";
    // The window exists before the notifier starts, and no kRegisterHost is sent: the notifier has
    // to find the calendar by itself.
    HostWindow();
    auto second =
        Start({"--headless", "--no-sound", "--no-desktop-notification", "--press", "edit"});
    // Three edit requests are expected, one for each missed alarm.
    ASSERT_TRUE(test::PollMessagesUntil([&] { return received_.size() == 3; }, 4000)) << Log();
    std::vector<RecordId> edited;
    for (const WindowMessage& message : received_) {
        EXPECT_EQ(message.Command(), AlarmRecord::kEditEvent);
        std::string error;
        const auto back = AlarmRecord::FromMessage(message, AlarmRecord::Use::kSet, error);
        ASSERT_TRUE(back) << error;
        edited.push_back(back->recordId);
    }
    EXPECT_EQ(edited, (std::vector<RecordId>{1, 2, 3})) << "in the order they were due";
    for (const char* event :
         {"missed id 1 \"Dentist\"", "missed id 2 \"Series 2\"", "missed id 3 \"Call Ann\""}) {
        EXPECT_TRUE(HasLineWith(event, ": it was to ring at ")) << event << "\n" << Log();
    }
    EXPECT_TRUE(HasLineWith("listed 3 missed alarms (no window, no desktop notification", ""));
    // Being missed does not end the series: it goes on to 09:20 the next day, which is nine plus
    // 1200 seconds and one day.
    EXPECT_TRUE(HasLineWith("scheduled id 2 \"Series 2\"",
                            "to ring at " + Stamp(nine + 1200 + kSecondsPerDay)));
    EXPECT_EQ(Log().find("rang "), std::string::npos) << Log();
    // The first notifier already logged alarm 4 as scheduled, so the search begins at the line
    // with which the second one started.
    EXPECT_EQ(Log().find("id 4 \"Lunch\"",
                         Log().find("started process " + std::to_string(second->Pid()))),
              std::string::npos)
        << "the alarm still ahead is neither missed nor rung";
}

}  // namespace
}  // namespace vel
