#pragma once

#include <cstdint>

#include "velcore/TimeConstants.h"

namespace vel {

// Seconds since 1 January 1904 00:00 local wall-clock time, unsigned. Valid dates
// run from 1 January 1905 to 31 December 2038; a date is its midnight.
using TimeValue = uint32_t;

inline constexpr TimeValue kFirstValidTime = 31622400;     // 1 January 1905 00:00
inline constexpr TimeValue kLastValidDate = 4260211200;    // 31 December 2038 00:00
inline constexpr TimeValue kFirstInvalidHigh = 4260297600; // 1 January 2039 00:00
inline constexpr TimeValue kNoTime = 0;
inline constexpr TimeValue kNoLimit = 4294967295;

constexpr TimeValue Midnight(TimeValue t) { return t - t % kSecondsPerDay; }
constexpr TimeValue TimeOfDay(TimeValue t) { return t % kSecondsPerDay; }

}  // namespace vel
