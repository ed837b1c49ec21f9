// The dates a month grid covers, and stepping through months.
#include <gtest/gtest.h>

#include "EventFixture.h"
#include "rules/DateRules.h"
#include "views/MonthSpan.h"

namespace cal::test {
namespace {

// Checks the whole weeks that a month grid shows around its month, and how a span of them moves
// from month to month. Tables of cases drive the parameterized tests, with PrintTo and the name
// generators labelling each case by its name. A walk through every later month then tests the same
// rules without fixed dates. The last tests cover dates outside the valid years and the decision a
// view takes when a new date begins.
struct SpanCase {
    const char* name;
    vel::TimeValue date;
    vel::TimeValue firstShown;
    vel::TimeValue lastShownDate;  // the midnight of the last date shown
    int weeks;
};

void PrintTo(const SpanCase& c, std::ostream* out) {
    *out << c.name;
}

class MonthSpans : public testing::TestWithParam<SpanCase> {};

TEST_P(MonthSpans, CoverWholeWeeksFromSundayToSaturday) {
    const SpanCase& c = GetParam();
    const MonthSpan span(c.date);
    EXPECT_EQ(Iso(span.FirstShown()), Iso(c.firstShown));
    // LastShown is the last second of the last date, not its midnight, so a whole day less one
    // second is added to the table's value.
    EXPECT_EQ(span.LastShown(), c.lastShownDate + vel::kSecondsPerDay - 1);
    EXPECT_EQ(span.Weeks(), c.weeks);
    EXPECT_EQ(span.DayCount(), size_t(c.weeks) * 7);
    // The reference keeps its time of day: the August case passes 1:00 on the 31st and must get
    // exactly that back.
    EXPECT_EQ(span.Reference(), c.date);
}

INSTANTIATE_TEST_SUITE_P(
    Months, MonthSpans,
    testing::Values(
        // 28 days from a Sunday: the month is its own four weeks.
        SpanCase{"February2026", Day(2026, 2, 14), Day(2026, 2, 1), Day(2026, 2, 28), 4},
        // 31 days from a Saturday: six rows.
        SpanCase{"August2026", Day(2026, 8, 31) + 3600, Day(2026, 7, 26), Day(2026, 9, 5), 6},
        SpanCase{"December2026", Day(2026, 12, 20), Day(2026, 11, 29), Day(2027, 1, 2), 5},
        // A leap February from a Sunday still needs a fifth row for the 29th.
        SpanCase{"February2004", Day(2004, 2, 1), Day(2004, 2, 1), Day(2004, 3, 6), 5},
        // The first valid month, which begins on a Sunday.
        SpanCase{"January1905", Day(1905, 1, 10), Day(1905, 1, 1), Day(1905, 2, 4), 5},
        SpanCase{"December2038", Day(2038, 12, 31), Day(2038, 11, 28), Day(2039, 1, 1), 5}),
    [](const testing::TestParamInfo<SpanCase>& info) { return info.param.name; });

// Every month of the valid dates: whole weeks around exactly the month's days.
TEST(MonthSpan, EveryMonthFrom1905To2038IsWholeWeeksAroundItsDays) {
    // January 1905 is counted here but not examined in the loop, which steps before it checks; the
    // January1905 case above covers it.
    MonthSpan span(Day(1905, 1, 1));
    int months = 1;
    while (span.Step(1)) {
        ++months;
        const year_month_day first = DateOf(span.FirstOfMonth());
        SCOPED_TRACE(Iso(span.FirstOfMonth()));
        ASSERT_EQ(unsigned(first.day()), 1u);
        EXPECT_EQ(WeekdayOf(span.FirstShown()), Sunday);
        EXPECT_EQ(WeekdayOf(span.LastShown()), Saturday);
        EXPECT_LE(span.FirstShown(), span.FirstOfMonth());
        // With the check before it, this allows at most six leading days, so no row lies wholly
        // before the month.
        EXPECT_LT(span.FirstOfMonth() - span.FirstShown(), kSecondsPerWeek);
        EXPECT_LT(span.LastShown() - span.LastOfMonth(), kSecondsPerWeek);
        const year_month_day last = DateOf(span.LastOfMonth());
        EXPECT_EQ(last.month(), first.month());
        // LastOfMonth is the month's last second, so one second more must land on the 1st of the
        // next month.
        EXPECT_EQ(DateOf(span.LastOfMonth() + 1).day(), day{1});
        EXPECT_EQ((span.LastShown() + 1 - span.FirstShown()) / kSecondsPerWeek,
                  vel::TimeValue(span.Weeks()));
        // Four rows need a 28-day February that begins on a Sunday. At the other end, six leading
        // days and 31 days make 37, which fit in six rows.
        EXPECT_GE(span.Weeks(), 4);
        EXPECT_LE(span.Weeks(), 6);
    }
    // The 134 years from 1905 to 2038 give 1608 months. The refused step that ends the loop must
    // leave the span on the last of them.
    EXPECT_EQ(months, 134 * 12) << "the walk stops at December 2038";
    EXPECT_EQ(Iso(span.FirstOfMonth()), "2038-12-01");
}

// One call of Step and its outcome. A refused step returns false and leaves the month as it was.
struct StepCase {
    const char* name;
    vel::TimeValue from;
    int months;
    vel::TimeValue firstOfMonth;  // after the step; from's month when refused
    bool stepped;
};

void PrintTo(const StepCase& c, std::ostream* out) {
    *out << c.name;
}

class MonthSteps : public testing::TestWithParam<StepCase> {};

TEST_P(MonthSteps, MoveByMonthsWithinTheValidDates) {
    const StepCase& c = GetParam();
    MonthSpan span(c.from);
    EXPECT_EQ(span.Step(c.months), c.stepped);
    EXPECT_EQ(Iso(span.FirstOfMonth()), Iso(c.firstOfMonth));
}

// Steps count months, not days: one month from 31 January gives February, never March. Twelve
// months back from June 1905 would be June 1904, so the span goes back one month, to May 1905, and
// still reports true.
INSTANTIATE_TEST_SUITE_P(
    Steps, MonthSteps,
    testing::Values(StepCase{"DecemberToJanuary", Day(2026, 12, 20), 1, Day(2027, 1, 1), true},
                    StepCase{"JanuaryToDecember", Day(2027, 1, 31), -1, Day(2026, 12, 1), true},
                    StepCase{"FromTheThirtyFirst", Day(2026, 1, 31), 1, Day(2026, 2, 1), true},
                    StepCase{"AYearOn", Day(2026, 12, 5), 12, Day(2027, 12, 1), true},
                    // A year too far is one month when only that fits.
                    StepCase{"YearPastTheEnd", Day(2038, 6, 1), 12, Day(2038, 7, 1), true},
                    StepCase{"PastTheLastMonth", Day(2038, 12, 25), 1, Day(2038, 12, 1), false},
                    StepCase{"BeforeTheFirstMonth", Day(1905, 1, 2), -1, Day(1905, 1, 1), false},
                    StepCase{"YearBeforeTheStart", Day(1905, 6, 1), -12, Day(1905, 5, 1), true}),
    [](const testing::TestParamInfo<StepCase>& info) { return info.param.name; });

TEST(MonthSpan, ADateOutsideTheValidDatesShowsTheNearestValidMonth) {
    EXPECT_EQ(Iso(MonthSpan(Day(1904, 6, 1)).FirstOfMonth()), "1905-01-01");
    EXPECT_EQ(Iso(MonthSpan(Day(2039, 3, 1)).FirstOfMonth()), "2038-12-01");
}

// What a view of December 2026 (29 November to 2 January) does as each date begins.
TEST(MonthSpan, AtANewDayTheViewMovesOnOnlyWhenTheDayLeavesItsMonth) {
    using NewDay = MonthSpan::NewDay;
    // The cases sit on the edges of the grid. 3 January is not shown but still asks for a redraw,
    // since 2 January, the day just ended, is in the last row. Only the first of the following
    // month moves the view; 1 December does not, because its month is already shown.
    const MonthSpan december(Day(2026, 12, 20));
    const struct {
        const char* name;
        vel::TimeValue today;
        NewDay action;
    } cases[] = {
        {"a day inside the month", Day(2026, 12, 21), NewDay::kRedraw},
        {"the first of the month from the leading row", Day(2026, 12, 1), NewDay::kRedraw},
        {"a day of the leading row", Day(2026, 11, 30), NewDay::kRedraw},
        {"the first of the next month in the trailing row", Day(2027, 1, 1), NewDay::kMoveOn},
        {"the trailing row's last day", Day(2027, 1, 2), NewDay::kRedraw},
        {"the day after the trailing row", Day(2027, 1, 3), NewDay::kRedraw},
        {"another month", Day(2027, 3, 10), NewDay::kNothing},
        {"the day before the leading row", Day(2026, 11, 28), NewDay::kNothing},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(december.AtNewDay(c.today), c.action) << c.name;
    }
}

}  // namespace
}  // namespace cal::test
