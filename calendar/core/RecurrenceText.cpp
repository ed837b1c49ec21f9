// The captions of the Repeat popup that name the event's date: "every Monday",
// "last Friday of month", "2nd Tuesday of March".
#include "core/RecurrenceText.h"

#include <initializer_list>
#include <string>
#include <string_view>

#include <velcore/DateParts.h>
#include <velcore/DateText.h>
#include <velcore/Diagnostics.h>

#include "core/CalendarIds.h"
#include "rules/Recurrence.h"

namespace cal {

namespace {

// Puts the values in place of the format's "%s", in order; a format from the string
// table is never handed to printf.
std::string Fill(std::string_view format, std::initializer_list<std::string_view> values) {
    std::string out;
    auto value = values.begin();
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == 's') {
            if (value != values.end()) {
                out += *value++;
            }
            ++i;
            continue;
        }
        out += format[i];
    }
    return out;
}

}  // namespace

std::string GetRecurrenceText(const vel::ResourceModule* module, int16_t type, vel::TimeValue date,
                              std::string caption) {
    if (type <= 0 || type >= 12) {
        vel::DebugPrintf("GetRecurrenceText:unknown recurrence type %d", type);
        return caption;
    }
    vel::DateParts parts;
    vel::SecondsToDateParts(date, parts);
    // Which of its weekday in the month the date is: 1-5.
    const int nth = (parts.day + 6) / 7;
    switch (type) {
        case kRepeatMwfTth:
            return vel::LoadResString(module,
                                      parts.weekday % 2 == 1 ? kStringMonWedFri : kStringTueThu);
        case kRepeatWeekly:
            return Fill(vel::LoadResString(module, kStringEvery), {vel::DayNameOfDate(date)});
        case kRepeatFortnightly:
            return Fill(vel::LoadResString(module, kStringEveryOther), {vel::DayNameOfDate(date)});
        case kRepeatNthWeekdayOfMonth: {
            // "1st %s of month" to "4th %s of month" follow each other.
            const int id = nth <= 4 ? kStringFirstOfMonth + nth - 1 : kStringLastOfMonth;
            return Fill(vel::LoadResString(module, id), {vel::WeekdayName(parts.weekday)});
        }
        case kRepeatNthWeekdayOfYear: {
            const int id = nth <= 4 ? kStringFirstOfYear + nth - 1 : kStringLastOfYear;
            return Fill(vel::LoadResString(module, id),
                        {vel::WeekdayName(parts.weekday), vel::MonthName(parts.month)});
        }
        default:
            return caption;
    }
}

}  // namespace cal
