#pragma once

#include <cstdint>

// The ids of the calendar's resources, as calendar.rc names them: windows, menus and
// their items, the preference page and its controls, strings, pictures and dialogs.
#include "CalendarResources.h"

namespace cal {

// The bases that HostApp::ShowMessage numbers the calendar's message groups from:
// string base + index.
inline constexpr int16_t kCalendarMessages = 5000;
inline constexpr int16_t kHolidayMessages = 5050;
inline constexpr int16_t kAlarmMessages = 5400;

}  // namespace cal
