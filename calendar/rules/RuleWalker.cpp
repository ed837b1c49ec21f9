#include "rules/RuleWalker.h"

#include "rules/DateRules.h"
#include "rules/Recurrence.h"

namespace cal {

namespace {

constexpr int kTuesday = 2;
constexpr int kThursday = 4;

// t + days, or 0 when that passes the largest time value.
vel::TimeValue AddDays(vel::TimeValue t, int days) {
    const uint64_t moved = uint64_t(t) + uint64_t(days) * vel::kSecondsPerDay;
    return moved >= vel::kNoLimit ? 0 : vel::TimeValue(moved);
}

// Converts parts, or 0 when they lie outside the range of a time value.
vel::TimeValue ToSeconds(const vel::DateParts& parts) {
    vel::TimeValue t = 0;
    return vel::DatePartsToSeconds(parts, t) ? t : 0;
}

}  // namespace

RuleWalker::RuleWalker(int16_t type, vel::TimeValue first, vel::TimeValue last)
    : type_(type), first_(first), last_(last) {
    vel::SecondsToDateParts(first, firstParts_);
    weekOfMonth_ = int16_t((firstParts_.day - 1) / 7);
}

vel::TimeValue RuleWalker::NextAfter(vel::TimeValue t) const {
    const vel::TimeValue next = Candidate(t);
    // Never at or before t, whatever a damaged rule gives: every walk relies on it.
    if (next == vel::kNoLimit || next <= t || next > last_) {
        return 0;
    }
    return next;
}

vel::TimeValue RuleWalker::Candidate(vel::TimeValue t) const {
    switch (type_) {
        case kRepeatDaily:
            return NextStep(first_, t, vel::kSecondsPerDay);
        case kRepeatWeekdays:
            return NextWeekday(t);
        case kRepeatMwfTth:
            return NextMwfTth(t);
        case kRepeatWeekly:
            return NextStep(first_, t, kSecondsPerWeek);
        case kRepeatFortnightly:
            return NextStep(first_, t, kSecondsPerFortnight);
        case kRepeatMonthly:
            return NextMonthly(t);
        case kRepeatYearly:
            return NextYearly(t);
        case kRepeatNthWeekdayOfMonth:
        case kRepeatNthWeekdayOfYear:
            return NextNthWeekday(t);
        default:
            // None, Special, and every type that is not a rule.
            return 0;
    }
}

vel::TimeValue RuleWalker::NextWeekday(vel::TimeValue t) const {
    const vel::TimeValue day = NextStep(first_, t, vel::kSecondsPerDay);
    if (day == vel::kNoLimit) {
        return 0;
    }
    static constexpr int kToWeekday[7] = {1, 0, 0, 0, 0, 0, 2};
    return AddDays(day, kToWeekday[vel::WeekdayOf(day)]);
}

vel::TimeValue RuleWalker::NextMwfTth(vel::TimeValue t) const {
    const vel::TimeValue day = NextStep(first_, t, vel::kSecondsPerDay);
    if (day == vel::kNoLimit) {
        return 0;
    }
    // Days to the next Tuesday or Thursday, and to the next Monday, Wednesday or
    // Friday, from each weekday (Sunday first).
    static constexpr int kToTth[7] = {2, 1, 0, 1, 0, 4, 3};
    static constexpr int kToMwf[7] = {1, 0, 1, 0, 1, 0, 2};
    const int firstWeekday = firstParts_.weekday;
    const bool tth = firstWeekday == kTuesday || firstWeekday == kThursday;
    const int weekday = vel::WeekdayOf(day);
    return AddDays(day, tth ? kToTth[weekday] : kToMwf[weekday]);
}

vel::TimeValue RuleWalker::NextMonthly(vel::TimeValue t) const {
    if (t < first_) {
        return first_;
    }
    vel::DateParts parts = firstParts_;
    vel::DateParts now;
    vel::SecondsToDateParts(t, now);
    parts.year = now.year;
    parts.month = now.month;
    const vel::TimeValue inMonth = DayOfMonthIn(parts);
    if (inMonth > t) {
        return inMonth;
    }
    parts.month += 1;
    return DayOfMonthIn(parts);
}

vel::TimeValue RuleWalker::NextYearly(vel::TimeValue t) const {
    if (t < first_) {
        return first_;
    }
    // No clamping: 29 February runs on to 1 March in other years.
    vel::DateParts parts = firstParts_;
    vel::DateParts now;
    vel::SecondsToDateParts(t, now);
    parts.year = now.year;
    const vel::TimeValue inYear = ToSeconds(parts);
    if (inYear > t) {
        return inYear;
    }
    parts.year += 1;
    return ToSeconds(parts);
}

vel::TimeValue RuleWalker::NextNthWeekday(vel::TimeValue t) const {
    if (t < first_) {
        return first_;
    }
    vel::DateParts parts = firstParts_;
    vel::DateParts now;
    vel::SecondsToDateParts(t, now);
    parts.year = now.year;
    if (type_ == kRepeatNthWeekdayOfMonth) {
        parts.month = now.month;
    }
    const vel::TimeValue inPeriod = NthWeekdayIn(parts);
    if (inPeriod > t) {
        return inPeriod;
    }
    if (type_ == kRepeatNthWeekdayOfMonth) {
        parts.month += 1;
    } else {
        parts.year += 1;
    }
    return NthWeekdayIn(parts);
}

vel::TimeValue RuleWalker::DayOfMonthIn(vel::DateParts parts) const {
    const int length = vel::DaysInMonth(parts.month, parts.year);
    if (parts.day > length) {
        parts.day = int16_t(length);
    }
    return ToSeconds(parts);
}

vel::TimeValue RuleWalker::NthWeekdayIn(vel::DateParts parts) const {
    const int length = vel::DaysInMonth(parts.month, parts.year);
    parts.day = 1;
    const vel::TimeValue firstOfMonth = ToSeconds(parts);
    if (firstOfMonth == 0) {
        return 0;
    }
    // The weekday's Nth week, one week earlier when that leaves the month; then the
    // weekday itself within that week, again one week earlier when it leaves the month.
    int day = 1 + 7 * weekOfMonth_;
    if (day > length) {
        day -= 7;
    }
    const int weekday = (vel::WeekdayOf(firstOfMonth) + day - 1) % 7;
    day += (firstParts_.weekday - weekday + 7) % 7;
    if (day > length) {
        day -= 7;
    }
    return AddDays(firstOfMonth, day - 1);
}

}  // namespace cal
