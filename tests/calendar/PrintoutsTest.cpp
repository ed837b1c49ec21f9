/*
 * Prints calendars to a headless printer and inspects the recorded pages, then checks the range
 * pickers, the typed dates of the print dialog and the page size preference. The printing tests
 * fill a store, choose a format and dates in PrintSettings, and pass both to Print, which runs the
 * printout as a print job and returns the job recorded last. The pickers, the dialog and the
 * preference are tested without printing.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <velcore/HostPrintJob.h>
#include <velcore/HostPrinter.h>
#include <velcore/RectMath.h>
#include <velcore/testing/HeadlessPrinter.h>

#include "CalendarViewsFixture.h"
#include "printing/CalendarPrintout.h"
#include "printing/PrintCalendarDialog.h"
#include "printing/RangePicker.h"
#include "printing/WeekPrintout.h"
#include "views/MonthSpan.h"

namespace cal::test {
namespace {

constexpr vel::TimeValue kDec14 = 3880051200;  // Monday 14 December 2026

class PrintoutsTest : public CalendarViewsTest {
protected:
    vel::HeadlessPrinter& Printer() { return Front().Printing(); }
    // The pages of a printout of store's calendar.
    const vel::HeadlessPrinter::Job& Print(CalendarStore& store, PrintSettings settings) {
        // Kept in the fixture because a test asks the printout for its page geometry after the job
        // has run.
        printout = CalendarPrintout::ForFormat(&store, "Test.CL", settings);
        EXPECT_TRUE(vel::HostPrintJob(vel::ThePrinter(), "Test.CL").Run(*printout));
        return *Printer().Jobs().back();
    }
    std::unique_ptr<CalendarPrintout> printout;
    static std::vector<std::string> Texts(const vel::HeadlessPort& page) { return page.Texts(); }
    static bool Has(const vel::HeadlessPort& page, const std::string& text) {
        return page.FindText(text) != nullptr;
    }
};

TEST_F(PrintoutsTest, DayPagesPrintTheBannersOfTheirDayAndKeepWrappedLinesInTheBody) {
    CalendarDocument& doc = NewCalendar();
    CalendarStore& store = Store(doc);
    // Ends one day before kToday begins, so it must not print. The next banner runs from yesterday
    // until two days after today's midnight.
    AddBanner(store, kToday - 3 * kDay, 2 * kDay, "Over before");
    AddBanner(store, kToday - kDay, 3 * kDay, "Over today");
    // One event a minute from 09:00 to 09:39, each long enough to wrap, so that the day overflows
    // its first page.
    for (int i = 0; i < 40; ++i) {
        AddTimed(store, kToday + 9 * 3600 + vel::TimeValue(i) * 60,
                 "An errand with words enough to wrap " + std::to_string(i));
    }
    PrintSettings day;
    day.from = day.to = kToday;
    day.paperSize = 0;
    const vel::HeadlessPrinter::Job& job = Print(store, day);
    ASSERT_GE(job.pages.size(), 2u);
    const vel::HeadlessPort& first = *job.pages[0];
    EXPECT_TRUE(Has(first, "Over today"));
    EXPECT_FALSE(Has(first, "Over before"));
    // Each page of the day carries the same header; no line is drawn below the body.
    const vel::Rect body = printout->ToDevice(vel::InsetRect(printout->BodyRect(), 6, 6));
    for (const auto& page : job.pages) {
        EXPECT_TRUE(Has(*page, "20"));
        EXPECT_TRUE(Has(*page, "Sunday"));
        for (const vel::HeadlessPort::Op& op : page->Ops()) {
            // Text that starts above the body belongs to the header and is left out. Text that
            // starts inside the body must also end inside it, which fails if a wrapped entry runs
            // on instead of moving to the next page.
            if (op.kind == vel::HeadlessPort::OpKind::kText && op.rect.top >= body.top) {
                EXPECT_LE(op.rect.bottom, body.bottom) << op.text;
            }
        }
    }
    EXPECT_TRUE(Has(*job.pages.back(), "39"));
    EXPECT_FALSE(Has(first, "39"));
}

TEST_F(PrintoutsTest, WeekEntriesAreCutAtACharacterAndPrivateTextIsMasked) {
    CalendarDocument& doc = NewCalendar();
    CalendarStore& store = Store(doc);
    // 39 letters, then a character of two bytes that the 40th place ends with.
    const std::string text = std::string(39, 'a') + "\xC3\xA9" + "tail";
    AddOneTime(store, kDec14, text);
    AddOneTime(store, kDec14 + kDay, "Secret", EventAccessor::kPrivateFlag);
    PrintSettings week;
    week.format = PrintFormat::kWeek;
    // One date stands for its whole week: 16 December is asked for, and the entries of the 14th
    // and 15th are expected on the page.
    week.from = week.to = kDec14 + 2 * kDay;
    const vel::HeadlessPrinter::Job& job = Print(store, week);
    ASSERT_EQ(job.pages.size(), 1u);
    // The 39 letters and the accented character make 40 characters but 41 bytes. A cut at 40 bytes
    // would leave half a character behind.
    EXPECT_TRUE(Has(*job.pages[0], std::string(39, 'a') + "\xC3\xA9"));
    EXPECT_FALSE(Has(*job.pages[0], "tail"));
    const vel::HeadlessPort::Op* masked = job.pages[0]->FindText("Private");
    ASSERT_NE(masked, nullptr);
    EXPECT_TRUE(masked->dimmed);
    EXPECT_FALSE(Has(*job.pages[0], "Secret"));
}

TEST_F(PrintoutsTest, ThePickersSnapInsideTheirGridAndStopAtTheValidYears) {
    const vel::Rect title = vel::MakeRect(34, 8, 146, 30);
    const vel::Rect grid = vel::MakeRect(10, 34, 170, 156);
    // December 2026: the grid begins on Sunday 29 November.
    RangePicker week(PrintFormat::kWeek, title, grid, kToday);
    // Weeks run from Monday to Sunday, so the 20th selects the 14th to the 20th, while the rows of
    // the grid start on Sunday.
    EXPECT_EQ(week.From(), kDec14);
    EXPECT_EQ(week.To(), kToday);
    // The first cell, a Sunday: the week that ends on it, shown from the grid's start
    // and never in the weekday row.
    week.SelectCells(7, 7);
    // Monday 23 November, six days before the grid begins. Counting back from cell 7 would give
    // cell 1, which is in the weekday row, so the selection is clipped although From is not.
    EXPECT_EQ(week.From(), MonthSpan(kToday).FirstShown() - 6 * kDay);
    EXPECT_EQ(week.FirstSelected(), 7);
    EXPECT_EQ(week.LastSelected(), 7);
    // The last cell, a Saturday: its week ends past the grid, whose last cell it is.
    week.SelectCells(41, 41);
    // Cells 7 to 41 hold 35 dates, 29 November to 2 January. The week of that Saturday ends on
    // Sunday 3 January, which has no cell.
    EXPECT_EQ(week.LastSelected(), 41);
    EXPECT_EQ(week.To(), MonthSpan(kToday).LastShown() + 1);

    for (PrintFormat kind : {PrintFormat::kDay, PrintFormat::kMonth}) {
        RangePicker picker(kind, title, grid, kToday);
        // Both loops share this counter, and their limits end the walk even if Step never refuses.
        int steps = 0;
        while (picker.Step(-12) && steps < 1000) {
            ++steps;
        }
        EXPECT_EQ(picker.FirstShown() <= MonthSpan(MonthSpan(0).FirstOfMonth()).LastShown(), true);
        vel::DateParts parts;
        // A grid of days can open with days of the month before, so the date is read a week
        // further in.
        vel::SecondsToDateParts(kind == PrintFormat::kMonth ? picker.FirstShown()
                                                            : picker.FirstShown() + 7 * kDay,
                                parts);
        // Steps of 12 from December 2026 do not land on January 1905 by themselves: the last one
        // has to be shortened to the limit, not refused.
        EXPECT_EQ(parts.year, 1905);
        EXPECT_EQ(parts.month, 0);
        while (picker.Step(12) && steps < 2000) {
            ++steps;
        }
        vel::SecondsToDateParts(picker.FirstShown() + 7 * kDay, parts);
        EXPECT_EQ(parts.year, 2038);
        // Refusing even a step of 1 shows that the walk forward reached the very end of the range.
        EXPECT_FALSE(picker.Step(1));
    }
}

TEST_F(PrintoutsTest, ATypedDateWithoutAYearTakesThisYearWhenTheFieldHasNone) {
    CalendarDocument& doc = NewCalendar();
    PrintCalendarDialog dialog(doc, PrintFormat::kDay, kToday);
    dialog.Type(PrintCalendarDialog::kFromField, "garbage");
    dialog.Type(PrintCalendarDialog::kToField, "12/31/2026");
    // Text that is no date leaves from at 0, so the "3/5" typed next finds no year in the field to
    // keep.
    ASSERT_EQ(dialog.Settings().from, 0u);
    dialog.Type(PrintCalendarDialog::kFromField, "3/5");
    dialog.Type(PrintCalendarDialog::kToField, "12/31/2026");
    vel::DateParts parts;
    vel::SecondsToDateParts(dialog.Settings().from, parts);
    EXPECT_EQ(parts.year, 2026);
    // Months count from 0, so 2 is March.
    EXPECT_EQ(parts.month, 2);
    EXPECT_EQ(parts.day, 5);
}

TEST_F(PrintoutsTest, APageSizeOutsideTheFourReadsAsTheLargest) {
    for (const int stored : {-1, 0, 2, 4, 99}) {
        vel::ThePrefs().WritePrefInt("Calendar", "Print Page Size", stored);
        App().LoadPreferences();
        EXPECT_EQ(App().GetPrintPageSize(), stored >= 0 && stored <= 3 ? stored : 3) << stored;
    }
}

}  // namespace
}  // namespace cal::test
