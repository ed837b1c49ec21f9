/*
 * Checks the conversion between a count of seconds since 1 January 1904 and calendar fields, in
 * both directions, and the length of a month. SecondsToDateParts is compared with std::chrono, and
 * its result goes back through DatePartsToSeconds, so a mistake in one direction cannot hide
 * behind the other. Further tables fix the ends of the range, the way fields outside their usual
 * limits carry over, and what is refused. Months count from 0 in DateParts and in DaysInMonth but
 * from 1 in std::chrono, hence the additions and subtractions of 1.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "velcore/DateParts.h"

namespace vel {
namespace {

using namespace std::chrono;

constexpr sys_days kEpoch = sys_days(year(1904) / January / 1);

// The month counts from 0, so Parts(2026, 11, 31) is 31 December 2026. Fields outside their usual
// limits pass through unchanged as long as they fit int16_t. The weekday, day of year and daylight
// fields stay as DateParts sets them up.
DateParts Parts(int y, int month0, int day, int hour = 0, int minute = 0, int second = 0) {
    DateParts parts;
    parts.year = int16_t(y);
    parts.month = int16_t(month0);
    parts.day = int16_t(day);
    parts.hour = int16_t(hour);
    parts.minute = int16_t(minute);
    parts.second = int16_t(second);
    return parts;
}

// A refused conversion is recorded with EXPECT because ASSERT needs a function that returns void.
// The caller carries on with whatever t holds, which is why t starts at 0.
TimeValue ToSeconds(const DateParts& parts) {
    TimeValue t = 0;
    EXPECT_TRUE(DatePartsToSeconds(parts, t));
    return t;
}

// Every day of the 32-bit range, each at a different time of day, against the
// standard library's civil calendar.
TEST(DatePartsTest, EveryDayAgreesWithTheCivilCalendarAndRoundTrips) {
    const int64_t lastDay = int64_t(kNoLimit) / kSecondsPerDay;
    for (int64_t day = 0; day <= lastDay; ++day) {
        // 7919 shares no factor with 86400, so the time of day would repeat only after 86400 days,
        // more than the range has. From one day to the next it moves by 2:11:59.
        const int64_t secondOfDay = (day * 7919) % kSecondsPerDay;
        const int64_t seconds = day * kSecondsPerDay + secondOfDay;
        // The last day of the range, number 49710, ends at 6:28:15. A later time on it would wrap
        // to a small value in the cast to TimeValue below.
        if (seconds > int64_t(kNoLimit)) {
            break;
        }
        const TimeValue t = TimeValue(seconds);
        const sys_days date = kEpoch + days(day);
        const year_month_day ymd(date);
        DateParts parts;
        SecondsToDateParts(t, parts);
        // The trace adds t to a failure message, and the ASSERTs stop at the first wrong day
        // instead of reporting tens of thousands.
        SCOPED_TRACE(testing::Message() << "t=" << t);
        ASSERT_EQ(parts.year, int(ymd.year()));
        ASSERT_EQ(parts.month, int(unsigned(ymd.month())) - 1);
        ASSERT_EQ(parts.day, int(unsigned(ymd.day())));
        // c_encoding counts from 0 for Sunday to 6 for Saturday, the numbering that weekday must
        // follow.
        ASSERT_EQ(parts.weekday, int(weekday(date).c_encoding()));
        ASSERT_EQ(parts.weekday, WeekdayOf(t));
        // The day of the year counts from 0, so 1 January gives 0 and 31 December gives 364, or
        // 365 in a leap year.
        ASSERT_EQ(parts.yearDay, (date - sys_days(ymd.year() / January / 1)).count());
        ASSERT_EQ(parts.hour * 3600 + parts.minute * 60 + parts.second, secondOfDay);
        ASSERT_EQ(parts.daylight, 0);
        TimeValue back = 0;
        ASSERT_TRUE(DatePartsToSeconds(parts, back));
        ASSERT_EQ(back, t);
    }
}

// Pins the named limits to literal dates, so a changed constant shows up here. kFirstValidTime
// lies 366 days after 0 because 1904 is a leap year, and kLastValidDate is the midnight that
// begins its day, one day before kFirstInvalidHigh.
TEST(DatePartsTest, NamedValuesAreTheirDates) {
    struct Case {
        TimeValue t;
        int year, month0, day, hour, minute, second, weekday;
    };
    const Case cases[] = {
        {0, 1904, 0, 1, 0, 0, 0, 5},
        {kFirstValidTime - 1, 1904, 11, 31, 23, 59, 59, 6},
        {kFirstValidTime, 1905, 0, 1, 0, 0, 0, 0},
        {kLastValidDate, 2038, 11, 31, 0, 0, 0, 5},
        {kFirstInvalidHigh, 2039, 0, 1, 0, 0, 0, 6},
        {kNoLimit, 2040, 1, 6, 6, 28, 15, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "t=" << c.t);
        DateParts parts;
        SecondsToDateParts(c.t, parts);
        EXPECT_EQ(parts.year, c.year);
        EXPECT_EQ(parts.month, c.month0);
        EXPECT_EQ(parts.day, c.day);
        EXPECT_EQ(parts.hour, c.hour);
        EXPECT_EQ(parts.minute, c.minute);
        EXPECT_EQ(parts.second, c.second);
        EXPECT_EQ(parts.weekday, c.weekday);
        EXPECT_EQ(ToSeconds(Parts(c.year, c.month0, c.day, c.hour, c.minute, c.second)), c.t);
    }
}

// What the recurrence rules rely on: out-of-range days and months run on into the
// months and years around them.
TEST(DatePartsTest, NormalisesDaysAndMonths) {
    struct Case {
        const char* name;
        DateParts in;
        int year, month0, day;
    };
    // Days are counted on from the start of the normalised month: day 31 of February 2026 is 31 -
    // 28 = 3 March, and in 2024 it is 31 - 29 = 2 March. Negative months need division that rounds
    // down: -13 is two years back plus month 11, so from 2026 it gives December 2024.
    const Case cases[] = {
        {"31 January + 1 month", Parts(2026, 1, 31), 2026, 2, 3},
        {"31 January + 1 month, leap year", Parts(2024, 1, 31), 2024, 2, 2},
        {"day 0 is the last of the month before", Parts(2026, 2, 0), 2026, 1, 28},
        {"day 0 in a leap year", Parts(2024, 2, 0), 2024, 1, 29},
        {"day 0 of January", Parts(2026, 0, 0), 2025, 11, 31},
        {"negative day", Parts(2026, 0, -1), 2025, 11, 30},
        {"day 60 of February", Parts(2026, 1, 60), 2026, 3, 1},
        {"month 12 is January next year", Parts(2026, 12, 15), 2027, 0, 15},
        {"month -1 is December last year", Parts(2026, -1, 15), 2025, 11, 15},
        {"month 25", Parts(2026, 25, 1), 2028, 1, 1},
        {"month -13", Parts(2026, -13, 1), 2024, 11, 1},
        {"29 February in a common year", Parts(2027, 1, 29), 2027, 2, 1},
        {"29 February in a leap year", Parts(2028, 1, 29), 2028, 1, 29},
        {"December 32", Parts(2026, 11, 32), 2027, 0, 1},
        {"hour 24", Parts(2026, 11, 31, 24), 2027, 0, 1},
        {"second -1", Parts(2026, 0, 1, 0, 0, -1), 2025, 11, 31},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DateParts out;
        SecondsToDateParts(ToSeconds(c.in), out);
        EXPECT_EQ(out.year, c.year);
        EXPECT_EQ(out.month, c.month0);
        EXPECT_EQ(out.day, c.day);
    }
    // Minute -1 of 1 June borrows from the hour and then from the day, giving 23:59 on 31 May. The
    // table compares only dates, so the time fields are checked here.
    DateParts minuteBack;
    SecondsToDateParts(ToSeconds(Parts(2026, 5, 1, 0, -1)), minuteBack);
    EXPECT_EQ(minuteBack.day, 31);
    EXPECT_EQ(minuteBack.hour, 23);
    EXPECT_EQ(minuteBack.minute, 59);
}

TEST(DatePartsTest, RefusesResultsOutsideTheRangeAndLeavesOutAlone) {
    // The rows step just past each end, by one second, one day or one month. The last two put the
    // fields at the limits of int16_t, where a sum kept in 32 bits would wrap and could land
    // inside the range again.
    const DateParts cases[] = {
        Parts(1904, 0, 1, 0, 0, -1),
        Parts(1903, 11, 31),
        Parts(1904, -1, 1),
        Parts(2040, 1, 6, 6, 28, 16),
        Parts(2040, 1, 7),
        Parts(2041, 0, 1),
        Parts(32767, 32767, 32767, 32767, 32767, 32767),
        Parts(-32768, -32768, -32768, -32768, -32768, -32768),
    };
    for (const DateParts& parts : cases) {
        SCOPED_TRACE(testing::Message() << parts.year << "/" << parts.month << "/" << parts.day);
        // 1234 is a marker: finding it afterwards shows that the refusal wrote nothing.
        TimeValue out = 1234;
        EXPECT_FALSE(DatePartsToSeconds(parts, out));
        EXPECT_EQ(out, 1234u);
    }
    // One second less than the refused 6:28:16 is the last value that fits, so the limit itself
    // belongs to the range.
    TimeValue last = 0;
    EXPECT_TRUE(DatePartsToSeconds(Parts(2040, 1, 6, 6, 28, 15), last));
    EXPECT_EQ(last, kNoLimit);
}

TEST(DatePartsTest, DaysInMonthAgreesWithTheCivilCalendarOver400Years) {
    // The Gregorian leap year pattern repeats after 400 years, so this span covers a whole cycle,
    // including the common years 1900, 2100 and 2200 and the leap year 2000.
    for (int y = 1900; y < 2300; ++y) {
        for (int m = 0; m < 12; ++m) {
            const year_month_day_last last(year(y), month_day_last(month(unsigned(m + 1))));
            ASSERT_EQ(DaysInMonth(m, y), int(unsigned(last.day()))) << y << "/" << m;
        }
    }
}

TEST(DatePartsTest, DaysInMonthNormalisesTheMonth) {
    struct Case {
        int month0, year, days;
    };
    // The year has to move with the month before the leap year is decided. Month 13 of 2027 is
    // February 2028 with 29 days, although 2027 itself is a common year.
    const Case cases[] = {
        {12, 2026, 31},   // January 2027
        {13, 2027, 29},   // February 2028
        {-1, 2024, 31},   // December 2023
        {-11, 2024, 28},  // February 2023
        {-23, 2026, 29},  // February 2024
        {25, 2022, 29},   // February 2024
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DaysInMonth(c.month0, c.year), c.days) << c.month0 << " of " << c.year;
    }
}

}  // namespace
}  // namespace vel
