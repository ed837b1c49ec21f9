/*
 * Runs timers, posted commands and the midnight notice against a pinned clock, so that time moves
 * only when a test advances it. Advancing the clock runs nothing by itself; the work happens in
 * RunDue for timers alone, or in the host's RunPending, which also hands out commands, notices a
 * new day and returns when it next wants to wake. The callbacks write to a log or a counter, and
 * the tests compare order and number.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "ViewsFixture.h"
#include "velcore/Clock.h"
#include "velcore/DateParts.h"
#include "velcore/HostCommandQueue.h"
#include "velcore/HostTimer.h"
#include "velcore/runtime/HostTimers.h"

namespace vel::test {
namespace {

constexpr TimeValue kNineOClock = 3880602000;  // 20 December 2026, 09:00

// An application that notes the commands it is handed.
class CommandApp : public HostApp {
public:
    CommandApp(MiniAppInfo& descriptor, std::vector<std::string>& log)
        : HostApp(descriptor), log_(log) {}
    // An entry is the command, a colon and its data as text, so 1099, posted with no data, reads
    // "1099:".
    int16_t HandleCommand(int16_t command, std::span<const uint8_t> data, int32_t*) override {
        log_.push_back(std::to_string(command) + ":" + std::string(data.begin(), data.end()));
        if (command == 1006) {
            PostCommand(1099, {}, this);  // posted while handling: runs on the next run
        }
        return 1;
    }

private:
    std::vector<std::string>& log_;
};

class DayView : public HostView {
public:
    DayView(HostDocument& doc, const ResourceModule* module, int& days)
        : HostView(doc, module, 2000, {}), days_(days) {}
    void DayChanged() override { ++days_; }

private:
    int& days_;
};

class TimersTest : public ViewsTest {
protected:
    void SetUp() override {
        ViewsTest::SetUp();
        // Pinned again before each test, so the due times don't depend on when the tests run.
        PinClock(kNineOClock);
    }
    // Google Test calls this even after a failed assertion, so the pinned clock doesn't reach the
    // next test.
    void TearDown() override {
        UseSystemClock();
        ViewsTest::TearDown();
    }
    std::vector<std::string> log;
};

TEST_F(TimersTest, TimersFireInTheOrderOfTheirTicksAsTheClockAdvances) {
    auto every2 = NewTimer(2000, [&](HostTimer&) { log.push_back("2s"); });
    auto every3 = NewTimer(3000, [&](HostTimer&) { log.push_back("3s"); });
    const uint64_t start = GetMilliseconds();
    EXPECT_EQ(TheTimers().NextDue(), start + 2000);
    AdvanceClock(1);
    EXPECT_EQ(TheTimers().RunDue(), 0);
    // Six seconds have now passed in total. Ticks that were missed are made up one by one in the
    // order they fell due, not merged into one.
    AdvanceClock(5);
    host.RunPending();
    // 2, 3, 4, then 6 twice: the older timer first.
    EXPECT_EQ(log, (std::vector<std::string>{"2s", "3s", "2s", "2s", "3s"}));
    EXPECT_EQ(every2->Ticks(), 3u);
    // The 2-second timer is next at 8000, ahead of the other at 9000.
    EXPECT_EQ(TheTimers().NextDue(), start + 8000);

    // Dropping the handle stops the timer.
    every2.reset();
    AdvanceClock(3);
    TheTimers().RunDue();
    EXPECT_EQ(log.back(), "3s");
    EXPECT_EQ(every3->Ticks(), 3u);
}

TEST_F(TimersTest, ATimerMayStopItselfAndOthersFromItsCallback) {
    // Declared before its timer is made, since the callback needs a variable to reset.
    std::unique_ptr<HostTimer> once;
    std::unique_ptr<HostTimer> other = NewTimer(1000, [&](HostTimer&) { log.push_back("other"); });
    once = NewTimer(1000, [&](HostTimer&) {
        log.push_back("once");
        // This destroys the timer whose callback is running, so nothing may follow that uses it.
        once.reset();
    });
    auto stopper = NewTimer(500, [&](HostTimer&) {
        // False at 500 ms, when the log is empty, and true from the stopper's tick at 1000 ms on.
        // Resetting an empty pointer at later ticks does nothing.
        if (log.size() == 2) {
            other.reset();
        }
    });
    AdvanceClock(3);
    TheTimers().RunDue();
    // At 1000 ms other and once fire (in the order they were made), then the stopper
    // stops other; nothing but the stopper is left for the later ticks.
    EXPECT_EQ(log, (std::vector<std::string>{"other", "once"}));
    EXPECT_EQ(once, nullptr);
    EXPECT_EQ(other, nullptr);
    EXPECT_EQ(TheTimers().Count(), 1u);
}

// The command posted from inside a handler waits for the second run, behind "second", which was
// already queued. The target is a local object, so the queue must be empty before the test ends.
TEST_F(TimersTest, PostedCommandsArriveInOrderAfterTheCurrentOneReturns) {
    MiniAppInfo appDescriptor{};
    appDescriptor.resourceModule = descriptor.resourceModule;
    CommandApp commands(appDescriptor, log);
    auto post = [&](int16_t command, const char* data) {
        PostCommand(command, std::vector<uint8_t>(data, data + std::strlen(data)), &commands);
    };
    post(1006, "first");
    post(1010, "second");
    EXPECT_TRUE(log.empty()) << "nothing runs inside the call that posts";
    // Posting only asks the front end for a run; the run itself is a separate step.
    EXPECT_TRUE(Front().RunRequested());
    host.RunPending();
    EXPECT_EQ(log, (std::vector<std::string>{"1006:first", "1010:second"}));
    host.RunPending();
    EXPECT_EQ(log.back(), "1099:");
    EXPECT_EQ(TheCommandQueue().Waiting(), 0u);
}

TEST_F(TimersTest, WindowsHearWhenMidnightPasses) {
    // 09:00 plus 15 hours is midnight, less one second.
    PinClock(kNineOClock + 15 * 3600 - 1);  // 23:59:59
    int days = 0;
    Open<DayView>(NewDocument(), days);
    host.RunPending();
    EXPECT_EQ(days, 0);
    AdvanceClock(1);
    host.RunPending();
    EXPECT_EQ(days, 1);
    AdvanceClock(3600);
    host.RunPending();
    // An hour into the new day the count is unchanged: each midnight is told once.
    EXPECT_EQ(days, 1);
}

// With nothing else to run, the host wakes at the next local midnight, which is 23
// or 25 hours away on the days the clocks change; a wall-clock day later the count
// has reached it, and a second earlier it has not.
TEST_F(TimersTest, MidnightWakeUpFollowsTheClockChange) {
    struct Day {
        const char* name;
        int16_t month;  // from 0
        int16_t day;
        uint64_t hours;
    };
    const Day days[] = {
        {"clocks go forward", 2, 28, 23},
        {"clocks go back", 9, 31, 25},
        {"an ordinary day", 5, 15, 24},
    };
    const char* savedZone = std::getenv("TZ");
    // Copied, because the text getenv points to may change once the zone is set.
    const std::string saved = savedZone != nullptr ? savedZone : "";
    SetTimeZone("Europe/Berlin");
    for (const Day& d : days) {
        SCOPED_TRACE(d.name);
        DateParts parts;
        parts.year = 2027;
        parts.month = d.month;
        parts.day = d.day;
        TimeValue midnight = 0;
        ASSERT_TRUE(DatePartsToSeconds(parts, midnight));
        PinClock(midnight);
        const uint64_t start = GetMilliseconds();
        const std::optional<uint64_t> due = host.RunPending();
        ASSERT_TRUE(due.has_value());
        // On the short day this is 23 * 3600 * 1000 = 82800000 ms, on the long one 90000000.
        EXPECT_EQ(*due - start, d.hours * 3600 * 1000);

        // The pinned clock advances in wall-clock seconds while GetMilliseconds counts time that
        // really passes. On the 23-hour day 86399 wall seconds therefore add only 82799000 ms,
        // which leaves the same 1000 to go.
        AdvanceClock(kSecondsPerDay - 1);
        EXPECT_EQ(*due - GetMilliseconds(), 1000u);
        AdvanceClock(1);
        EXPECT_EQ(GetMilliseconds(), *due);
    }
    // An unset zone was saved as an empty string and goes back as nullptr.
    SetTimeZone(saved.empty() ? nullptr : saved.c_str());
}

}  // namespace
}  // namespace vel::test
