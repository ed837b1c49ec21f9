// The Event Window's single-date calendar, drawn into a recording port without a
// window: its layout, the selected date and its mark, stepping, and picking a date.
#include <gtest/gtest.h>

#include <velcore/DateParts.h>
#include <velcore/testing/HeadlessPort.h>
#include <velcore/HostLook.h>
#include <velcore/RectMath.h>

#include "CalendarFixture.h"
#include "EventFixture.h"
#include "views/SingleDateCalendar.h"

namespace cal::test {
namespace {

constexpr int kFirstDate = SingleDateCalendar::kFirstDateCell;

class MiniCalendarTest : public CalendarFixture {
protected:
    static constexpr vel::Rect kArea{20, 10, 140, 130};  // top, left, bottom, right

    // The cells drawn marked: filled in the selection colour.
    static std::vector<int> MarkedCells(const SingleDateCalendar& calendar) {
        SingleDateCalendar& drawn = const_cast<SingleDateCalendar&>(calendar);
        vel::HeadlessPort port;
        drawn.Redraw(port, drawn.Area());
        std::vector<int> marked;
        for (const vel::HeadlessPort::Op& op : port.Ops()) {
            if (op.kind != vel::HeadlessPort::OpKind::kFillRect ||
                op.colour != vel::TheLook().selectionColour) {
                continue;
            }
            for (int i = 0; i < calendar.Rows() * calendar.Columns(); ++i) {
                if (vel::RectsOverlap(op.rect, calendar.CellRect(i))) {
                    marked.push_back(i);
                    break;
                }
            }
        }
        return marked;
    }
};

TEST_F(MiniCalendarTest, TheMonthOfTheDateIsLaidOutUnderItsTitleWithTheDateMarked) {
    // December 2026: 29 November to 2 January, five weeks.
    SingleDateCalendar calendar(nullptr, kArea, Day(2026, 12, 20));
    calendar.Layout();
    EXPECT_EQ(calendar.TitleBand(), vel::MakeRect(10 + 12, 20 + 8, 130 - 12, 20 + 25));
    EXPECT_EQ(calendar.Rows(), 6) << "the weekday letters and five weeks";
    EXPECT_EQ(calendar.Columns(), 7);
    EXPECT_EQ(calendar.GridRect().left, 12);
    EXPECT_EQ(calendar.GridRect().bottom, 138);
    EXPECT_EQ(calendar.Span().FirstShown(), Day(2026, 11, 29));
    // 20 December is the 22nd date shown, a Sunday.
    EXPECT_EQ(calendar.FirstSelected(), kFirstDate + 21);
    EXPECT_EQ(calendar.SelectedWeekday(), 0);
    EXPECT_EQ(calendar.GetDate(), Day(2026, 12, 20));
    EXPECT_EQ(MarkedCells(calendar), (std::vector<int>{kFirstDate + 21, 0}));
    vel::HeadlessPort port;
    calendar.Redraw(port, kArea);
    EXPECT_NE(port.FindText("Dec 2026"), nullptr);
}

TEST_F(MiniCalendarTest, SteppingAwayHidesTheMarkAndSteppingBackShowsIt) {
    SingleDateCalendar calendar(nullptr, kArea, Day(2026, 12, 20));
    ASSERT_TRUE(calendar.Step(1));
    EXPECT_EQ(calendar.Span().FirstOfMonth(), Day(2027, 1, 1));
    EXPECT_EQ(calendar.FirstSelected(), -1);
    EXPECT_TRUE(MarkedCells(calendar).empty());
    EXPECT_EQ(calendar.SelectedDate(), Day(2026, 12, 20)) << "the date is kept";
    ASSERT_TRUE(calendar.Step(-1));
    EXPECT_EQ(calendar.FirstSelected(), kFirstDate + 21);
    EXPECT_EQ(MarkedCells(calendar), (std::vector<int>{kFirstDate + 21, 0}));
    // A date of the month before still shown in the grid of January keeps its mark.
    ASSERT_TRUE(calendar.Step(1));
    calendar.SetDate(Day(2026, 12, 29));
    EXPECT_EQ(calendar.Span().FirstOfMonth(), Day(2026, 12, 1));
    ASSERT_TRUE(calendar.Step(1));
    EXPECT_EQ(calendar.FirstSelected(), kFirstDate + 2) << "January's grid starts on 27 December";
    EXPECT_EQ(calendar.SelectedWeekday(), 2);
}

TEST_F(MiniCalendarTest, ADateOfThePreviousMonthInTheFirstRowCanBePickedAndMarksItsLetter) {
    SingleDateCalendar calendar(nullptr, kArea, Day(2026, 12, 20));
    calendar.Layout();
    const vel::Rect november30 = calendar.CellRect(kFirstDate + 1);
    const vel::Point inside{int16_t(november30.left + 2), int16_t(november30.top + 2)};
    EXPECT_TRUE(calendar.Track(inside));
    EXPECT_FALSE(calendar.Track(inside)) << "the same cell again changes nothing";
    EXPECT_EQ(calendar.GetDate(), Day(2026, 11, 30));
    EXPECT_EQ(calendar.SelectedWeekday(), 1);
    EXPECT_EQ(MarkedCells(calendar), (std::vector<int>{kFirstDate + 1, 1}));
    // The letters are not dates.
    const vel::Rect monday = calendar.CellRect(1);
    EXPECT_FALSE(calendar.Track(vel::Point{int16_t(monday.left + 2), int16_t(monday.top + 2)}));
    EXPECT_EQ(calendar.GetDate(), Day(2026, 11, 30));
}

TEST_F(MiniCalendarTest, TheStepsStopAtTheEndsOfTheValidDates) {
    SingleDateCalendar last(nullptr, kArea, Day(2038, 12, 31));
    EXPECT_FALSE(last.Step(1));
    EXPECT_EQ(last.Span().FirstOfMonth(), Day(2038, 12, 1));
    SingleDateCalendar first(nullptr, kArea, Day(1905, 1, 1));
    EXPECT_FALSE(first.Step(-1));
    EXPECT_EQ(first.FirstSelected(), kFirstDate + int(vel::WeekdayOf(Day(1905, 1, 1))));
}

}  // namespace
}  // namespace cal::test
