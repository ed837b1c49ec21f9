/*
 * Compares the text made for weekdays, months, dates, times and time ranges with literal strings.
 * Date gives the midnight of a day and At a time of day in seconds, so their sum is a moment,
 * while At alone stands for a bare time. The choice between 12-hour and 24-hour text is a setting
 * shared by the formatting functions, so tests switch it through ClockForm, whose destructor
 * switches it back.
 */
#include <gtest/gtest.h>

#include <string>

#include "velcore/DateParts.h"
#include "velcore/DateText.h"

namespace vel {
namespace {

// Takes the month from 1, as people write it, and stores it from 0: December goes in as 12 and is
// kept as 11.
TimeValue Date(int y, int month1, int day) {
    DateParts parts;
    parts.year = int16_t(y);
    parts.month = int16_t(month1 - 1);
    parts.day = int16_t(day);
    TimeValue t = 0;
    EXPECT_TRUE(DatePartsToSeconds(parts, t));
    return t;
}

constexpr TimeValue At(int hour, int minute, int second = 0) {
    return TimeValue(hour * 3600 + minute * 60 + second);
}

// Sets the clock form for one test and puts the default back.
class ClockForm {
public:
    explicit ClockForm(bool use24) { SetUses24HourClock(use24); }
    // Puts back the 12-hour form, not the form found at construction, so an object nested in
    // another would end the outer one's setting early.
    ~ClockForm() { SetUses24HourClock(false); }
};

TEST(DateTextTest, NamesInEveryForm) {
    EXPECT_EQ(WeekdayName(0), "Sunday");
    EXPECT_EQ(WeekdayName(3, NameForm::kShort), "Wed");
    EXPECT_EQ(WeekdayName(4, NameForm::kLetter), "T");
    EXPECT_EQ(WeekdayName(6), "Saturday");
    EXPECT_EQ(MonthName(0), "January");
    EXPECT_EQ(MonthName(8, NameForm::kShort), "Sep");
    EXPECT_EQ(MonthName(11, NameForm::kLetter), "D");
    EXPECT_EQ(DayNameOfDate(Date(2026, 12, 20) + At(23, 59)), "Sunday");
    // Time 0 is 1 January 1904, a Friday.
    EXPECT_EQ(DayNameOfDate(0, NameForm::kShort), "Fri");
    for (int bad : {-1, 7, 12, 1000}) {
        // 7 is no weekday but it is a month, August, so the month check uses 12 in its place.
        EXPECT_EQ(MonthName(bad == 7 ? 12 : bad), "");
        EXPECT_EQ(WeekdayName(bad), "");
    }
}

// Month and day carry no leading zero, and a time of day in the value leaves the date text
// unchanged.
TEST(DateTextTest, FormatsDates) {
    EXPECT_EQ(FormatDate(Date(2026, 12, 20)), "12/20/2026");
    EXPECT_EQ(FormatDate(Date(2027, 1, 5) + At(23, 59, 59)), "1/5/2027");
    EXPECT_EQ(FormatDate(kFirstValidTime), "1/1/1905");
    EXPECT_EQ(FormatDate(kLastValidDate), "12/31/2038");
}

TEST(DateTextTest, FormatsTimesInBothClockForms) {
    struct Case {
        TimeValue timeOfDay;
        const char* twelve;
        const char* twentyFour;
    };
    // Seconds are cut off, not rounded: 11:59:59 stays 11:59am. Hour 0 and hour 12 are both
    // written as 12 in the 12-hour form.
    const Case cases[] = {
        {At(0, 0), "12:00am", "0:00"},        {At(0, 5), "12:05am", "0:05"},
        {At(9, 30), "9:30am", "9:30"},        {At(11, 59, 59), "11:59am", "11:59"},
        {At(12, 0), "12:00pm", "12:00"},      {At(12, 30), "12:30pm", "12:30"},
        {At(13, 0), "1:00pm", "13:00"},       {At(21, 30), "9:30pm", "21:30"},
        {At(23, 59, 59), "11:59pm", "23:59"},
    };
    const TimeValue day = Date(2026, 12, 20);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.twelve);
        EXPECT_EQ(FormatTime(c.timeOfDay), c.twelve);
        EXPECT_EQ(FormatTime(day + c.timeOfDay), c.twelve);
        // Made after the 12-hour checks and destroyed at the end of each pass, so the next case
        // starts in the 12-hour form again.
        ClockForm form(true);
        EXPECT_EQ(FormatTime(day + c.timeOfDay), c.twentyFour);
    }
}

TEST(DateTextTest, FormatsTimeRangesAndDateTimes) {
    const TimeValue day = Date(2026, 12, 20);
    EXPECT_EQ(FormatTimeRange(true, day + At(9, 30), day + At(11, 0)), "9:30am-11:00am");
    EXPECT_EQ(FormatTimeRange(false, day + At(9, 30), day + At(11, 0)), "9:30am");
    // An end at the following midnight reads 12:00am, with nothing to mark the change of day.
    EXPECT_EQ(FormatTimeRange(true, day + At(22, 0), day + 86400), "10:00pm-12:00am");
    EXPECT_EQ(FormatDateTime(day + At(9, 30), true, true), "12/20/2026 9:30am");
    EXPECT_EQ(FormatDateTime(day + At(9, 30), true, false), "12/20/2026");
    EXPECT_EQ(FormatDateTime(day + At(9, 30), false, true), "9:30am");
    EXPECT_EQ(FormatDateTime(day + At(9, 30), false, false), "");
    // Below one day a value is a time of day only.
    EXPECT_EQ(FormatDateTime(At(9, 30), true, true), "9:30am");
    // With the time switched off nothing is left to write, so the text is empty.
    EXPECT_EQ(FormatDateTime(At(9, 30), true, false), "");

    ClockForm form(true);
    EXPECT_EQ(FormatTimeRange(true, day + At(9, 30), day + At(21, 0)), "9:30-21:00");
    EXPECT_EQ(FormatDateTime(day + At(21, 5), true, true), "12/20/2026 21:05");
}

}  // namespace
}  // namespace vel
