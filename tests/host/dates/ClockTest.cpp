/*
 * Checks the clock, pinned and running, and the conversion between Unix seconds and local time
 * values counted from the start of 1904. The zone tests compare it with offsets and std::chrono
 * dates worked out here. Clock and zone are shared by the whole process, so the fixture puts them
 * back after each test, while the VELCORE_NOW cases run in child processes that answer by exit
 * code.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "velcore/Clock.h"
#include "velcore/Diagnostics.h"

namespace vel {
namespace {

using namespace std::chrono;

// 66 years with 17 leap days: 24107 days of 86400 seconds.
constexpr int64_t kUnixEpochIn1904 = 2082844800;
constexpr TimeValue kSomeMorning = 3880602000;  // 20 December 2026 09:00

// A wall-clock time as a time value, worked out by the standard library.
TimeValue Local(year_month_day date, int hour, int minute = 0) {
    // No zone enters here: the date and hour are taken as written. 1 January 1970 at 0:00 gives
    // 24107 days, which is kUnixEpochIn1904.
    const int64_t days = (sys_days(date) - sys_days(year(1904) / January / 1)).count();
    return TimeValue(days * 86400 + hour * 3600 + minute * 60);
}

// Reads its arguments as universal time, so a caller adds the zone's offset first: 2:00 EST is
// passed as hour 7.
int64_t Unix(year_month_day date, int hour, int minute = 0) {
    return duration_cast<seconds>(
               (sys_days(date) + hours(hour) + minutes(minute)).time_since_epoch())
        .count();
}

class ClockTest : public testing::Test {
  protected:
    void SetUp() override {
        if (const char* tz = std::getenv("TZ")) {
            savedZone_ = tz;
        }
    }
    void TearDown() override {
        UseSystemClock();
        SetTimeZone(savedZone_ ? savedZone_->c_str() : nullptr);
    }

  private:
    // Empty when TZ was unset, which TearDown passes on as a null pointer. It holds a copy because
    // a later change to the environment may invalidate what getenv returned.
    std::optional<std::string> savedZone_;
};

TEST_F(ClockTest, PinnedClockStandsStillAndAdvancesWithItsMilliseconds) {
    PinClock(kSomeMorning);
    EXPECT_TRUE(ClockIsPinned());
    const uint64_t ms = GetMilliseconds();
    EXPECT_EQ(GetNowSeconds(), kSomeMorning);
    EXPECT_EQ(GetMilliseconds(), ms);

    AdvanceClock(90);
    EXPECT_EQ(GetNowSeconds(), kSomeMorning + 90);
    EXPECT_EQ(GetMilliseconds(), ms + 90000);

    // Going back moves the time but never the millisecond count.
    AdvanceClock(-30);
    EXPECT_EQ(GetNowSeconds(), kSomeMorning + 60);
    EXPECT_EQ(GetMilliseconds(), ms + 90000);
    // The time goes from 60 to 120 seconds past the pin, but the count had stayed at 90000, so
    // just the 30 seconds beyond the earlier peak add to it.
    AdvanceClock(60);
    EXPECT_EQ(GetMilliseconds(), ms + 120000);

    // A new pin runs the count on from where it stood.
    PinClock(kSomeMorning - 86400);
    EXPECT_EQ(GetMilliseconds(), ms + 120000);
    AdvanceClock(1);
    EXPECT_EQ(GetMilliseconds(), ms + 121000);
}

TEST_F(ClockTest, PinnedTimeStaysInTheRangeOfATimeValue) {
    // Both ends clamp instead of wrapping: 95 seconds past the limit gives the limit, and 95 below
    // zero gives zero.
    PinClock(kNoLimit - 5);
    AdvanceClock(100);
    EXPECT_EQ(GetNowSeconds(), kNoLimit);
    PinClock(5);
    AdvanceClock(-100);
    EXPECT_EQ(GetNowSeconds(), 0u);
}

TEST_F(ClockTest, SystemClockComesBackAndMillisecondsGoOn) {
    UseSystemClock();
    AdvanceClock(3600);  // pins the current time first
    EXPECT_TRUE(ClockIsPinned());
    const TimeValue now = LocalTimeFromUnix(std::time(nullptr));
    EXPECT_NEAR(double(GetNowSeconds()), double(now + 3600), 2.0);
    const uint64_t pinnedMs = GetMilliseconds();

    UseSystemClock();
    EXPECT_FALSE(ClockIsPinned());
    EXPECT_NEAR(double(GetNowSeconds()), double(LocalTimeFromUnix(std::time(nullptr))), 2.0);
    const uint64_t first = GetMilliseconds();
    // The time has just dropped back an hour, yet the count may not fall; the upper bound shows
    // that it does not leap ahead either.
    EXPECT_GE(first, pinnedMs);
    EXPECT_LT(first, pinnedMs + 2000);
    EXPECT_GE(GetMilliseconds(), first);
}

TEST_F(ClockTest, UniversalTimeIsTheUnixCountMoved) {
    SetTimeZone("UTC0");
    // The odd step of a week, an hour and a second shifts the time of day at each sample.
    for (int64_t u = -kUnixEpochIn1904; u <= int64_t(kNoLimit) - kUnixEpochIn1904;
         u += 7 * 86400 + 3601) {
        ASSERT_EQ(LocalTimeFromUnix(u), TimeValue(u + kUnixEpochIn1904));
        ASSERT_EQ(UnixFromLocalTime(TimeValue(u + kUnixEpochIn1904)), u);
    }
    EXPECT_EQ(LocalTimeFromUnix(0), Local(year(1970) / January / 1, 0));
    // One second before 1904 reads as 0, and a count past the other end reads as kNoLimit.
    EXPECT_EQ(LocalTimeFromUnix(-kUnixEpochIn1904 - 1), 0u);
    EXPECT_EQ(LocalTimeFromUnix(int64_t(kNoLimit)), kNoLimit);
}

TEST_F(ClockTest, NewYorkAcrossTheSpringChange) {
    SetTimeZone("America/New_York");
    const year_month_day day = year(2026) / March / 8;
    const int64_t change = Unix(day, 7);  // 2:00 EST becomes 3:00 EDT
    // Quarter-hour steps over a day each way land on the change itself, which must already have
    // the new offset.
    for (int64_t u = change - 86400; u <= change + 86400; u += 900) {
        SCOPED_TRACE(u - change);
        const int64_t offset = u < change ? -5 * 3600 : -4 * 3600;
        ASSERT_EQ(LocalTimeFromUnix(u), TimeValue(u + offset + kUnixEpochIn1904));
        ASSERT_EQ(UnixFromLocalTime(LocalTimeFromUnix(u)), u);
    }
    // 2:30 never happens that morning: read as standard time, it is 3:30 daylight.
    EXPECT_EQ(UnixFromLocalTime(Local(day, 2, 30)), change + 1800);
    EXPECT_EQ(LocalTimeFromUnix(change + 1800), Local(day, 3, 30));
}

TEST_F(ClockTest, NewYorkAcrossTheAutumnChange) {
    SetTimeZone("America/New_York");
    const year_month_day day = year(2026) / November / 1;
    const int64_t change = Unix(day, 6);  // 2:00 EDT becomes 1:00 EST
    for (int64_t u = change - 86400; u <= change + 86400; u += 900) {
        SCOPED_TRACE(u - change);
        const int64_t offset = u < change ? -4 * 3600 : -5 * 3600;
        ASSERT_EQ(LocalTimeFromUnix(u), TimeValue(u + offset + kUnixEpochIn1904));
        // The repeated hour reads as its first pass.
        const bool secondPass = u >= change && u < change + 3600;
        // At change + 1800 the clock shows 1:30 for the second time, so the way back gives change
        // - 1800, an hour earlier.
        ASSERT_EQ(UnixFromLocalTime(LocalTimeFromUnix(u)), secondPass ? u - 3600 : u);
    }
    EXPECT_EQ(UnixFromLocalTime(Local(day, 1, 30)), change - 1800);
}

TEST_F(ClockTest, NewYorkEveryHourOfAYearRoundTrips) {
    SetTimeZone("America/New_York");
    const TimeValue gap = Local(year(2026) / March / 8, 2);
    for (TimeValue t = Local(year(2026) / January / 1, 0); t < Local(year(2027) / January / 1, 0);
         t += 3600) {
        // The hourly steps meet the skipped hour once, at 2:00, which comes back as 3:00. The
        // repeated autumn hour needs no exception, since its first pass shows the same local time.
        const TimeValue expected = t == gap ? t + 3600 : t;
        ASSERT_EQ(LocalTimeFromUnix(UnixFromLocalTime(t)), expected) << t;
    }
    EXPECT_EQ(LocalTimeFromUnix(Unix(year(2026) / July / 1, 16)), Local(year(2026) / July / 1, 12));
    EXPECT_EQ(LocalTimeFromUnix(Unix(year(2026) / January / 1, 17)),
              Local(year(2026) / January / 1, 12));
}

// VELCORE_NOW is read when the clock is first used, so each case runs in a fresh
// process.
TEST(ClockEnvironmentTest, VelcoreNowPinsTheClock) {
    // The threadsafe style starts the test program anew for each child, so no earlier use of the
    // clock is inherited.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            setenv("VELCORE_NOW", "2026-12-20T09:00:00", 1);
            const bool ok = ClockIsPinned() && GetNowSeconds() == kSomeMorning;
            std::exit(ok ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
    // A date alone means midnight, nine hours before kSomeMorning.
    EXPECT_EXIT(
        {
            setenv("VELCORE_NOW", "2026-12-20", 1);
            std::exit(GetNowSeconds() == kSomeMorning - 9 * 3600 ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
    // The choice is made before the clock is first read, and the variable must not pin it
    // afterwards.
    EXPECT_EXIT(
        {
            setenv("VELCORE_NOW", "2026-12-20T09:00:00", 1);
            UseSystemClock();  // a test's own choice wins
            std::exit(ClockIsPinned() ? 1 : 0);
        },
        testing::ExitedWithCode(0), "");
}

TEST(ClockEnvironmentTest, MalformedVelcoreNowIsReportedAndIgnored) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // In turn: no date at all, a day February lacks, an hour past 23, a trailing letter, and a
    // year before time values begin.
    for (const char* value : {"tomorrow", "2026-02-30T09:00:00", "2026-12-20T25:00",
                              "2026-12-20T09:00:00Z", "1900-01-01"}) {
        SCOPED_TRACE(value);
        // ClockIsPinned comes first because that first use reads the variable and files the report
        // TakeDiagnostics then collects.
        EXPECT_EXIT(
            {
                setenv("VELCORE_NOW", value, 1);
                const bool pinned = ClockIsPinned();
                const bool reported = TakeDiagnostics().find("VELCORE_NOW") != std::string::npos;
                std::exit(!pinned && reported ? 0 : 1);
            },
            testing::ExitedWithCode(0), "");
    }
}

}  // namespace
}  // namespace vel
