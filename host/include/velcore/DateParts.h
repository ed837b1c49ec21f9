#pragma once

#include <cstdint>

#include "velcore/Export.h"
#include "velcore/TimeValue.h"

namespace vel {

// A time value broken down. year is the full year (1904 …); month 0-11;
// weekday 0 = Sunday; yearDay 0-365; daylight is always 0 (time values carry no
// zone).
struct DateParts {
    int16_t second = 0;
    int16_t minute = 0;
    int16_t hour = 0;
    int16_t day = 1;  // 1-31
    int16_t month = 0;
    int16_t year = 1904;
    int16_t weekday = 5;
    int16_t yearDay = 0;
    int16_t daylight = 0;
};

VEL_EXPORT void SecondsToDateParts(TimeValue t, DateParts& parts);
// Converts back, reading second, minute, hour, day, month and year and normalising
// them: a day beyond the month's length continues into the next month, day 0 is the
// last day of the month before, month 12 is January of the next year, and so on.
// Returns false (and leaves out alone) when the result is outside 1904-2040, the
// range of a time value.
VEL_EXPORT bool DatePartsToSeconds(const DateParts& parts, TimeValue& out);
// Days of the month (0-11) in the year, both as they stand in a parts record.
// The month is normalised like DatePartsToSeconds does.
VEL_EXPORT int DaysInMonth(int month, int year);
VEL_EXPORT int WeekdayOf(TimeValue t);

}  // namespace vel
