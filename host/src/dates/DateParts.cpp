/*
 * Converts between a TimeValue, the seconds since the start of 1 January 1904, and separate
 * calendar fields. Both directions go through a day number from CivilDays, shifted by kEpochDays.
 * DateParts counts months from 0 and CivilDays from 1, hence the one added or taken away at each
 * crossing.
 */
#include "velcore/DateParts.h"

#include <cstdint>

#include "dates/CivilDays.h"
#include "velcore/TimeConstants.h"

namespace vel {

using dates::CivilFromDays;
using dates::DaysFromCivil;
using dates::FloorDiv;
using dates::kEpochDays;

namespace {

// The last second that fits 32 bits, 06:28:15 on 6 February 2040.
constexpr int64_t kLargestTime = 0xFFFFFFFF;
constexpr int kWeekdayOfEpoch = 5;  // 1 January 1904 was a Friday

}  // namespace

void SecondsToDateParts(TimeValue t, DateParts& parts) {
    const int64_t days = t / kSecondsPerDay;
    const int64_t secondOfDay = t % kSecondsPerDay;
    const dates::CivilDate date = CivilFromDays(kEpochDays + days);
    parts.second = int16_t(secondOfDay % kSecondsPerMinute);
    parts.minute = int16_t(secondOfDay / kSecondsPerMinute % kMinutesPerHour);
    parts.hour = int16_t(secondOfDay / kSecondsPerHour);
    parts.day = int16_t(date.day);
    parts.month = int16_t(date.month - 1);
    parts.year = int16_t(date.year);
    // Sunday is 0. Day 1, 2 January 1904, gives (1 + 5) % 7 = 6, a Saturday.
    parts.weekday = int16_t((days + kWeekdayOfEpoch) % 7);
    parts.yearDay = int16_t(kEpochDays + days - DaysFromCivil(date.year, 1, 1));
    parts.daylight = 0;
}

// Fields outside their usual range carry over: month 12 of 2025 makes 24312 months, which is month
// 0 of 2026, and day 0 is the last day of the month before. A result outside the TimeValue range
// returns false and leaves out alone.
bool DatePartsToSeconds(const DateParts& parts, TimeValue& out) {
    // Months first, so that day 31 of a shorter month runs on from its first day.
    const int64_t months = int64_t(parts.year) * 12 + parts.month;
    const int64_t year = FloorDiv(months, 12);
    const int month = int(months - year * 12);
    const int64_t days = DaysFromCivil(year, month + 1, 1) + (parts.day - 1) - kEpochDays;
    const int64_t seconds = days * kSecondsPerDay + int64_t(parts.hour) * kSecondsPerHour +
                            parts.minute * int64_t(kSecondsPerMinute) + parts.second;
    if (seconds < 0 || seconds > kLargestTime) {
        return false;
    }
    out = TimeValue(seconds);
    return true;
}

// Month counts from 0 and may lie outside 0-11: month 13 of 2027 is February 2028, which has 29
// days.
int DaysInMonth(int month, int year) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const int64_t months = int64_t(year) * 12 + month;
    const int64_t normalYear = FloorDiv(months, 12);
    const int normalMonth = int(months - normalYear * 12);
    if (normalMonth == 1 && dates::IsLeapYear(normalYear)) {
        return 29;
    }
    return kDays[normalMonth];
}

// Must number the days as SecondsToDateParts does, since WeekdayName uses the result as an index.
int WeekdayOf(TimeValue t) {
    return int((t / kSecondsPerDay + kWeekdayOfEpoch) % 7);
}

}  // namespace vel
