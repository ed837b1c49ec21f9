/*
 * Turns dates and times into English text for display. The date and time formatters work on a
 * TimeValue, and FormatDateTime and FormatTimeRange join their results. The clock setting is
 * shared by the whole process and read at each call, so changing it affects only text made
 * afterwards.
 */
#include "velcore/DateText.h"

#include <array>
#include <cstdio>

#include "velcore/DateParts.h"
#include "velcore/TimeConstants.h"

namespace vel {

namespace {

// Sunday comes first to match the weekday numbers of DateParts.
constexpr std::array<const char*, 7> kWeekdays = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                  "Thursday", "Friday", "Saturday"};
// Indexed by the month counted from 0; MonthOfName in the date parser also depends on this order.
constexpr std::array<const char*, 12> kMonths = {"January",   "February", "March",    "April",
                                                 "May",       "June",     "July",     "August",
                                                 "September", "October",  "November", "December"};

bool use24HourClock = false;

std::string NameInForm(const char* fullName, NameForm form) {
    const std::string name = fullName;
    switch (form) {
        case NameForm::kShort:
            return name.substr(0, 3);
        case NameForm::kLetter:
            return name.substr(0, 1);
        case NameForm::kFull:
            break;
    }
    return name;
}

}  // namespace

std::string WeekdayName(int weekday, NameForm form) {
    if (weekday < 0 || weekday >= int(kWeekdays.size())) {
        return {};
    }
    return NameInForm(kWeekdays[size_t(weekday)], form);
}

// A month outside 0-11 gives an empty string, not an error.
std::string MonthName(int month, NameForm form) {
    if (month < 0 || month >= int(kMonths.size())) {
        return {};
    }
    return NameInForm(kMonths[size_t(month)], form);
}

std::string DayNameOfDate(TimeValue t, NameForm form) {
    return WeekdayName(WeekdayOf(t), form);
}

bool Uses24HourClock() {
    return use24HourClock;
}

void SetUses24HourClock(bool on) {
    use24HourClock = on;
}

std::string FormatDate(TimeValue t) {
    DateParts parts;
    SecondsToDateParts(t, parts);
    char text[32];
    // Month first, without leading zeros, as in "12/20/2026".
    std::snprintf(text, sizeof text, "%d/%d/%d", parts.month + 1, parts.day, parts.year);
    return text;
}

std::string FormatTime(TimeValue t) {
    // Seconds are dropped, not rounded: 9:30:59 shows as 9:30.
    const int minuteOfDay = int(TimeOfDay(t) / kSecondsPerMinute);
    const int hour = minuteOfDay / kMinutesPerHour;
    const int minute = minuteOfDay % kMinutesPerHour;
    char text[32];
    if (use24HourClock) {
        std::snprintf(text, sizeof text, "%d:%02d", hour, minute);
    } else {
        // Maps 0-23 to 12, 1-11, 12, 1-11: hour 0 gives 11 % 12 + 1 = 12 and hour 13 gives 24 % 12
        // + 1 = 1.
        std::snprintf(text, sizeof text, "%d:%02d%s", (hour + 11) % 12 + 1, minute,
                      hour < 12 ? "am" : "pm");
    }
    return text;
}

std::string FormatTimeRange(bool showEnd, TimeValue start, TimeValue end) {
    if (!showEnd) {
        return FormatTime(start);
    }
    return FormatTime(start) + "-" + FormatTime(end);
}

std::string FormatDateTime(TimeValue t, bool withDate, bool withTime) {
    // A value within the first day counts as a time without a date, so asking for the date alone
    // then gives an empty string.
    const bool showDate = withDate && t >= kSecondsPerDay;
    if (showDate && withTime) {
        return FormatDate(t) + " " + FormatTime(t);
    }
    if (showDate) {
        return FormatDate(t);
    }
    if (withTime) {
        return FormatTime(t);
    }
    return {};
}

}  // namespace vel
