// The week window: the week start of a date, the planner's page of seven boxes, its
// captions and header, the events of the week, stepping, the change of date, and the
// presses and keys that reach its cells.
#include <gtest/gtest.h>

#include <velcore/DateText.h>
#include <velcore/HostLook.h>

#include "CalendarViewsFixture.h"
#include "EventFixture.h"
#include "views/ViewHeader.h"
#include "views/WeekBody.h"
#include "views/WeekLayout.h"
#include "views/WeekWindow.h"

namespace cal::test {
namespace {

constexpr vel::TimeValue kHour = vel::kSecondsPerHour;
// The week of kToday (Sunday 20 December 2026) began on Monday the 14th.
constexpr vel::TimeValue kMonday = 3880569600 - 6 * vel::kSecondsPerDay;

// The helpers meet the window from two sides: OpenWeek gives the tests a window on an empty
// calendar, while DocOf goes back from a window to its document. Tests that need events in place
// before the window opens call NewCalendar and ShowWeek themselves instead of OpenWeek.
class WeekWindowTest : public CalendarViewsTest {
protected:
    // The name matters to one test: the default "Week.CL" is what the window shows as its name
    // when asked for the calendar's.
    WeekWindow& OpenWeek(vel::TimeValue date, const std::string& name = "Week.CL") {
        CalendarDocument& doc = NewCalendar(name);
        return static_cast<WeekWindow&>(*doc.ShowWeek(date));
    }
    static CalendarDocument& DocOf(WeekWindow& week) {
        return static_cast<CalendarDocument&>(week.Document());
    }
    // The date must lie in the week now shown, since the cell is looked up by its date and not by
    // its place. After a step the same date may no longer have a cell.
    static DayCell& CellOf(WeekWindow& week, vel::TimeValue date) {
        DayCell* cell = week.Body().CellOfDate(date);
        EXPECT_NE(cell, nullptr);
        return *cell;
    }
    // The sums are halved as int and then narrowed by hand, because brace initialisation refuses
    // an implicit narrowing to int16_t.
    static vel::Point Centre(vel::Rect r) {
        return vel::Point{int16_t((r.left + r.right) / 2), int16_t((r.top + r.bottom) / 2)};
    }
};

// ---- The week start ----

TEST(WeekStart, IsTheMondayOnOrBeforeEveryDateOfTheValidRange) {
    for (vel::TimeValue date = Day(1905, 1, 1); date <= Day(2038, 12, 31);
         date += vel::kSecondsPerDay) {
        // The 13 hours show that the time of day is dropped. If it were kept, a Monday would give
        // 13:00 of that day, which is later than date and fails the second check.
        const vel::TimeValue start = WeekWindow::WeekStartOf(date + 13 * kHour);
        // These three checks together allow one answer only: a Monday no later than date and less
        // than seven days before it. ASSERT ends the loop at the first bad date instead of
        // reporting thousands.
        ASSERT_EQ(WeekdayOf(start), std::chrono::Monday) << Iso(date);
        ASSERT_LE(start, date) << Iso(date);
        ASSERT_GT(start + 7 * vel::kSecondsPerDay, date) << Iso(date);
    }
}

TEST(WeekStart, NamedDates) {
    // The two Monday cases pin both ends of a day: 00:00:00 and 23:59:59 of the 14th give the same
    // start. 2 January 2027 is a Saturday, so its week goes back five days into December. The last
    // start lies before the first valid date and must still come out whole.
    const struct {
        const char* name;
        vel::TimeValue t;
        vel::TimeValue start;
    } cases[] = {
        {"a Sunday goes six days back", Day(2026, 12, 20) + 9 * kHour, Day(2026, 12, 14)},
        {"a Monday's first second", Day(2026, 12, 14), Day(2026, 12, 14)},
        {"a Monday's last second", Day(2026, 12, 15) - 1, Day(2026, 12, 14)},
        {"across a year's end", Day(2027, 1, 2), Day(2026, 12, 28)},
        {"the first valid date, a Sunday", Day(1905, 1, 1), Day(1904, 12, 26)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Iso(WeekWindow::WeekStartOf(c.t)), Iso(c.start));
    }
}

// ---- The page ----

TEST(WeekLayout, ABodyFourHundredWideSplitsTheWeekendBox) {
    // The columns share 400 - 8 = 392 pixels, 196 each, so the right one starts at 196 + 8 = 204.
    // The weekend pair fills that same width as 94 + 4 + 98 = 196, with Sunday taking the larger
    // part.
    const WeekLayout page(vel::MakeRect(0, 0, 400, 316), 16, 0);
    EXPECT_EQ(page.Gap(), 8);
    EXPECT_EQ(page.Box(0).Width(), 196);
    EXPECT_EQ(page.Box(WeekLayout::kSaturday).Width(), 94);
    EXPECT_EQ(page.Box(6).Width(), 98);
    EXPECT_EQ(page.Box(6).left - page.Box(5).right, 4);
    EXPECT_EQ(page.Box(6).right, page.Box(4).right) << "the pair fills Friday's width";
    // (316 - 3 x 16) / 3 = 89 high, each under its caption.
    for (int day = 0; day < WeekLayout::kDays; ++day) {
        SCOPED_TRACE(day);
        EXPECT_EQ(page.Box(day).Height(), 89);
        EXPECT_EQ(page.Caption(day).bottom, page.Box(day).top);
        EXPECT_EQ(page.Caption(day).Height(), 16);
        EXPECT_EQ(page.Caption(day).left, page.Box(day).left);
        EXPECT_EQ(page.Caption(day).right, page.Box(day).right);
    }
    // Monday to Wednesday down the left, Thursday and Friday down the right.
    EXPECT_EQ(page.Box(0).top, 16);
    // A row is a caption and a box, 16 + 89 = 105 pixels, as the row gap passed in is 0. The third
    // box ends at 226 + 89 = 315, leaving the one pixel lost in the division unused at the bottom.
    EXPECT_EQ(page.Box(1).top, 16 + 105);
    EXPECT_EQ(page.Box(2).top, 16 + 210);
    EXPECT_EQ(page.Box(3).left, 204);
    EXPECT_EQ(page.Box(3).top, page.Box(0).top);
    EXPECT_EQ(page.Box(4).top, page.Box(1).top);
    EXPECT_EQ(page.Box(5).top, page.Box(2).top);
    EXPECT_EQ(page.Box(5).left, page.Box(3).left);
}

TEST(WeekLayout, TheBoxesNeverOverlapAndTheGapPartsTheRowsAtAnySize) {
    // The odd widths exercise the rounding where halves do not come out even. The gap tried here
    // is the one between rows, passed to the constructor, and not the 8 pixels between columns
    // that Gap() returns above.
    for (int width : {380, 381, 399, 401, 640, 1023}) {
        for (int16_t gap : {int16_t(0), int16_t(4)}) {
            SCOPED_TRACE(testing::Message() << width << " wide, gap " << gap);
            // The origin away from (0, 0) catches a layout that takes a width for a right edge or
            // a height for a bottom.
            const WeekLayout page(vel::MakeRect(10, 20, 10 + width, 20 + 300), 17, gap);
            for (int a = 0; a < WeekLayout::kDays; ++a) {
                EXPECT_GT(page.Box(a).Width(), 0);
                for (int b = a + 1; b < WeekLayout::kDays; ++b) {
                    // All 21 pairs are compared. With gap 0 the rows meet on a shared edge, and
                    // that must not count as an overlap.
                    EXPECT_FALSE(vel::RectsOverlap(page.Page(a), page.Page(b))) << a << " " << b;
                }
            }
            EXPECT_EQ(page.Caption(1).top - page.Box(0).bottom, gap);
            // These are upper bounds and not equalities, because division may leave a few pixels
            // over at the right and the bottom.
            EXPECT_LE(page.Box(6).right, 10 + width);
            EXPECT_LE(page.Box(2).bottom, 20 + 300);
        }
    }
}

TEST_F(WeekWindowTest, CaptionNamesTakeTheLongestFormThatFillsThreeQuarters) {
    // Headless metrics: bold size 9 is 6 pixels a character; "Wednesday" is 54.
    const vel::HostFont font{"Application", 9, vel::HostFont::kBold};
    // Three quarters of 72 is exactly 54, so "Wednesday" just fits; of 71 it is 53.25, and the
    // short form is taken. In the same way "Wed" is 18 pixels, which fits 24 but not 23. The
    // letter is the fallback, so a width of 0 still gets a form.
    EXPECT_EQ(WeekLayout::FormFitting(font, 72), vel::NameForm::kFull);
    EXPECT_EQ(WeekLayout::FormFitting(font, 71), vel::NameForm::kShort);
    EXPECT_EQ(WeekLayout::FormFitting(font, 24), vel::NameForm::kShort);
    EXPECT_EQ(WeekLayout::FormFitting(font, 23), vel::NameForm::kLetter);
    EXPECT_EQ(WeekLayout::FormFitting(font, 0), vel::NameForm::kLetter) << "nothing fits";
}

// ---- The window ----

TEST_F(WeekWindowTest, OpensOnTheWeekOfNowWithTodaysHalfBoxSelected) {
    WeekWindow& week = OpenWeek(kNow);
    EXPECT_EQ(week.WeekStart(), kMonday);
    EXPECT_EQ(week.WindowName(false), "Week: 12/14/2026");
    EXPECT_EQ(week.WindowName(true), "Week: Week.CL");
    const WeekBody& body = week.Body();
    EXPECT_EQ(body.SelectedCell(), &CellOf(week, kToday));
    // The cell found by its date and the cell found by its index must be the same object, which
    // ties the dates to the order Monday = 0 to Sunday = 6.
    EXPECT_EQ(body.SelectedCell(), body.CellAt(6)) << "Sunday";
    EXPECT_EQ(body.SelectedCell()->Box(), body.Layout().Box(6));
    for (int day = 0; day < WeekLayout::kDays; ++day) {
        SCOPED_TRACE(day);
        const DayCell& cell = *body.CellAt(day);
        EXPECT_EQ(cell.Date(), kMonday + vel::TimeValue(day) * kDay);
        EXPECT_TRUE(cell.ListsBanners());
        EXPECT_TRUE(cell.MayShowEndTimes());
        EXPECT_FALSE(cell.Scrolls());
        EXPECT_EQ(cell.Frame(), body.Layout().Box(day));
        EXPECT_EQ(cell.RowHeight(), vel::FontHeight(vel::TheLook().entryFont) + 3);
    }
    EXPECT_EQ(body.Layout().CaptionHeight(), vel::FontHeight(WeekBody::CaptionFont()) + 4);
    // The captions: weekday at the left, the day of the month at the right.
    vel::HeadlessPort port;
    Render(week, port);
    const vel::HeadlessPort::Op* thursday = port.FindText("Thursday");
    // Index 3 is Thursday, and the 14th plus three days gives the 17.
    const vel::HeadlessPort::Op* seventeen = port.FindText("17");
    ASSERT_NE(thursday, nullptr);
    ASSERT_NE(seventeen, nullptr);
    EXPECT_EQ(thursday->rect.left, body.Layout().Caption(3).left + 2);
    EXPECT_EQ(seventeen->rect.right, body.Layout().Caption(3).right - 2);
    EXPECT_NE(port.FindText("Sunday"), nullptr);
    // Today's mark lies under Sunday's caption only.
    int marks = 0;
    for (const vel::HeadlessPort::Op& op : port.Ops()) {
        // The mark is recognised by its colour alone, so another red fill anywhere in the window
        // would upset the count.
        if (op.kind == vel::HeadlessPort::OpKind::kFillRect && op.colour == vel::kRed) {
            ++marks;
            EXPECT_TRUE(vel::RectsOverlap(op.rect, body.Layout().Caption(6)));
        }
    }
    EXPECT_EQ(marks, 1);
}

TEST_F(WeekWindowTest, TheHeaderTitlesTheWeekBetweenItsButtons) {
    WeekWindow& week = OpenWeek(kNow);
    const ViewHeader& header = *week.Heading();
    EXPECT_EQ(header.ShownTitle(), "Week of Dec 14, 2026");
    EXPECT_EQ(header.PencilButton(), nullptr);
    // From the right, 4 pixels apart: next, the title's slot, previous, alarm.
    const vel::HostFont font = header.ScaledTitleFont();
    const vel::Rect slot = header.TitleSlot();
    // The slot is wider than the title by the width of the date alone plus 2 pixels. The measure
    // holds only in the scaled title font, the one the header draws with.
    EXPECT_EQ(slot.Width(), vel::TextWidth(font, "Week of Dec 14, 2026") +
                                vel::TextWidth(font, "Dec 14, 2026") + 2);
    EXPECT_EQ(header.NextButton().Frame().left - slot.right, 4);
    EXPECT_EQ(slot.left - header.PreviousButton().Frame().right, 4);
    EXPECT_EQ(header.PreviousButton().Frame().left - header.AlarmButton().Frame().right, 4);
    vel::HeadlessPort port;
    Render(week, port);
    const vel::HeadlessPort::Op* title = port.FindText("Week of Dec 14, 2026");
    ASSERT_NE(title, nullptr);
    EXPECT_TRUE(vel::RectsOverlap(title->rect, slot));
}

TEST_F(WeekWindowTest, ListsTheWeeksEventsInTheirBoxesBannersFirst) {
    CalendarDocument& doc = NewCalendar();
    CalendarStore& store = Store(doc);
    // Lunch goes in before Pay rent but is listed after it, so the order seen below comes from the
    // sorting and not from the order of adding.
    AddTimed(store, kMonday + kDay + 12 * kHour, "Lunch");
    AddOneTime(store, kMonday + kDay, "Pay rent");
    // Sundays from long before the week, and an evening-to-noon banner from Friday.
    AddSeries(store, kRepeatWeekly, Day(2026, 11, 1) + 10 * kHour, vel::kNoLimit, "Church");
    // Friday 22:00 plus 14 hours is Saturday 12:00, so the one banner must be listed in two boxes.
    AddBanner(store, kMonday + 4 * kDay + 22 * kHour, 14 * kHour, "Trip");
    // This event falls on the last second before the week and the next one on the first second
    // after it. Neither may show: Monday's box stays empty and Sunday's holds Church alone.
    AddOneTime(store, kMonday - 1, "Sunday before");
    AddOneTime(store, kMonday + 7 * kDay, "Monday after");
    // With end times off a line reads "12:00pm Lunch"; the expected texts below depend on it.
    App().SetShowEndTime(0);
    WeekWindow& week = static_cast<WeekWindow&>(*doc.ShowWeek(kNow));
    EXPECT_TRUE(Lines(CellOf(week, kMonday)).empty());
    EXPECT_EQ(Lines(CellOf(week, kMonday + kDay)),
              (std::vector<std::string>{"Pay rent", "12:00pm Lunch"}));
    EXPECT_EQ(Lines(CellOf(week, kMonday + 4 * kDay)), std::vector<std::string>{"banner Trip"});
    EXPECT_EQ(Lines(CellOf(week, kMonday + 5 * kDay)), std::vector<std::string>{"banner Trip"});
    EXPECT_EQ(Lines(CellOf(week, kToday)), std::vector<std::string>{"10:00am Church"});
    // An event made while the week shows joins its box.
    AddTimed(store, kMonday + 5 * kDay + 8 * kHour, "Market");
    EXPECT_EQ(Lines(CellOf(week, kMonday + 5 * kDay)),
              (std::vector<std::string>{"banner Trip", "8:00am Market"}));
}

TEST_F(WeekWindowTest, NextPreviousAndTheTitleStepThroughWeeks) {
    WeekWindow& week = OpenWeek(kNow);
    const ViewHeader& header = *week.Heading();
    Click(week, Centre(header.NextButton().Frame()));
    EXPECT_EQ(Iso(week.WeekStart()), "2026-12-21");
    EXPECT_EQ(week.Heading()->ShownTitle(), "Week of Dec 21, 2026");
    EXPECT_EQ(Iso(week.Body().CellAt(0)->Date()), "2026-12-21");
    EXPECT_EQ(week.Body().SelectedCell(), week.Body().CellAt(0)) << "Monday, without today";
    Click(week, Centre(header.NextButton().Frame()));
    EXPECT_EQ(Iso(week.WeekStart()), "2026-12-28");
    EXPECT_EQ(Iso(week.Body().CellAt(6)->Date()), "2027-01-03");
    // Three steps back from the 28th pass the 21st and the 14th and end on the 7th, one week
    // before the present one. The title then has to go forward to reach it.
    for (int i = 0; i < 3; ++i) {
        Click(week, Centre(header.PreviousButton().Frame()));
    }
    EXPECT_EQ(Iso(week.WeekStart()), "2026-12-07");
    Click(week, Centre(header.TitleSlot()));
    EXPECT_EQ(week.WeekStart(), kMonday);
    EXPECT_EQ(week.Body().SelectedCell(), week.Body().CellAt(6));
}

TEST_F(WeekWindowTest, AHeldButtonStepsFourWeeksAfterFourRepeats) {
    WeekWindow& week = OpenWeek(kNow);
    const vel::Point previous = Centre(week.Heading()->PreviousButton().Frame());
    // The press itself steps once, before any repeat, which is the count of 1.
    Front().Press(week.Key(), previous);
    EXPECT_EQ(week.WeekStart(), kMonday - 7 * kDay);
    // Seven repeats in the first second (counts 2 to 8): three weeks, then four of four.
    Wait(1);
    Front().Release(week.Key(), previous);
    // Counts 2 to 4 add one week each and counts 5 to 8 add four each, so with the press it is 1 +
    // 3 + 16 = 20 weeks, back to 27 July 2026.
    EXPECT_EQ(week.WeekStart(), kMonday - (1 + 3 + 16) * 7 * kDay);
}

TEST_F(WeekWindowTest, StepsStopAtTheEndsOfTheValidDates) {
    WeekWindow& week = OpenWeek(Day(2038, 12, 31));
    EXPECT_EQ(Iso(week.WeekStart()), "2038-12-27");
    // The next Monday would be 3 January 2039, past the valid dates, so the step leaves the week
    // as it is.
    week.Step(1, 1);
    EXPECT_EQ(Iso(week.WeekStart()), "2038-12-27");
    // Four weeks from the 6th would leave 2038: the step is one week instead.
    week.SetDate(Day(2038, 12, 6));
    // The second argument is the repeat count; one above the constant is the first count that asks
    // for four weeks. From 6 December that is 3 January 2039.
    week.Step(1, WeekWindow::kRepeatsBeforeMonths + 1);
    EXPECT_EQ(Iso(week.WeekStart()), "2038-12-13");
    // The week of 1 January 1905 began in 1904, and is the first one there is.
    week.SetDate(Day(1905, 1, 2));
    week.Step(-1, 1);
    EXPECT_EQ(Iso(week.WeekStart()), "1904-12-26");
    EXPECT_EQ(Iso(week.Body().CellAt(6)->Date()), "1905-01-01");
    // Here the fallback to a single week is out of range too, so nothing moves.
    week.Step(-1, WeekWindow::kRepeatsBeforeMonths + 1);
    EXPECT_EQ(Iso(week.WeekStart()), "1904-12-26");
}

TEST_F(WeekWindowTest, AtMidnightFromSundayToMondayTheEndingWeekMovesOn) {
    // The clock is set to one minute before midnight before the windows open, so that the 60
    // seconds waited below end exactly on Monday the 21st.
    vel::PinClock(kToday + 23 * kHour + 59 * 60);
    Wait(0);  // the timers take note of the date
    WeekWindow& ending = OpenWeek(kNow, "Ending.CL");
    // Two weeks on is Sunday 3 January, in the week of 28 December. That week does not hold the
    // day that ends, so it must stay put.
    WeekWindow& later = OpenWeek(kNow + 14 * kDay, "Later.CL");
    Wait(60);
    EXPECT_EQ(Iso(ending.WeekStart()), "2026-12-21");
    EXPECT_EQ(ending.Body().SelectedCell(), ending.Body().CellAt(0));
    EXPECT_EQ(Iso(later.WeekStart()), "2026-12-28");
    // Midnight inside the week keeps it.
    Wait(kDay);
    EXPECT_EQ(Iso(ending.WeekStart()), "2026-12-21");
}

TEST_F(WeekWindowTest, ACaptionOpensItsDayAndAPressedBoxTakesWhatIsTyped) {
    WeekWindow& week = OpenWeek(kNow);
    CalendarDocument& doc = DocOf(week);
    const WeekLayout& page = week.Body().Layout();
    // The click does two things: it selects Thursday's cell and opens a day window, which takes
    // the front. Hence the week is brought forward again before the typing below.
    Click(week, Centre(page.Caption(3)));
    EXPECT_EQ(week.Body().SelectedCell(), week.Body().CellAt(3));
    ASSERT_NE(doc.FindWindow(kDayWindow, kMonday + 3 * kDay), nullptr);
    // Tuesday's box: the cell is chosen with no line and typing makes one there.
    week.BringToFront();
    Click(week, EmptyPartOf(*week.Body().CellAt(1)));
    EXPECT_EQ(week.Body().SelectedCell(), week.Body().CellAt(1));
    Type(week, "9:00 Dentist\r");
    App().SetShowEndTime(0);
    EXPECT_EQ(Lines(CellOf(week, kMonday + kDay)), std::vector<std::string>{"9:00am Dentist"});
    // The commands on the selection (New Event's date among them) see that box.
    EXPECT_EQ(week.Selected().cell, week.Body().CellAt(1));
    EXPECT_EQ(week.SelectedRecord(), CellOf(week, kMonday + kDay).At(0)->Record()->Id());
}

TEST_F(WeekWindowTest, ADraggedEventFramesTheBoxUnderThePointerAndMovesThere) {
    CalendarDocument& doc = NewCalendar();
    const vel::RecordPtr meeting = AddTimed(Store(doc), kMonday + 10 * kHour + 1800, "Meeting");
    WeekWindow& week = static_cast<WeekWindow&>(*doc.ShowWeek(kNow));
    const DayCell& monday = *week.Body().CellAt(0);
    const vel::Rect friday = week.Body().Layout().Box(4);
    // The drag has to begin on the icons of the event's line. DragTo then sets the frame that
    // DropBox reports, and Drop takes it away again, so the checks of DraggingOver stand on either
    // side of the drop.
    Front().Press(week.Key(), IconsOf(monday, 0));
    ASSERT_TRUE(Front().DragStarted());
    Front().DragTo(week.Key(), Centre(friday));
    EXPECT_TRUE(week.DraggingOver());
    EXPECT_EQ(week.DropBox(), friday);
    EXPECT_TRUE(Front().Drop(week.Key(), Centre(friday)));
    Front().Release(week.Key(), Centre(friday));
    EXPECT_FALSE(week.DraggingOver());
    // The start is read through the record made at the beginning, so the event itself was moved
    // and not copied. The day changes while 10:30 is kept.
    EXPECT_EQ(Iso(EventAccessor(meeting).Start()), "2026-12-18 10:30");
    EXPECT_EQ(week.Body().SelectedCell(), week.Body().CellAt(4));
    EXPECT_TRUE(Lines(CellOf(week, kMonday)).empty());
}

TEST_F(WeekWindowTest, CaptionsShortenTheWeekendNamesFirstInALargeFont) {
    vel::HostLook look = vel::TheLook();
    look.weekdayFont = vel::HostFont{"Application", 14, vel::HostFont::kBold};
    // The look is set before the window opens, so that its captions are measured in the larger
    // font from the start.
    vel::SetLook(look);
    WeekWindow& week = OpenWeek(kNow);
    week.SetWindowFrame(vel::Rect{40, 20, 40 + 315, 20 + 380});
    // Size 14 bold is 9 pixels a character: "Wednesday" (81) fits three quarters of
    // Monday's caption but not of Saturday's.
    EXPECT_EQ(week.Body().WeekdayForm(), vel::NameForm::kFull);
    // "Wednesday" needs a caption of 108 pixels, as three quarters of that is 81. The weekend
    // boxes share one column and fall short of it, so both their names shorten together.
    EXPECT_EQ(week.Body().WeekendForm(), vel::NameForm::kShort);
    vel::HeadlessPort port;
    Render(week, port);
    EXPECT_NE(port.FindText("Wednesday"), nullptr);
    EXPECT_NE(port.FindText("Sat"), nullptr);
    EXPECT_EQ(port.FindText("Saturday"), nullptr);
    // The look is shared beyond this window, so the default is put back for whatever measures text
    // next.
    vel::SetLook(vel::HostLook{});
}

}  // namespace
}  // namespace cal::test
