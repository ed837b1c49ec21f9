// The Event Window's single-date calendar, drawn into a recording port without a
// window: its layout, the selected date and its mark, stepping, and picking a date.
#include <gtest/gtest.h>

#include <set>

#include <velcore/DateParts.h>
#include <velcore/testing/HeadlessPort.h>
#include <velcore/HostLook.h>
#include <velcore/RectMath.h>

#include "CalendarFixture.h"
#include "EventFixture.h"
#include "views/SingleDateCalendar.h"

namespace cal::test {
namespace {

// Date cells are counted from here, with the weekday letters in the cells before it. An offset is
// the days since the first date shown, and its remainder by 7 is the column: 21 is the Sunday
// three weeks on.
constexpr int kFirstDate = SingleDateCalendar::kFirstDateCell;

// Marks are read back from the recorded fills, so the tests can hold what is drawn against what
// FirstSelected() reports.
class MiniCalendarTest : public CalendarFixture {
protected:
    static constexpr vel::Rect kArea{20, 10, 140, 130};  // top, left, bottom, right

    // The cells drawn marked: filled in the selection colour.
    static std::vector<int> MarkedCells(const SingleDateCalendar& calendar) {
        // Redraw() needs a mutable calendar. The callers all pass calendars not declared const,
        // which keeps the cast within the rules of the language.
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
                // Each fill counts once, for the lowest cell it overlaps. The result therefore
                // follows drawing order, not cell order, and a fill drawn twice would be listed
                // twice.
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
    // MakeRect takes left, top, right, bottom, unlike the braces of kArea, so the band expected is
    // 22, 28, 118, 45.
    EXPECT_EQ(calendar.TitleBand(), vel::MakeRect(10 + 12, 20 + 8, 130 - 12, 20 + 25));
    EXPECT_EQ(calendar.Rows(), 6) << "the weekday letters and five weeks";
    EXPECT_EQ(calendar.Columns(), 7);
    // The grid is inset 2 pixels from the area: 10 + 2 on the left, 140 - 2 at the bottom.
    EXPECT_EQ(calendar.GridRect().left, 12);
    EXPECT_EQ(calendar.GridRect().bottom, 138);
    EXPECT_EQ(calendar.Span().FirstShown(), Day(2026, 11, 29));
    // 20 December is the 22nd date shown, a Sunday.
    EXPECT_EQ(calendar.FirstSelected(), kFirstDate + 21);
    EXPECT_EQ(calendar.SelectedWeekday(), 0);
    EXPECT_EQ(calendar.GetDate(), Day(2026, 12, 20));
    // The date's cell is filled before its weekday letter, so cell 0 for Sunday comes last.
    EXPECT_EQ(MarkedCells(calendar), (std::vector<int>{kFirstDate + 21, 0}));
    vel::HeadlessPort port;
    calendar.Redraw(port, kArea);
    EXPECT_NE(port.FindText("Dec 2026"), nullptr);
}

// Every day number is centred in its cell with room beside it: in cells too narrow
// for the numbers' own size a smaller size is drawn, and in wide cells the own size.
TEST_F(MiniCalendarTest, EachNumberIsCentredInItsCellWithRoomBesideIt) {
    const vel::HostFont own = SingleDateCalendar::NumberFont();
    const int ownWidth = vel::TextWidth(own, "30");
    // The 4 is the grid's inset on both sides. If "30" were 12 pixels wide, each cell would get 22
    // and the calendar 7 * 22 + 4 = 158.
    const int wide = 7 * (ownWidth + 10) + 4;
    // One pixel short of the number's own width plus its room, the widest cell that still forces a
    // smaller size.
    const int narrow = 7 * (ownWidth + SingleDateCalendar::kNumberRoom - 1) + 4;
    for (const int width : {wide, narrow}) {
        SCOPED_TRACE(width);
        SingleDateCalendar calendar(nullptr, vel::MakeRect(0, 0, width, 120), Day(2026, 12, 20));
        calendar.Layout();
        vel::HeadlessPort port;
        calendar.Redraw(port, calendar.Area());
        std::set<int> numbered;  // the selected date is drawn twice, plain and marked
        for (int i = kFirstDate; i < calendar.Rows() * calendar.Columns(); ++i) {
            const vel::Rect cell = calendar.CellRect(i);
            const std::string text = std::to_string(unsigned(DateOf(calendar.DateOfCell(i)).day()));
            for (const vel::HeadlessPort::Op& op : port.Ops()) {
                // The text alone does not identify a cell: 29 and 30 appear for both November and
                // December, 1 and 2 for December and January. The centre of the drawn text
                // decides.
                if (op.kind != vel::HeadlessPort::OpKind::kText || op.text != text ||
                    !cell.Contains(vel::Point{int16_t((op.rect.left + op.rect.right) / 2),
                                              int16_t((op.rect.top + op.rect.bottom) / 2)})) {
                    continue;
                }
                numbered.insert(i);
                if (width == wide) {
                    EXPECT_EQ(op.font.size, own.size) << text;
                } else {
                    EXPECT_LT(op.font.size, own.size) << text;
                }
                EXPECT_LE(vel::TextWidth(op.font, "30") + SingleDateCalendar::kNumberRoom,
                          cell.Width());
                const int drawn = vel::TextWidth(op.font, text);
                const int left = op.at.x - cell.left;
                const int right = cell.right - (op.at.x + drawn);
                EXPECT_GE(std::min(left, right), text.size() == 2 ? 2 : 1) << text;
                // An odd remainder cannot be split evenly: 9 spare pixels give 4 and 5.
                EXPECT_LE(std::abs(left - right), 1) << text;
            }
        }
        // The checks above run only for numbers found, so a date left undrawn would pass unnoticed
        // without this count.
        EXPECT_EQ(int(numbered.size()), calendar.Rows() * calendar.Columns() - kFirstDate);
    }
}

TEST_F(MiniCalendarTest, SteppingAwayHidesTheMarkAndSteppingBackShowsIt) {
    SingleDateCalendar calendar(nullptr, kArea, Day(2026, 12, 20));
    ASSERT_TRUE(calendar.Step(1));
    EXPECT_EQ(calendar.Span().FirstOfMonth(), Day(2027, 1, 1));
    // January's grid starts on 27 December, so the 20th has no cell and the index is -1.
    EXPECT_EQ(calendar.FirstSelected(), -1);
    EXPECT_TRUE(MarkedCells(calendar).empty());
    EXPECT_EQ(calendar.SelectedDate(), Day(2026, 12, 20)) << "the date is kept";
    ASSERT_TRUE(calendar.Step(-1));
    EXPECT_EQ(calendar.FirstSelected(), kFirstDate + 21);
    EXPECT_EQ(MarkedCells(calendar), (std::vector<int>{kFirstDate + 21, 0}));
    // A date of the month before still shown in the grid of January keeps its mark.
    ASSERT_TRUE(calendar.Step(1));
    // Setting a date also brings its month into view, here back from January to December.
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
    // Track() returns true only when the selected date changes, so neither a repeat nor a weekday
    // letter counts.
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
    // A refused step returns false and leaves the month shown as it was.
    EXPECT_FALSE(last.Step(1));
    EXPECT_EQ(last.Span().FirstOfMonth(), Day(2038, 12, 1));
    SingleDateCalendar first(nullptr, kArea, Day(1905, 1, 1));
    EXPECT_FALSE(first.Step(-1));
    // The first of a month lies in the top row at its weekday's column, with Sunday as 0.
    EXPECT_EQ(first.FirstSelected(), kFirstDate + int(vel::WeekdayOf(Day(1905, 1, 1))));
}

}  // namespace
}  // namespace cal::test
