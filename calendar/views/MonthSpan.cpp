/*
 * Works out which whole weeks a month grid covers and moves that range by months. The constructor
 * and Step both end in Make, which derives all the stored bounds from one date, so the bounds
 * agree with one another. MonthFrom only proposes a date; the span changes once Step has accepted
 * it.
 */
#include "views/MonthSpan.h"

#include <algorithm>

#include <velcore/DateParts.h>

#include "rules/DateRules.h"

namespace cal {

MonthSpan::MonthSpan(vel::TimeValue date) {
    Make(std::clamp(date, vel::kFirstValidTime, vel::kLastValidDate));
}

void MonthSpan::Make(vel::TimeValue date) {
    vel::DateParts parts;
    vel::SecondsToDateParts(date, parts);
    parts.second = parts.minute = parts.hour = 0;
    parts.day = 1;
    vel::TimeValue first = vel::Midnight(date);
    vel::DatePartsToSeconds(parts, first);
    // The conversion carries December into January of the next year.
    ++parts.month;
    vel::TimeValue nextFirst = first + 31 * vel::kSecondsPerDay;
    vel::DatePartsToSeconds(parts, nextFirst);

    reference_ = date;
    firstOfMonth_ = first;
    // WeekdayOf counts Sunday as 0, so a first that is a Wednesday (3) goes back three days.
    firstShown_ = first - vel::TimeValue(vel::WeekdayOf(first)) * vel::kSecondsPerDay;
    lastOfMonth_ = nextFirst - 1;
    lastShown_ =
        lastOfMonth_ + vel::TimeValue(6 - vel::WeekdayOf(lastOfMonth_)) * vel::kSecondsPerDay;
    // From first to last shown is a second short of whole weeks; adding 2 leaves one second over,
    // which the division drops. Three days before a 30-day month and two after it make 35 days, so
    // 5 weeks.
    weeks_ = int16_t((lastShown_ + 2 - firstShown_) / kSecondsPerWeek);
}

bool MonthSpan::MonthFrom(int months, vel::TimeValue& out) const {
    vel::DateParts parts;
    vel::SecondsToDateParts(reference_, parts);
    parts.second = parts.minute = parts.hour = 0;
    parts.day = 1;
    const int month = parts.month + months;
    // Bounds the sum before it is narrowed to int16_t; a month such as 13 is left for the
    // conversion to carry.
    if (month < -12 * 200 || month > 12 * 200) {
        return false;
    }
    parts.month = int16_t(month);
    vel::TimeValue made = 0;
    if (!vel::DatePartsToSeconds(parts, made)) {
        return false;
    }
    if (IsTooEarly(made) || IsTooLate(made)) {
        return false;
    }
    out = made;
    return true;
}

bool MonthSpan::Step(int months) {
    vel::TimeValue date = 0;
    if (!MonthFrom(months, date) && !MonthFrom(months > 0 ? 1 : -1, date)) {
        return false;
    }
    Make(date);
    return true;
}

MonthSpan::NewDay MonthSpan::AtNewDay(vel::TimeValue today) const {
    const vel::TimeValue yesterday = today - vel::kSecondsPerDay;
    // On 1 May a span of April moves on, while one of May redraws.
    if (InMonth(yesterday) && !InMonth(today)) {
        return NewDay::kMoveOn;
    }
    if (Contains(today) || Contains(yesterday)) {
        return NewDay::kRedraw;
    }
    return NewDay::kNothing;
}

}  // namespace cal
