#pragma once

#include <cstdint>

namespace vel {

// The lengths of the calendar's units. Seconds are in the unit of TimeValue (unsigned
// 32-bit seconds); minute and hour counts are plain numbers.
inline constexpr uint32_t kSecondsPerMinute = 60;
inline constexpr uint32_t kSecondsPerHour = 3600;
inline constexpr uint32_t kSecondsPerDay = 86400;
inline constexpr uint32_t kSecondsPerWeek = 7 * kSecondsPerDay;
inline constexpr int kMinutesPerHour = 60;
inline constexpr int kMinutesPerDay = 1440;

}  // namespace vel
