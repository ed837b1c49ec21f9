// The Event Window's time bar: its columns and hours, the mapping between times and
// positions, scrolling, and the handles dragged in steps of 15 minutes.
#include <gtest/gtest.h>

#include <velcore/DateText.h>
#include <velcore/testing/HeadlessPort.h>
#include <velcore/RectMath.h>

#include "EventWindowFixture.h"

namespace cal::test {
namespace {

constexpr int kLeft = 10;

class TimeBarTest : public EventWindowTest {
protected:
    // The bar of a window on a new event, made width pixels wide at x = 10.
    TimeBar& BarOfWidth(EventWindow& window, int width) {
        TimeBar& bar = window.Panel().Bar();
        const vel::Rect frame = bar.Frame();
        bar.SetFrame(vel::MakeRect(kLeft, frame.top, kLeft + width, frame.bottom));
        return bar;
    }
    // A point of the handles' band at x.
    static vel::Point InHandles(const TimeBar& bar, int x) {
        const vel::Rect band = bar.HandleBand();
        return vel::Point{int16_t(x), int16_t(band.bottom - 5)};
    }
    // Presses at x, moves by dx and lets go.
    void DragBy(EventWindow& window, const TimeBar& bar, int x, int dx) {
        Front().Press(window.Key(), InHandles(bar, x));
        Front().Move(window.Key(), InHandles(bar, x + dx));
        Front().Release(window.Key(), InHandles(bar, x + dx));
    }
};

TEST_F(TimeBarTest, ABarOf300PixelsShowsThirteenHoursInColumnsOf21) {
    ASSERT_EQ(vel::TextWidth(TimeBar::Font(), "10"), 16);
    const TimeBar& bar = BarOfWidth(OpenNew(), 300);
    EXPECT_EQ(bar.ColumnWidth(), 21);
    EXPECT_EQ(bar.ColumnCount(), 15);
    EXPECT_EQ(bar.ShownHours(), 13);
    EXPECT_EQ(bar.Boundary(0), kLeft);
    EXPECT_EQ(bar.Boundary(14), kLeft + 300);
    // The 6 pixels over 14 x 21 widen the six rightmost columns.
    for (int column = 0; column < 14; ++column) {
        SCOPED_TRACE(column);
        EXPECT_EQ(bar.Boundary(column + 1) - bar.Boundary(column), column >= 8 ? 22 : 21);
    }
}

TEST_F(TimeBarTest, TheStartSetFromOutsideIsTheFirstHourShownAsFarAsTheDayAllows) {
    EventWindow& window = OpenNew();
    TimeBar& bar = BarOfWidth(window, 300);
    // Untimed: both handles at noon, from hour 6.
    EXPECT_TRUE(bar.IsUntimed());
    EXPECT_EQ(bar.Start(), TimeBar::kNoon);
    EXPECT_EQ(bar.End(), TimeBar::kNoon);
    EXPECT_EQ(bar.FirstHour(), TimeBar::kUntimedFirstHour);
    struct Case {
        vel::TimeValue start;
        int firstHour;
    };
    const Case cases[] = {{9 * kHour + 30 * kMinute, 9}, {20 * kHour, 12}, {0, 0}, {86399, 12}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        bar.SetStart(c.start);
        EXPECT_EQ(bar.FirstHour(), c.firstHour);
    }
    // 20:00 shows the hours 12 to 24, labelled on the 12-hour clock.
    bar.SetStart(20 * kHour);
    vel::HeadlessPort port;
    Render(window, port);
    std::vector<std::string> labels;
    for (const vel::HeadlessPort::Op& op : port.Ops()) {
        if (op.kind == vel::HeadlessPort::OpKind::kText && op.font == TimeBar::Font()) {
            labels.push_back(op.text);
        }
    }
    EXPECT_EQ(labels, (std::vector<std::string>{"12", "1", "2", "3", "4", "5", "6", "7", "8", "9",
                                                "10", "11", "12"}));
    vel::SetUses24HourClock(true);
    EXPECT_EQ(TimeBar::HourLabel(13), "13");
    EXPECT_EQ(TimeBar::HourLabel(24), "0");
    vel::SetUses24HourClock(false);
    // The scroll buttons stop at the ends.
    bar.ScrollBy(1);
    EXPECT_EQ(bar.FirstHour(), 12);
    bar.SetStart(0);
    bar.ScrollBy(-1);
    EXPECT_EQ(bar.FirstHour(), 0);
}

TEST_F(TimeBarTest, TimesAndPositionsMapInStepsOfAQuarterHourWithinTheHoursShown) {
    TimeBar& bar = BarOfWidth(OpenNew(), 300);
    bar.SetStart(6 * kHour);
    const int x1 = bar.Boundary(1);
    const int last = bar.Boundary(13);  // x[H]: the start of the last hour shown, 18:00
    struct ToPosition {
        vel::TimeValue time;
        int x;
    };
    const ToPosition positions[] = {
        {5 * kHour, x1},  // before the first hour shown
        {6 * kHour, x1},
        {6 * kHour + 15 * kMinute, x1 + 5},  // 900 x 21 / 3600
        {6 * kHour + 20 * kMinute, x1 + 5},  // truncated to the quarter
        {7 * kHour, bar.Boundary(2)},
        {18 * kHour + 30 * kMinute, last},  // kept within the hours shown
        {23 * kHour, last},
    };
    for (const ToPosition& c : positions) {
        SCOPED_TRACE(c.time);
        EXPECT_EQ(bar.PositionOf(c.time), c.x);
    }
    struct ToTime {
        int x;
        vel::TimeValue time;
    };
    const ToTime times[] = {
        {kLeft, 6 * kHour},  // left of x[1]
        {x1, 6 * kHour},
        {x1 + 5, 6 * kHour},                 // 857.1 seconds: not yet a quarter
        {x1 + 6, 6 * kHour + 15 * kMinute},  // 1028.6 seconds
        {bar.Boundary(2), 7 * kHour},
        {last + 1, 18 * kHour + 45 * kMinute},  // right of x[H]: 18:59:59 truncated
    };
    for (const ToTime& c : times) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(bar.TimeAt(c.x), c.time);
    }
}

TEST_F(TimeBarTest, HandlesMoveInQuarterHoursWithoutPassingEachOtherOrScrolling) {
    EventWindow& window = OpenNew();
    TimeBar& bar = BarOfWidth(window, 300);
    Type(window, "Walk");
    const int noon = bar.PositionOf(TimeBar::kNoon);
    // The start handle is taken 2 pixels left of it and moved an hour earlier.
    DragBy(window, bar, noon - 2, -21);
    EXPECT_EQ(bar.Start(), 11 * kHour);
    EXPECT_EQ(window.StartTime(), 11 * kHour);
    EXPECT_EQ(window.EndTime(), 12 * kHour) << "the default duration after the start";
    EXPECT_EQ(window.Panel().StartField().Text(), "11:00am");
    EXPECT_EQ(bar.FirstHour(), TimeBar::kUntimedFirstHour) << "dragging does not scroll";
    EXPECT_EQ(window.Panel().Editor().Text(), "Walk") << "the text follows at the next apply";
    const int start = bar.PositionOf(bar.Start());
    DragBy(window, bar, start, 6);
    EXPECT_EQ(window.StartTime(), 11 * kHour + 15 * kMinute);
    // Past the end handle it stops at the end.
    DragBy(window, bar, bar.PositionOf(bar.Start()), 200);
    EXPECT_EQ(window.StartTime(), 12 * kHour);
    EXPECT_EQ(window.EndTime(), 12 * kHour);
    // The end handle is taken right of it; the columns from 1pm on are 22 pixels wide.
    DragBy(window, bar, bar.PositionOf(bar.End()) + 3, 21 + 22);
    EXPECT_EQ(window.EndTime(), 14 * kHour);
    EXPECT_EQ(window.Panel().EndField().Text(), "2:00pm");
    // The timer applies the field being typed: the text shows the moved start.
    Wait(3);
    EXPECT_EQ(window.Panel().Editor().Text(), "12:00pm Walk");
    EXPECT_EQ(bar.FirstHour(), TimeBar::kUntimedFirstHour);
}

TEST_F(TimeBarTest, TypingAStartScrollsTheBarToItsHourAndTheButtonsScrollOn) {
    EventWindow& window = OpenNew();
    const TimeBar& bar = window.Panel().Bar();
    EXPECT_EQ(bar.FirstHour(), TimeBar::kUntimedFirstHour);
    Type(window, "9:30 Dentist");
    Wait(3);
    EXPECT_EQ(bar.FirstHour(), 9);
    EXPECT_EQ(bar.Start(), 9 * kHour + 30 * kMinute);
    EXPECT_FALSE(bar.IsUntimed());
    // The buttons scroll it on; the start applied again leaves it there.
    Click(window, Centre(window.Panel().LaterButton().Frame()));
    Click(window, Centre(window.Panel().LaterButton().Frame()));
    EXPECT_EQ(bar.FirstHour(), 11);
    Wait(3);
    EXPECT_EQ(bar.FirstHour(), 11);
    Click(window, Centre(window.Panel().EarlierButton().Frame()));
    EXPECT_EQ(bar.FirstHour(), 10);
}

}  // namespace
}  // namespace cal::test
