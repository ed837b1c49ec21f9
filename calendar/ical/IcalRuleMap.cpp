/*
 * Maps recurrence rules of iCalendar to the calendar's own recurrence types and back. FromRule
 * takes a rule parsed by libical and a start, first refuses parts that no type can express, then
 * hands weekly, monthly and yearly rules to a helper for that frequency. A result pairs a type
 * with its first date at midnight, and that date matters as much as the type, because the weekday,
 * day or month of the series is read from it. RuleText goes the other way and rebuilds the rule
 * from type and first date, so a shape changed in one direction has to be changed in the other. No
 * result means that no type repeats the rule exactly.
 */
#include "ical/IcalRuleMap.h"

#include <array>
#include <functional>
#include <vector>

#include <velcore/DateParts.h>
#include <velcore/TimeConstants.h>

#include "rules/Recurrence.h"

namespace cal {
namespace {

// Indexed by DateParts::weekday, so Sunday has to stay first.
constexpr std::array<const char*, 7> kDayCodes = {"SU", "MO", "TU", "WE", "TH", "FR", "SA"};
// A first date more than this far after the start is not looked for (yearly on
// 29 February waits eight years at most).
constexpr int kSearchDays = 8 * 366 + 1;

struct DayRule {
    int weekday = 0;   // 0 = Sunday
    int position = 0;  // 0 = every, 1-4, -1 last
};

// libical ends a BY list with ICAL_RECURRENCE_ARRAY_MAX. The size bound covers an array that is
// filled to its end.
std::vector<short> Listed(const short* values, size_t size) {
    std::vector<short> list;
    for (size_t i = 0; i < size && values[i] != ICAL_RECURRENCE_ARRAY_MAX; ++i) {
        list.push_back(values[i]);
    }
    return list;
}

// libical packs weekday and position into one short and counts weekdays from 1 = Sunday, hence the
// subtraction. BYDAY=-1FR becomes weekday 5, position -1. A day without a weekday becomes -1,
// which WeekdaySet refuses.
std::vector<DayRule> Days(const icalrecurrencetype& rule) {
    std::vector<DayRule> days;
    for (const short day : Listed(rule.by_day, ICAL_BY_DAY_SIZE)) {
        days.push_back({int(icalrecurrencetype_day_day_of_week(day)) - 1,
                        icalrecurrencetype_day_position(day)});
    }
    return days;
}

// The weekdays of days, as a bit set, when none has a position; -1 otherwise.
int WeekdaySet(const std::vector<DayRule>& days) {
    // An empty list gives 0, which callers read as "no BYDAY" and must keep apart from -1.
    // MO,WE,FR gives 2 + 8 + 32 = 42, in whatever order the days come, and a repeated day changes
    // nothing.
    int set = 0;
    for (const DayRule& day : days) {
        if (day.position != 0 || day.weekday < 0 || day.weekday > 6) {
            return -1;
        }
        set |= 1 << day.weekday;
    }
    return set;
}

constexpr int Bit(int weekday) { return 1 << weekday; }
constexpr int kWeekdays = Bit(1) | Bit(2) | Bit(3) | Bit(4) | Bit(5);
constexpr int kMonWedFri = Bit(1) | Bit(3) | Bit(5);
constexpr int kTueThu = Bit(2) | Bit(4);

vel::DateParts PartsOf(vel::TimeValue t) {
    vel::DateParts parts;
    vel::SecondsToDateParts(t, parts);
    return parts;
}

// The first date from start on that holds; nothing within the search.
std::optional<vel::TimeValue> FirstFrom(vel::TimeValue start,
                                        const std::function<bool(const vel::DateParts&)>& holds) {
    // The start's own date is the first candidate. Each step is one whole day from midnight, so
    // the dates handed back are midnights too.
    vel::TimeValue date = vel::Midnight(start);
    for (int step = 0; step < kSearchDays && date < vel::kFirstInvalidHigh;
         ++step, date += vel::kSecondsPerDay) {
        if (holds(PartsOf(date))) {
            return date;
        }
    }
    return std::nullopt;
}

// Keeps a failed search from becoming a mapping: without a first date there is no result, even
// though the type would fit.
std::optional<IcalRuleMap::Mapped> Found(int16_t type, std::optional<vel::TimeValue> first) {
    if (!first) {
        return std::nullopt;
    }
    return IcalRuleMap::Mapped{type, *first};
}

// Whether parts is the position-th weekday of its month as types 9 and 10 count: 1-4,
// or -1 for the last when it lies in a fifth week.
bool IsNthWeekday(const vel::DateParts& parts, const DayRule& day) {
    if (parts.weekday != day.weekday) {
        return false;
    }
    // A last weekday before the 29th does not count, so a search for -1FR passes over months with
    // four Fridays and can end months after the start.
    if (day.position == -1) {
        return parts.day >= 29;
    }
    // Days 1-7 are position 1, 8-14 position 2 and so on: the 15th gives 14 / 7 + 1 = 3.
    return (parts.day - 1) / 7 + 1 == day.position;
}

bool HasNo(const short* values, size_t size) {
    return Listed(values, size).empty();
}

std::optional<IcalRuleMap::Mapped> FromWeekly(const icalrecurrencetype& rule, int set,
                                              const vel::DateParts& startParts,
                                              vel::TimeValue start) {
    if (rule.interval == 2) {
        // Every second week is accepted only on the start's own weekday. On another day, the week
        // the series begins in would depend on the rule's WKST, which is not looked at here.
        if (set != 0 && set != Bit(startParts.weekday)) {
            return std::nullopt;
        }
        return IcalRuleMap::Mapped{kRepeatFortnightly, start};
    }
    if (set == 0) {
        return IcalRuleMap::Mapped{kRepeatWeekly, start};
    }
    if (set == kWeekdays) {
        return IcalRuleMap::Mapped{kRepeatWeekdays, start};
    }
    const auto in = [set](const vel::DateParts& p) { return (set & Bit(p.weekday)) != 0; };
    // Both patterns share one type, and the weekday of the first date tells them apart, as
    // RuleText does. The search must therefore land on a day of the set: TU,TH from a Friday
    // starts on the next Tuesday.
    if (set == kMonWedFri || set == kTueThu) {
        return Found(kRepeatMwfTth, FirstFrom(start, in));
    }
    // Only a set of exactly one day passes; MO,TU equals no single bit and ends without a result.
    for (int weekday = 0; weekday < 7; ++weekday) {
        if (set == Bit(weekday)) {
            return Found(kRepeatWeekly, FirstFrom(start, in));
        }
    }
    return std::nullopt;
}

std::optional<IcalRuleMap::Mapped> FromMonthly(const icalrecurrencetype& rule,
                                               const std::vector<DayRule>& days,
                                               const vel::DateParts& startParts,
                                               vel::TimeValue start) {
    const std::vector<short> monthDays = Listed(rule.by_month_day, ICAL_BY_MONTHDAY_SIZE);
    const std::vector<short> setPos = Listed(rule.by_set_pos, ICAL_BY_SETPOS_SIZE);
    if (!days.empty()) {
        // BYDAY stands alone here: one weekday with position 1 to 4 or -1. Position 0 would mean
        // every such weekday of the month, and a fifth or a second to last has no type.
        if (days.size() != 1 || !monthDays.empty() || !setPos.empty() ||
            days[0].position == 0 || days[0].position < -1 || days[0].position > 4) {
            return std::nullopt;
        }
        const DayRule day = days[0];
        return Found(kRepeatNthWeekdayOfMonth,
                     FirstFrom(start, [day](const vel::DateParts& p) { return IsNthWeekday(p, day); }));
    }
    if (monthDays.empty()) {
        if (!setPos.empty() || startParts.day > 28) {
            return std::nullopt;  // a day 29-31 is skipped in shorter months
        }
        return IcalRuleMap::Mapped{kRepeatMonthly, start};
    }
    // From here on monthDays has at least one entry, which front() and back() below rely on.
    // BYMONTHDAY=15 from 20 March gives 15 April as the first date.
    if (setPos.empty() && monthDays.size() == 1 && monthDays[0] >= 1 && monthDays[0] <= 28) {
        const int d = monthDays[0];
        return Found(kRepeatMonthly,
                     FirstFrom(start, [d](const vel::DateParts& p) { return p.day == d; }));
    }
    if (setPos.empty() && monthDays.size() == 1 && monthDays[0] == -1) {
        // The last day of every month is type 7 from a 31st.
        return Found(kRepeatMonthly, FirstFrom(start, [](const vel::DateParts& p) {
                         return p.day == 31;
                     }));
    }
    // BYMONTHDAY=28,...,D;BYSETPOS=-1: day D, or the month's last day when shorter.
    if (setPos.size() != 1 || setPos[0] != -1 || monthDays.front() != 28) {
        return std::nullopt;
    }
    // The list must run up without a gap, as RuleText writes it: 28,29,30 passes, 28,30 does not.
    for (size_t i = 0; i < monthDays.size(); ++i) {
        if (monthDays[i] != 28 + int(i)) {
            return std::nullopt;
        }
    }
    const int last = monthDays.back();
    // A list of 28 alone ends here as well, since last is then 28.
    if (last < 29 || last > 31) {
        return std::nullopt;
    }
    // Type 7 takes its day from the first date, which must be that day itself; the
    // shorter months before it are for the caller to add.
    return Found(kRepeatMonthly,
                 FirstFrom(start, [last](const vel::DateParts& p) { return p.day == last; }));
}

std::optional<IcalRuleMap::Mapped> FromYearly(const icalrecurrencetype& rule,
                                              const std::vector<DayRule>& days,
                                              const vel::DateParts& startParts,
                                              vel::TimeValue start) {
    const std::vector<short> months = Listed(rule.by_month, ICAL_BY_MONTH_SIZE);
    const std::vector<short> monthDays = Listed(rule.by_month_day, ICAL_BY_MONTHDAY_SIZE);
    const std::vector<short> yearDays = Listed(rule.by_year_day, ICAL_BY_YEARDAY_SIZE);
    // No yearly type holds more than one month, and BYSETPOS is not supported in any yearly form.
    if (!HasNo(rule.by_set_pos, ICAL_BY_SETPOS_SIZE) || months.size() > 1) {
        return std::nullopt;
    }
    const auto onFebruary29 = [](const vel::DateParts& p) { return p.month == 1 && p.day == 29; };
    if (!yearDays.empty()) {
        // Day 60 of the year is 29 February in a leap year and 1 March in any other. Type 8 moves
        // the same way when its first date is a 29 February, so only that date is searched for.
        if (yearDays.size() != 1 || yearDays[0] != 60 || !months.empty() || !monthDays.empty() ||
            !days.empty()) {
            return std::nullopt;
        }
        return Found(kRepeatYearly, FirstFrom(start, onFebruary29));
    }
    // DateParts counts months from 0, iCalendar from 1: BYMONTH=3 becomes 2.
    const int month = months.empty() ? startParts.month : months[0] - 1;
    if (!days.empty()) {
        // BYMONTH is required because without it a position such as 2MO counts within the whole
        // year, not within a month.
        if (months.empty() || days.size() != 1 || !monthDays.empty() || days[0].position == 0 ||
            days[0].position < -1 || days[0].position > 4) {
            return std::nullopt;
        }
        const DayRule day = days[0];
        return Found(kRepeatNthWeekdayOfYear, FirstFrom(start, [day, month](const vel::DateParts& p) {
                         return p.month == month && IsNthWeekday(p, day);
                     }));
    }
    if (monthDays.size() > 1) {
        return std::nullopt;
    }
    // A rule without a day takes the start's: BYMONTH=6 from 12 March gives 12 June. A negative
    // day, counted from the month's end, is refused below.
    const int day = monthDays.empty() ? startParts.day : monthDays[0];
    // 29 February comes only in leap years; the calendar's type 8 would take 1 March.
    if (day < 1 || (month == 1 && day > 28)) {
        return std::nullopt;
    }
    // A date that no year has, such as 31 April, is never met by the search and so gives no
    // result.
    return Found(kRepeatYearly, FirstFrom(start, [month, day](const vel::DateParts& p) {
                     return p.month == month && p.day == day;
                 }));
}

}  // namespace

// Everything but the frequency comes from first, so it must be a real date of the series, as
// FromRule returns it. A type without a rule of its own gives an empty string.
std::string IcalRuleMap::RuleText(int16_t type, vel::TimeValue first) {
    const vel::DateParts parts = PartsOf(first);
    const std::string weekday = kDayCodes[size_t(parts.weekday)];
    const int week = (parts.day - 1) / 7 + 1;
    // A date in the fifth week stands for the last such weekday, the counterpart of IsNthWeekday:
    // Friday the 31st gives -1FR, Friday the 13th gives 2FR.
    const std::string nth = (week == 5 ? std::string("-1") : std::to_string(week)) + weekday;
    switch (type) {
        case kRepeatDaily:
            return "FREQ=DAILY";
        case kRepeatWeekdays:
            return "FREQ=WEEKLY;BYDAY=MO,TU,WE,TH,FR";
        case kRepeatMwfTth:
            return parts.weekday == 2 || parts.weekday == 4 ? "FREQ=WEEKLY;BYDAY=TU,TH"
                                                            : "FREQ=WEEKLY;BYDAY=MO,WE,FR";
        case kRepeatWeekly:
            return "FREQ=WEEKLY;BYDAY=" + weekday;
        case kRepeatFortnightly:
            return "FREQ=WEEKLY;INTERVAL=2;BYDAY=" + weekday;
        case kRepeatMonthly: {
            if (parts.day <= 28) {
                return "FREQ=MONTHLY;BYMONTHDAY=" + std::to_string(parts.day);
            }
            // The days 28 to D are listed and BYSETPOS=-1 picks the last one a month has. For D =
            // 30 that is the 30th, but the 28th or 29th in February. A plain BYMONTHDAY=30 would
            // skip February.
            std::string days = "28";
            for (int day = 29; day <= parts.day; ++day) {
                days += ',';
                days += std::to_string(day);
            }
            return "FREQ=MONTHLY;BYMONTHDAY=" + days + ";BYSETPOS=-1";
        }
        case kRepeatYearly:
            if (parts.month == 1 && parts.day == 29) {
                return "FREQ=YEARLY;BYYEARDAY=60";
            }
            return "FREQ=YEARLY;BYMONTH=" + std::to_string(parts.month + 1) +
                   ";BYMONTHDAY=" + std::to_string(parts.day);
        case kRepeatNthWeekdayOfMonth:
            return "FREQ=MONTHLY;BYDAY=" + nth;
        case kRepeatNthWeekdayOfYear:
            return "FREQ=YEARLY;BYMONTH=" + std::to_string(parts.month + 1) + ";BYDAY=" + nth;
        default:
            return {};
    }
}

std::optional<IcalRuleMap::Mapped> IcalRuleMap::FromRule(const icalrecurrencetype& rule,
                                                         vel::TimeValue start) {
    // The time of day is dropped, so the result carries dates only. COUNT and UNTIL are not read
    // either: where the series ends has no influence on the type.
    start = vel::Midnight(start);
    // An interval of 2 exists only as the fortnightly type; every second month or year has no
    // type.
    const bool plain = rule.interval == 1 || (rule.interval == 2 && rule.freq == ICAL_WEEKLY_RECURRENCE);
    if (!plain || rule.rscale != nullptr ||
        !HasNo(rule.by_second, ICAL_BY_SECOND_SIZE) || !HasNo(rule.by_minute, ICAL_BY_MINUTE_SIZE) ||
        !HasNo(rule.by_hour, ICAL_BY_HOUR_SIZE) || !HasNo(rule.by_week_no, ICAL_BY_WEEKNO_SIZE)) {
        return std::nullopt;
    }
    const vel::DateParts startParts = PartsOf(start);
    const std::vector<DayRule> days = Days(rule);
    // Wider than its name: it also covers BYYEARDAY, BYMONTH and BYSETPOS, any of which rules out
    // the daily and weekly types.
    const bool noMonthly = HasNo(rule.by_month_day, ICAL_BY_MONTHDAY_SIZE) &&
                           HasNo(rule.by_year_day, ICAL_BY_YEARDAY_SIZE) &&
                           HasNo(rule.by_month, ICAL_BY_MONTH_SIZE) &&
                           HasNo(rule.by_set_pos, ICAL_BY_SETPOS_SIZE);
    switch (rule.freq) {
        case ICAL_DAILY_RECURRENCE: {
            const int set = WeekdaySet(days);
            if (!noMonthly || set < 0) {
                return std::nullopt;
            }
            if (set == 0) {
                return Mapped{kRepeatDaily, start};
            }
            // BYDAY narrows a daily rule, so Monday to Friday together equal the weekday type.
            // Other sets are refused here, even those a weekly rule could map.
            return set == kWeekdays ? std::optional<Mapped>(Mapped{kRepeatWeekdays, start})
                                    : std::nullopt;
        }
        case ICAL_WEEKLY_RECURRENCE: {
            const int set = WeekdaySet(days);
            if (!noMonthly || set < 0) {
                return std::nullopt;
            }
            return FromWeekly(rule, set, startParts, start);
        }
        case ICAL_MONTHLY_RECURRENCE:
            // The monthly types run through all twelve months, so a rule limited by BYMONTH cannot
            // be one of them.
            if (!HasNo(rule.by_month, ICAL_BY_MONTH_SIZE) ||
                !HasNo(rule.by_year_day, ICAL_BY_YEARDAY_SIZE)) {
                return std::nullopt;
            }
            return FromMonthly(rule, days, startParts, start);
        case ICAL_YEARLY_RECURRENCE:
            return FromYearly(rule, days, startParts, start);
        default:
            return std::nullopt;
    }
}

}  // namespace cal
