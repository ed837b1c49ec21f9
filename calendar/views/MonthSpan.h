#pragma once

#include <cstddef>
#include <cstdint>

#include <velcore/TimeValue.h>

namespace cal {

// The dates a month grid covers: whole weeks, Sunday to Saturday, from the week of
// the first of the month to the week of its last day. A span is made from any date
// of the month (the reference date) and steps by months; it never leaves the valid
// dates 1905-2038.
class MonthSpan {
public:
    MonthSpan() = default;
    // The span of the month of date; a date outside the valid dates is held to them.
    explicit MonthSpan(vel::TimeValue date);

    // Moves the span by months (negative: back). A step the date conversion refuses
    // is tried again as one month in the same direction; when that fails too the
    // span stays as it was and the result is false.
    bool Step(int months);

    vel::TimeValue Reference() const { return reference_; }
    vel::TimeValue FirstShown() const { return firstShown_; }  // 00:00 of a Sunday
    vel::TimeValue LastShown() const { return lastShown_; }    // 23:59:59 of a Saturday
    vel::TimeValue FirstOfMonth() const { return firstOfMonth_; }
    vel::TimeValue LastOfMonth() const { return lastOfMonth_; }  // 23:59:59
    int16_t Weeks() const { return weeks_; }

    size_t DayCount() const { return size_t(weeks_) * 7; }
    vel::TimeValue DateAt(size_t index) const {
        return firstShown_ + vel::TimeValue(index) * vel::kSecondsPerDay;
    }
    bool Contains(vel::TimeValue t) const { return t >= firstShown_ && t <= lastShown_; }
    bool InMonth(vel::TimeValue t) const { return t >= firstOfMonth_ && t <= lastOfMonth_; }
    // The index of the date of t among the dates shown; t must lie in the span.
    size_t IndexOf(vel::TimeValue t) const { return (t - firstShown_) / vel::kSecondsPerDay; }

    // What a window showing the span does when the date turns to today: it moves on
    // to today's month when yesterday was in the month shown and today is not (also
    // when today is still in the last row); otherwise it redraws today's mark when
    // today or yesterday is among the dates shown, and leaves any other month alone.
    enum class NewDay { kNothing, kRedraw, kMoveOn };
    NewDay AtNewDay(vel::TimeValue today) const;

    friend bool operator==(const MonthSpan&, const MonthSpan&) = default;

private:
    void Make(vel::TimeValue date);
    // The first of the month months away from the reference's month; false when
    // the conversion refuses it or it lies outside the valid dates.
    bool MonthFrom(int months, vel::TimeValue& out) const;

    vel::TimeValue reference_ = 0;
    vel::TimeValue firstShown_ = 0;
    vel::TimeValue lastShown_ = 0;
    vel::TimeValue firstOfMonth_ = 0;
    vel::TimeValue lastOfMonth_ = 0;
    int16_t weeks_ = 0;
};

}  // namespace cal
