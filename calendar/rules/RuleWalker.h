#pragma once

#include <cstdint>

#include <velcore/DateParts.h>
#include <velcore/TimeValue.h>

namespace cal {

// The dates one recurrence rule (type, first date, last date) generates, without
// exceptions. The date parts of the first date are worked out once, so that a walk
// over a series costs no allocation and no conversion of the first date per step.
// Every step is strictly later than the time it started from, and a value that does
// not fit a time value ends the series, so no walk can loop.
class RuleWalker {
public:
    // Type 1: no occurrences.
    RuleWalker() = default;
    RuleWalker(int16_t type, vel::TimeValue first, vel::TimeValue last);

    int16_t Type() const { return type_; }
    vel::TimeValue First() const { return first_; }
    vel::TimeValue Last() const { return last_; }

    // The first rule occurrence strictly after t; 0 when there is none.
    vel::TimeValue NextAfter(vel::TimeValue t) const;
    // Whether the rule has an occurrence at exactly t.
    bool Generates(vel::TimeValue t) const { return t != 0 && NextAfter(t - 1) == t; }

private:
    // The occurrence after t before the last date is applied; 0 when none fits.
    vel::TimeValue Candidate(vel::TimeValue t) const;
    vel::TimeValue NextWeekday(vel::TimeValue t) const;
    vel::TimeValue NextMwfTth(vel::TimeValue t) const;
    vel::TimeValue NextMonthly(vel::TimeValue t) const;
    vel::TimeValue NextYearly(vel::TimeValue t) const;
    vel::TimeValue NextNthWeekday(vel::TimeValue t) const;
    // The first date's day of month, clamped, in the month and year of parts.
    vel::TimeValue DayOfMonthIn(vel::DateParts parts) const;
    // The first date's Nth weekday (the last one for a fifth) in the month of parts.
    vel::TimeValue NthWeekdayIn(vel::DateParts parts) const;

    int16_t type_ = 1;
    vel::TimeValue first_ = vel::kNoLimit;
    vel::TimeValue last_ = vel::kNoLimit;
    vel::DateParts firstParts_;
    int16_t weekOfMonth_ = 0;  // 0-4: which of its weekday in the month the first date is
};

}  // namespace cal
