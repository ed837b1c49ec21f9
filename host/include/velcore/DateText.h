#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "velcore/Export.h"
#include "velcore/TimeValue.h"

namespace vel {

// Names and display texts of dates and times, and their parsers. The clock form
// (12 or 24 hours) is process-wide; the host sets it at start from its preference
// "24 Hour Clock" in section "General". The default is the 12-hour clock.

enum class NameForm { kFull = 0, kShort = 1, kLetter = 2 };  // "Monday", "Mon", "M"

VEL_EXPORT std::string WeekdayName(int weekday, NameForm form = NameForm::kFull);
VEL_EXPORT std::string MonthName(int month, NameForm form = NameForm::kFull);
VEL_EXPORT std::string DayNameOfDate(TimeValue t, NameForm form = NameForm::kFull);

VEL_EXPORT bool Uses24HourClock();
VEL_EXPORT void SetUses24HourClock(bool on);

// "12/20/2026".
VEL_EXPORT std::string FormatDate(TimeValue t);
// The time of day of t: "9:30am" on the 12-hour clock, "9:30" on the 24-hour clock.
VEL_EXPORT std::string FormatTime(TimeValue t);
// "9:30am-11:00am", or only the start without showEnd.
VEL_EXPORT std::string FormatTimeRange(bool showEnd, TimeValue start, TimeValue end);
// withDate puts the date before the time ("12/20/2026 9:30am"); withTime adds the
// time of day. A value below one day is a time of day and never shows a date.
VEL_EXPORT std::string FormatDateTime(TimeValue t, bool withDate, bool withTime);

// Reads a date ("12/20/2026", "12/20/26", "12-20-2026", "2026-12-20", "Dec 20 2026",
// "20 December 2026"), surrounding blanks allowed. Two-digit years 39-99 are 19xx,
// 00-38 20xx. Out: the midnight. False when the text is not a valid date of the
// range 1905-2038.
VEL_EXPORT bool ParseDate(std::string_view text, TimeValue& out);

// The time of day at the start of text, looking at most at maxChars characters:
// hours and minutes with a colon ("9:30", "21:30"), optionally followed by am/pm
// ("9:30am", "9:30 PM"), or an hour with am/pm ("9am"). Leading blanks are skipped;
// the blanks after the time are consumed with it. "2 apples" is no time.
struct LeadingTime {
    bool found = false;
    TimeValue secondsOfDay = 0;  // 0 when not found
    size_t length = 0;           // bytes consumed, 0 when not found
};
VEL_EXPORT LeadingTime ParseLeadingTime(std::string_view text, size_t maxChars = 40);

}  // namespace vel
