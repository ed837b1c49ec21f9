// The occurrences NextAfter walks, against a day-by-day enumeration written here from
// each rule's definition with std::chrono dates.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "EventFixture.h"
#include "rules/Recurrence.h"

namespace cal::test {
namespace {

unsigned LastDayOf(year y, month m) {
    return unsigned(year_month_day_last{y / m / last}.day());
}

// Whether the rule of type with first date F generates date (at or after F): the
// definition of each type, one date at a time.
bool Generates(int16_t type, vel::TimeValue first, vel::TimeValue date) {
    const year_month_day f = DateOf(first);
    const year_month_day d = DateOf(date);
    const weekday fw = WeekdayOf(first);
    const weekday dw = WeekdayOf(date);
    const auto dayCount = (date - first) / vel::kSecondsPerDay;
    const unsigned nth = (unsigned(f.day()) - 1) / 7 + 1;
    const auto isNthWeekday = [&] {
        if (dw != fw) {
            return false;
        }
        if (nth == 5) {  // the last one of the month
            return unsigned(d.day()) + 7 > LastDayOf(d.year(), d.month());
        }
        return (unsigned(d.day()) - 1) / 7 + 1 == nth;
    };
    switch (type) {
        case kRepeatDaily:
            return true;
        case kRepeatWeekdays:
            return dw != Saturday && dw != Sunday;
        case kRepeatMwfTth:
            if (fw == Tuesday || fw == Thursday) {
                return dw == Tuesday || dw == Thursday;
            }
            return dw == Monday || dw == Wednesday || dw == Friday;
        case kRepeatWeekly:
            return dayCount % 7 == 0;
        case kRepeatFortnightly:
            return dayCount % 14 == 0;
        case kRepeatMonthly:
            return unsigned(d.day()) == std::min(unsigned(f.day()), LastDayOf(d.year(), d.month()));
        case kRepeatYearly:
            if (f.month() == February && f.day() == day{29} && !d.year().is_leap()) {
                return d.month() == March && d.day() == day{1};
            }
            return d.month() == f.month() && d.day() == f.day();
        case kRepeatNthWeekdayOfMonth:
            return isNthWeekday();
        case kRepeatNthWeekdayOfYear:
            return d.month() == f.month() && isNthWeekday();
        default:
            return false;
    }
}

std::vector<vel::TimeValue> Enumerate(int16_t type, vel::TimeValue first, vel::TimeValue last,
                                      const ExceptionList& entries, vel::TimeValue limit) {
    std::set<vel::TimeValue> dates;
    for (vel::TimeValue d = first; d <= std::min(last, limit); d += vel::kSecondsPerDay) {
        if (Generates(type, first, d)) {
            dates.insert(d);
        }
    }
    for (const ExceptionEntry& entry : entries) {
        dates.erase(entry.removed);
    }
    for (const ExceptionEntry& entry : entries) {
        if (entry.added != 0 && entry.added <= limit) {
            dates.insert(entry.added);
        }
    }
    return {dates.begin(), dates.end()};
}

// First dates from 1905 to 2038: month ends, 29 February, fifth weekdays, Saturdays
// and Sundays.
const vel::TimeValue kFirstDates[] = {
    Day(1905, 1, 1),    // a Sunday, the first valid date
    Day(1905, 1, 31),   // month end
    Day(1908, 2, 29),   // leap day
    Day(1929, 3, 30),   // fifth Saturday
    Day(1941, 11, 30),  // fifth Sunday, month end
    Day(1960, 2, 29),   // leap day, a Monday
    Day(1987, 8, 31),   // fifth Monday, month end
    Day(1999, 12, 31),  // fifth Friday
    Day(2000, 2, 29),   // leap day of a year divisible by 400
    Day(2008, 5, 29),   // fifth Thursday
    Day(2012, 10, 30),  // fifth Tuesday
    Day(2024, 1, 29),   // fifth Monday
    Day(2026, 4, 16),   // a Thursday
    Day(2031, 8, 30),   // a Saturday
    Day(2037, 11, 30),  // month end, late
    Day(2038, 12, 31),  // the last valid date
};

constexpr int16_t kTypes[] = {kRepeatDaily,  kRepeatWeekdays,          kRepeatMwfTth,
                              kRepeatWeekly, kRepeatFortnightly,       kRepeatMonthly,
                              kRepeatYearly, kRepeatNthWeekdayOfMonth, kRepeatNthWeekdayOfYear};

class RecurrenceOracleTest : public EventFixture {
protected:
    void ExpectSameWalk(int16_t type, vel::TimeValue first, vel::TimeValue last,
                        const ExceptionList& entries) {
        const vel::RecordPtr event = NewSeries(type, first, last, entries);
        const RecurrenceIterator series(event);
        vel::TimeValue from = first;
        for (const ExceptionEntry& entry : entries) {
            if (entry.added != 0) {
                from = std::min(from, entry.added);
            }
        }
        const std::vector<vel::TimeValue> walked = Walk(series, from - 1, vel::kLastValidDate);
        const std::vector<vel::TimeValue> expected =
            Enumerate(type, first, last, entries, vel::kLastValidDate);
        ASSERT_EQ(walked.size(), expected.size());
        for (size_t i = 0; i < walked.size(); ++i) {
            ASSERT_EQ(Iso(walked[i]), Iso(expected[i])) << "occurrence " << i;
        }
        // Asked from any time, not only from the occurrence before (as a day cell
        // asks for its date): every 13 hours over the first three years.
        for (vel::TimeValue t = from - 2 * vel::kSecondsPerDay;
             t < from + 1100 * vel::kSecondsPerDay && t < vel::kLastValidDate; t += 13 * 3600) {
            const auto next = std::upper_bound(expected.begin(), expected.end(), t);
            const vel::TimeValue want = next == expected.end() ? vel::kNoLimit : *next;
            if (want > vel::kLastValidDate) {
                break;
            }
            ASSERT_EQ(Iso(series.NextAfter(t)), Iso(want)) << "after " << Iso(t);
        }
    }
};

TEST_F(RecurrenceOracleTest, WalksEveryTypeFromFirstDatesAcrossTheRange) {
    for (const int16_t type : kTypes) {
        for (const vel::TimeValue first : kFirstDates) {
            SCOPED_TRACE("type " + std::to_string(type) + " from " + Iso(first));
            ExpectSameWalk(type, first, vel::kNoLimit, {});
        }
    }
}

TEST_F(RecurrenceOracleTest, StopsAtTheLastDate) {
    for (const int16_t type : kTypes) {
        for (const vel::TimeValue first : kFirstDates) {
            // Three years and a bit, ending on a date that is rarely an occurrence.
            const vel::TimeValue last = first + 1111 * vel::kSecondsPerDay;
            SCOPED_TRACE("type " + std::to_string(type) + " from " + Iso(first) + " to " +
                         Iso(last));
            ExpectSameWalk(type, first, last, {});
        }
    }
}

TEST_F(RecurrenceOracleTest, AppliesExclusionsAndAdditions) {
    for (const int16_t type : kTypes) {
        for (const vel::TimeValue first : kFirstDates) {
            SCOPED_TRACE("type " + std::to_string(type) + " from " + Iso(first));
            const std::vector<vel::TimeValue> rule =
                Enumerate(type, first, vel::kNoLimit, {}, vel::kLastValidDate);
            ExceptionList entries;
            // Every third of the first thirty occurrences goes, the first included.
            for (size_t i = 0; i < std::min<size_t>(rule.size(), 30); i += 3) {
                entries.push_back({rule[i], 0});
            }
            // Dates the rule does not generate come in: one before the first date
            // (when there is room) and a few after it, in no particular order.
            const vel::TimeValue candidates[] = {
                first + 9 * vel::kSecondsPerDay, first - 3 * vel::kSecondsPerDay,
                first + 400 * vel::kSecondsPerDay, first + 2 * vel::kSecondsPerDay};
            for (const vel::TimeValue date : candidates) {
                if (date >= vel::kFirstValidTime && date <= vel::kLastValidDate &&
                    !std::binary_search(rule.begin(), rule.end(), date)) {
                    entries.push_back({0, date});
                }
            }
            ExpectSameWalk(type, first, vel::kNoLimit, entries);
        }
    }
}

}  // namespace
}  // namespace cal::test
