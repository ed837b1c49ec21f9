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

// English names: weekday 0 = Sunday, month 0 = January; "Sep" is the short form of
// September. An index outside the week or the year gives an empty text.
VEL_EXPORT std::string WeekdayName(int weekday, NameForm form = NameForm::kFull);
VEL_EXPORT std::string MonthName(int month, NameForm form = NameForm::kFull);
VEL_EXPORT std::string DayNameOfDate(TimeValue t, NameForm form = NameForm::kFull);

VEL_EXPORT bool Uses24HourClock();
VEL_EXPORT void SetUses24HourClock(bool on);

// Month/day/year without leading zeros: "12/20/2026", "1/5/2027".
VEL_EXPORT std::string FormatDate(TimeValue t);
// The time of day of t, seconds dropped: on the 12-hour clock "9:30am", "12:00pm"
// (noon), "12:00am" (midnight); on the 24-hour clock "9:30", "21:30", "0:00". No
// leading zero on the hour in either form.
VEL_EXPORT std::string FormatTime(TimeValue t);
// "9:30am-11:00am" (each end's own time of day, so an end at the next midnight
// reads "12:00am"), or only the start without showEnd.
VEL_EXPORT std::string FormatTimeRange(bool showEnd, TimeValue start, TimeValue end);
// withDate puts the date before the time, one blank between ("12/20/2026 9:30am");
// withTime adds the time of day; neither gives an empty text. A value below one day
// is a time of day and never shows a date.
VEL_EXPORT std::string FormatDateTime(TimeValue t, bool withDate, bool withTime);

// Reads a date ("12/20/2026", "12/20/26", "12-20-2026", "2026-12-20", "Dec 20 2026",
// "20 December 2026"), surrounding blanks allowed. Two-digit years 39-99 are 19xx,
// 00-38 20xx. Out: the midnight. False when the text is not a valid date of the
// range 1905-2038.
// In detail: month and day have one or two digits, the year two or four (four in
// the year-first form); the two separators of a numeric date are the same, "/" or
// "-". A month name is its full English name or a beginning of it of three letters
// or more ("Dec", "Sept"), any case, optionally followed by "."; the month-first
// form may have a comma after the day ("December 20, 2026"). Blanks (spaces, tabs)
// separate the words of the named forms. Nothing else may follow the date, and a
// day beyond its month (2/30/2026) is no date. out is left alone on false.
VEL_EXPORT bool ParseDate(std::string_view text, TimeValue& out);

// How ParseDate may read a date besides.
struct DateReading {
    // A date without a year ("12/20", "Dec 20", "20 December") takes this year; 0
    // wants a year in the text.
    int defaultYear = 0;
    // Numeric dates are day/month/year ("20/12/2026"), as many exchange files write.
    bool dayFirst = false;
    // Any date a time value holds (1 January 1904 to 6 February 2040), so that the
    // caller can refuse one outside 1905-2038 in its own words.
    bool anyYear = false;
};
VEL_EXPORT bool ParseDate(std::string_view text, TimeValue& out, const DateReading& how);

// The time of day at the start of text, looking at most at maxChars characters:
// hours and minutes with a colon ("9:30", "21:30"), optionally followed by am/pm
// ("9:30am", "9:30 PM"), or an hour with am/pm ("9am"). Leading blanks are skipped;
// the blanks after the time are consumed with it. "2 apples" is no time.
// In detail: one or two hour digits and exactly two minute digits; "am"/"pm" in any
// case, after optional blanks, and only as a whole word ("9:30 amber" is 9:30 with
// " amber" left after the blank). Both clock forms are always read, whatever the
// display form: without am/pm the hour is 0-23; with it 1-12, "12am" being 0:00
// and "12pm" noon. Anything else at the start ("9", "930", "24:00", "9:5", "13pm",
// an empty text) is no time. What follows the time is the caller's: in
// "9:30-11:00 Dentist" the time is "9:30" and length 4, the "-" is left. A time is
// found only when it ends within the first maxChars bytes (a time the limit cuts,
// such as "12:30am" with room for "12:30", is not found); the blanks after it are
// consumed up to the limit.
struct LeadingTime {
    bool found = false;
    TimeValue secondsOfDay = 0;  // 0 when not found
    size_t length = 0;           // bytes consumed, 0 when not found
};
VEL_EXPORT LeadingTime ParseLeadingTime(std::string_view text, size_t maxChars = 40);

}  // namespace vel
