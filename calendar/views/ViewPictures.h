#pragma once

#include <cstdint>

namespace cal {

// The pictures the calendar views draw. Each comes in three slices with consecutive
// ids: for buttons up, down and disabled; for the line marks plain, in a selected
// line, and dimmed.
inline constexpr uint16_t kPencilButton = 10400;  // the banner pencil, a toggle
inline constexpr uint16_t kAlarmButton = 10500;
inline constexpr uint16_t kBellPicture = 10600;  // an alarm still to come
inline constexpr uint16_t kLinkPicture = 10800;  // a link to an item elsewhere
// The host's own buttons.
inline constexpr uint16_t kPreviousButton = 11000;
inline constexpr uint16_t kNextButton = 11100;

// The two marks share the icon column of a line, the bell first.
inline constexpr int kBellLeft = 1;
inline constexpr int kLinkLeft = 7;

}  // namespace cal
