#pragma once

#include <cstdint>

namespace cal {

// Window template ids, which are also the ids of the windows.
inline constexpr uint16_t kMonthWindow = 2000;
inline constexpr uint16_t kWeekWindow = 2001;
inline constexpr uint16_t kDayWindow = 2002;
inline constexpr uint16_t kEventWindow = 2003;
inline constexpr uint16_t kMiniMonthWindow = 2004;
inline constexpr uint16_t kPrintWindow = 2005;

inline constexpr uint16_t kCalendarMenu = 1000;
inline constexpr uint16_t kPreferencePage = 3007;

// Strings.
inline constexpr int kStringTitle = 5004;
inline constexpr int kStringDefaultFile = 5007;
inline constexpr int kStringKindName = 5601;

}  // namespace cal
