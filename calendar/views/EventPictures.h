#pragma once

#include <cstdint>

namespace cal {

// The pictures of the Event Window, its date calendar and the mini-month window.
// Buttons come in three slices with consecutive ids: up, down and disabled.
inline constexpr uint16_t kSunPicture = 10700;   // 9 x 9, at the early end of the time bar
inline constexpr uint16_t kMoonPicture = 10701;  // 6 x 8, at its late end
inline constexpr uint16_t kFindLinkButton = 10900;
// The host's small arrow buttons: a month or an hour earlier, and later.
inline constexpr uint16_t kEarlierButton = 12000;
inline constexpr uint16_t kLaterButton = 12100;

}  // namespace cal
