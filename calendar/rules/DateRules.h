#pragma once

#include <cstdint>

#include <velcore/TimeValue.h>

namespace cal {

// The day arithmetic every part of the calendar shares. Time values are unsigned
// seconds since 1 January 1904 (local wall-clock time); a date is its midnight
// (vel::Midnight) and every comparison is unsigned.

using vel::kSecondsPerWeek;
inline constexpr vel::TimeValue kSecondsPerFortnight = 2 * kSecondsPerWeek;
// 31 December 1904 23:59:59: the last second before the first valid date.
inline constexpr vel::TimeValue kLastInvalidLow = vel::kFirstValidTime - 1;

constexpr bool IsTooEarly(vel::TimeValue t) {
    return t <= kLastInvalidLow;
}
constexpr bool IsTooLate(vel::TimeValue t) {
    return t >= vel::kFirstInvalidHigh;
}

// The first of first, first + period, first + 2 × period, … that is strictly after
// t. kNoLimit when that value does not fit a time value (or period is 0 and t is not
// before first), which no caller can mistake for an occurrence.
constexpr vel::TimeValue NextStep(vel::TimeValue first, vel::TimeValue t, vel::TimeValue period) {
    if (t < first) {
        return first;
    }
    if (period == 0) {
        return vel::kNoLimit;
    }
    const uint64_t next = uint64_t(first) + uint64_t(period) * ((t - first) / period + 1);
    return next >= vel::kNoLimit ? vel::kNoLimit : vel::TimeValue(next);
}

// What the range check made of an imported event's interval.
enum class IntervalCheck {
    kRejected,      // ends before 1905, starts after 2038, or its end wrapped
    kStartMoved,    // started before 1905: now starts 1 January 1905 00:00
    kEndShortened,  // ended after 2038: now ends 31 December 2038 00:00
    kAccepted,      // unchanged
};

// Checks the interval [start, start + duration] of an imported event against the
// valid dates and fixes what can be fixed, in place. A rejected interval is left as
// it was.
IntervalCheck CheckImportInterval(vel::TimeValue& start, vel::TimeValue& duration);

}  // namespace cal
