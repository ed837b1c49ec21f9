#pragma once

namespace cal {

// The pictures the calendar views draw (kPencilButton, kAlarmButton, kBellPicture,
// kLinkPicture in CalendarIds.h; the host's kPreviousButton and kNextButton). Each
// comes in three slices with consecutive ids: for buttons up, down and disabled; for
// the line marks plain, in a selected line, and dimmed.

// The two marks share the icon column of a line, the bell first.
inline constexpr int kBellLeft = 1;
inline constexpr int kLinkLeft = 7;

}  // namespace cal
