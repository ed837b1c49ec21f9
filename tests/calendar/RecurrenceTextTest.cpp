/*
 * Checks the text that describes a repeat type for a given date, and what happens to a type that
 * is not known. The fixture opens the resources of the running test module before each test and
 * closes them after it, and that handle is passed to each request for a text. Types without
 * wording of their own, and unknown ones, give back the caption passed in; the unknown ones also
 * leave a diagnostic message.
 */
#include <gtest/gtest.h>

#include <velcore/Diagnostics.h>
#include <velcore/ModuleImage.h>
#include <velcore/ResourceModule.h>

#include "EventFixture.h"
#include "core/RecurrenceText.h"
#include "rules/Recurrence.h"

namespace cal::test {
namespace {

class RecurrenceTextTest : public ::testing::Test {
protected:
    void SetUp() override { module = vel::OpenModuleResources(nullptr, vel::ThisModule()); }
    void TearDown() override { vel::CloseModuleResources(module); }
    vel::ResourceModule* module = nullptr;
};

TEST_F(RecurrenceTextTest, CaptionsNameTheDate) {
    struct Case {
        int16_t type;
        vel::TimeValue date;
        const char* expected;
    };
    // The ordinal follows from the day of the month: 21 June is still the 3rd Sunday, 22 June the
    // 4th Monday, and 29 June, a fifth Monday, reads as "last". The weekly row adds an hour to
    // show that the time of day does not matter.
    const Case cases[] = {
        {kRepeatNone, Day(2026, 6, 1), "caption"},
        {kRepeatDaily, Day(2026, 6, 1), "caption"},
        {kRepeatWeekdays, Day(2026, 6, 1), "caption"},
        {kRepeatMonthly, Day(2026, 6, 1), "caption"},
        {kRepeatYearly, Day(2026, 6, 1), "caption"},
        {kRepeatSpecial, Day(2026, 6, 1), "caption"},
        {kRepeatMwfTth, Day(2026, 6, 1), "every Mon, Wed, Fri"},  // Monday
        {kRepeatMwfTth, Day(2026, 6, 5), "every Mon, Wed, Fri"},  // Friday
        {kRepeatMwfTth, Day(2026, 6, 4), "every Tue, Thurs"},     // Thursday
        {kRepeatMwfTth, Day(2026, 6, 7), "every Tue, Thurs"},     // Sunday
        {kRepeatMwfTth, Day(2026, 6, 6), "every Tue, Thurs"},     // Saturday
        {kRepeatWeekly, Day(2026, 6, 3) + 3600, "every Wednesday"},
        {kRepeatFortnightly, Day(2026, 6, 3), "every other Wednesday"},
        {kRepeatNthWeekdayOfMonth, Day(2026, 6, 1), "1st Monday of month"},
        {kRepeatNthWeekdayOfMonth, Day(2026, 6, 8), "2nd Monday of month"},
        {kRepeatNthWeekdayOfMonth, Day(2026, 6, 21), "3rd Sunday of month"},
        {kRepeatNthWeekdayOfMonth, Day(2026, 6, 22), "4th Monday of month"},
        {kRepeatNthWeekdayOfMonth, Day(2026, 6, 29), "last Monday of month"},
        {kRepeatNthWeekdayOfYear, Day(2026, 3, 10), "2nd Tuesday of March"},
        {kRepeatNthWeekdayOfYear, Day(2026, 3, 31), "last Tuesday of March"},
        {kRepeatNthWeekdayOfYear, Day(2026, 11, 26), "4th Thursday of November"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + " on " + Iso(c.date));
        EXPECT_EQ(GetRecurrenceText(module, c.type, c.date, "caption"), c.expected);
    }
}

TEST_F(RecurrenceTextTest, UnknownTypesAreReportedAndLeaveTheCaption) {
    // Empties the collected messages first, because each pass compares the whole text of what was
    // reported.
    vel::TakeDiagnostics();
    for (const int16_t type : {0, 12, -1, 32767}) {
        SCOPED_TRACE(type);
        EXPECT_EQ(GetRecurrenceText(module, type, Day(2026, 6, 1), "none"), "none");
        EXPECT_EQ(vel::TakeDiagnostics(),
                  "GetRecurrenceText:unknown recurrence type " + std::to_string(type) + "\n");
    }
}

}  // namespace
}  // namespace cal::test
