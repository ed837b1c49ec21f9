#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "velcore/Export.h"
#include "velcore/TimeValue.h"

namespace vel {

// The host's readers and writers of exchange-file fields, which the plug-ins name
// for their columns. Readers take a field's text (blanks around it allowed) and
// say "absent" for an empty or unreadable field.

// "12/31/2026" (month first) and "31/12/2026" (day first): the midnight, or 0. One
// or two digits for the month and day, two or four for the year (two-digit years
// 39-99 are 19xx, 00-38 20xx); "/", "-" or "." between them. Dates of 1904 to 2039
// are read, so that a plug-in's range check can move an early one into its range.
VEL_EXPORT TimeValue ReadDateMDY(std::string_view text);
VEL_EXPORT TimeValue ReadDateDMY(std::string_view text);
// "9:30", "21:30", "9:30pm", "9pm": seconds after midnight; nullopt when absent.
VEL_EXPORT std::optional<TimeValue> ReadTimeOfDay(std::string_view text);
// The first character that is not a blank, or 0.
VEL_EXPORT char ReadFirstChar(std::string_view text);

// "12/31/2026" and "31/12/2026" of the date of t.
VEL_EXPORT std::string WriteDateMDY(TimeValue t);
VEL_EXPORT std::string WriteDateDMY(TimeValue t);
// The time of day of t, 24-hour: "09:30".
VEL_EXPORT std::string WriteTime(TimeValue t);
VEL_EXPORT std::string WriteEmpty();
VEL_EXPORT std::string WriteString(std::string_view text);

}  // namespace vel
