#include "tools/HolidayWriter.h"

#include <algorithm>

#include <velcore/DateParts.h>

#include "core/CalendarStore.h"
#include "rules/EventFields.h"
#include "rules/Recurrence.h"

namespace cal {
namespace {

constexpr int kLastYear = 2038;
// A banner ends at 20:00 on its last date, as one placed in the month window does.
constexpr vel::TimeValue kBannerLastDay = 72000;

vel::TimeValue DateOf(int year, int month, int day) {
    vel::DateParts parts;
    parts.year = int16_t(year);
    parts.month = int16_t(month);
    parts.day = int16_t(day);
    vel::TimeValue date = 0;
    vel::DatePartsToSeconds(parts, date);
    return date;
}

// The day of month of the ordinal-th weekday of a month (the last one for kLast).
int NthWeekdayDay(int year, int month, int weekday, int ordinal) {
    if (ordinal == Holiday::kLast) {
        const int lastDay = vel::DaysInMonth(month, year);
        const int lastWeekday = vel::WeekdayOf(DateOf(year, month, lastDay));
        return lastDay - (lastWeekday - weekday + 7) % 7;
    }
    const int firstWeekday = vel::WeekdayOf(DateOf(year, month, 1));
    return 1 + (weekday - firstWeekday + 7) % 7 + 7 * (ordinal - 1);
}

}  // namespace

bool HolidayWriter::Add(const Holiday& holiday, std::string& error) {
    switch (holiday.rule) {
        case Holiday::Rule::kOnce:
            Commit(holiday, kRepeatNone, holiday.date, {});
            return true;
        case Holiday::Rule::kYearly:
            Commit(holiday, kRepeatYearly, DateOf(holiday.fromYear, holiday.month, holiday.day),
                   {});
            return true;
        case Holiday::Rule::kNthWeekday:
            return AddNthWeekday(holiday, error);
        case Holiday::Rule::kBanner: {
            const vel::RecordPtr record = store_.NewRecord();
            EventAccessor event(record);
            event.MakeBanner(
                holiday.date,
                vel::TimeValue(holiday.days - 1) * vel::kSecondsPerDay + kBannerLastDay,
                BannerPlacement{});
            if (holiday.colour) {
                event.SetBannerColour(*holiday.colour);
            }
            event.SetFieldText(vel::kTextTag, holiday.text);
            store_.CommitRecord(*record);
            return true;
        }
    }
    return true;
}

bool HolidayWriter::AddNthWeekday(const Holiday& holiday, std::string& error) {
    const auto dateIn = [&](int year) {
        return DateOf(year, holiday.month,
                      NthWeekdayDay(year, holiday.month, holiday.weekday, holiday.ordinal));
    };
    if (holiday.ordinal != Holiday::kLast) {
        Commit(holiday, kRepeatNthWeekdayOfYear, dateIn(holiday.fromYear), {});
        return true;
    }
    // The rule reads "last" from a first date that is the fifth such weekday of its
    // month. Years before the first such one have only four; their last weekday is
    // added to the series by hand.
    std::vector<vel::TimeValue> added;
    for (int year = holiday.fromYear; year <= kLastYear; ++year) {
        const int day = NthWeekdayDay(year, holiday.month, holiday.weekday, Holiday::kLast);
        if (day >= 29) {
            Commit(holiday, kRepeatNthWeekdayOfYear, DateOf(year, holiday.month, day), added);
            return true;
        }
        added.push_back(DateOf(year, holiday.month, day));
    }
    error = "no year from " + std::to_string(holiday.fromYear) +
            " to 2038 has five of that weekday in that month";
    return false;
}

void HolidayWriter::Commit(const Holiday& holiday, int16_t type, vel::TimeValue first,
                           const std::vector<vel::TimeValue>& added) {
    const vel::RecordPtr record = store_.NewRecord();
    EventAccessor event(record);
    // A series starts on its first occurrence, which may be one added by hand.
    const vel::TimeValue start = added.empty() ? first : std::min(first, added.front());
    event.InitEvent(kOneTimeEvent, start, 0, 0, 0);
    event.SetFieldText(vel::kTextTag, holiday.text);
    if (type != kRepeatNone) {
        RecurrenceIterator series(record);
        series.SetRule(type, first, vel::kNoLimit, 0, 0);
        for (const vel::TimeValue date : added) {
            series.IncludeDate(date);
        }
    }
    store_.CommitRecord(*record);
}

}  // namespace cal
