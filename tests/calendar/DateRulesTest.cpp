/*
 * Pins down the arithmetic on time values that the calendar's dates rest on: cutting a time to its
 * midnight, the limits of the valid range, the next step of a repeating period, and the repair of
 * imported intervals. The functions under test are plain calls without a fixture, so no test
 * depends on another. The stepping and import tests run tables of cases, with a trace that names
 * the failing row. Times are unsigned seconds, so several rows sit one second either side of a
 * limit or near the point where a sum would wrap.
 */
#include <gtest/gtest.h>

#include "EventFixture.h"
#include "rules/DateRules.h"

namespace cal::test {
namespace {

TEST(DateRulesTest, MidnightAndTheLimits) {
    EXPECT_EQ(vel::Midnight(vel::kFirstValidTime + 86399), vel::kFirstValidTime);
    EXPECT_EQ(vel::Midnight(0), 0u);
    EXPECT_EQ(vel::kFirstValidTime, Day(1905, 1, 1));
    // The last valid date is the midnight that begins 31 December 2038, while times stay valid
    // through that day, up to one second before kFirstInvalidHigh.
    EXPECT_EQ(vel::kLastValidDate, Day(2038, 12, 31));
    EXPECT_EQ(vel::kFirstInvalidHigh, Day(2039, 1, 1));
    EXPECT_TRUE(IsTooEarly(kLastInvalidLow));
    EXPECT_FALSE(IsTooEarly(vel::kFirstValidTime));
    EXPECT_FALSE(IsTooLate(vel::kFirstInvalidHigh - 1));
    EXPECT_TRUE(IsTooLate(vel::kFirstInvalidHigh));
}

TEST(DateRulesTest, NextStep) {
    const vel::TimeValue first = Day(2026, 1, 5);
    struct Case {
        vel::TimeValue t, period, expected;
    };
    // A step lies strictly after t: asking at first itself gives first + 86400, while any t before
    // first gives first. Steps count from first, so three days and five seconds into a weekly
    // period still gives first plus one week.
    const Case cases[] = {
        {first - 1, 86400, first},
        {first, 86400, first + 86400},
        {first + 86400 * 3 + 5, kSecondsPerWeek, first + kSecondsPerWeek},
        {first + kSecondsPerFortnight - 1, kSecondsPerFortnight, first + kSecondsPerFortnight},
        {0, 86400, first},
        // No step fits a time value: no limit, never a wrapped value.
        {vel::kNoLimit - 10, kSecondsPerWeek, vel::kNoLimit},
        {first, 0, vel::kNoLimit},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.t) + " by " + std::to_string(c.period));
        EXPECT_EQ(NextStep(first, c.t, c.period), c.expected);
    }
}

TEST(DateRulesTest, ImportIntervalRangeCheck) {
    const vel::TimeValue twoDays = 2 * 86400;
    struct Case {
        const char* name;
        vel::TimeValue start, duration;
        IntervalCheck expected;
        vel::TimeValue startAfter, durationAfter;
    };
    // An end past the range is cut back to the midnight of 31 December 2038, not to the last
    // second. Five days from 30 December therefore become 86400 seconds, and a day from noon on
    // the 31st becomes 0. A moved start keeps its duration unless the new end would pass that
    // limit.
    const Case cases[] = {
        {"start 0, duration 0", 0, 0, IntervalCheck::kRejected, 0, 0},
        {"ends on 31 Dec 1904", Day(1904, 12, 30), 86400 + 86399, IntervalCheck::kRejected,
         Day(1904, 12, 30), 86400 + 86399},
        {"end wraps", 4000000000u, 400000000u, IntervalCheck::kRejected, 4000000000u, 400000000u},
        {"starts after 2038", vel::kFirstInvalidHigh + 1, 0, IntervalCheck::kRejected,
         vel::kFirstInvalidHigh + 1, 0},
        {"31 Dec 1904 12:00 for two days", Day(1904, 12, 31) + 43200, twoDays,
         IntervalCheck::kStartMoved, vel::kFirstValidTime, twoDays},
        {"start 0 reaching into 1905", 0, vel::kFirstValidTime + 3600, IntervalCheck::kStartMoved,
         vel::kFirstValidTime, vel::kFirstValidTime + 3600},
        {"start 0 lasting past 2038", 0, 4290000000u, IntervalCheck::kStartMoved,
         vel::kFirstValidTime, vel::kLastValidDate - vel::kFirstValidTime},
        {"30 Dec 2038 for five days", Day(2038, 12, 30), 5 * 86400, IntervalCheck::kEndShortened,
         Day(2038, 12, 30), 86400},
        {"31 Dec 2038 noon for a day", Day(2038, 12, 31) + 43200, 86400,
         IntervalCheck::kEndShortened, Day(2038, 12, 31) + 43200, 0},
        {"ends exactly at the first invalid second", Day(2038, 12, 31), 86400,
         IntervalCheck::kAccepted, Day(2038, 12, 31), 86400},
        {"an ordinary hour", Day(2026, 5, 5) + 9 * 3600, 3600, IntervalCheck::kAccepted,
         Day(2026, 5, 5) + 9 * 3600, 3600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vel::TimeValue start = c.start, duration = c.duration;
        EXPECT_EQ(CheckImportInterval(start, duration), c.expected);
        // Both arguments are changed in place, so a rejected interval must also come back exactly
        // as it went in.
        EXPECT_EQ(start, c.startAfter);
        EXPECT_EQ(duration, c.durationAfter);
    }
}

}  // namespace
}  // namespace cal::test
