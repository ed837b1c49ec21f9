// The mini-month window: what it draws, the presses that open the day and month
// views, stepping through months, the change of date, and events dropped on dates.
#include <gtest/gtest.h>

#include <velcore/testing/HeadlessPort.h>
#include <velcore/HostLook.h>
#include <velcore/HostPictureButton.h>
#include <velcore/RectMath.h>

#include "CalendarViewsFixture.h"
#include "EventFixture.h"
#include "views/EventWindow.h"
#include "views/MiniMonthBody.h"
#include "views/MiniMonthHeader.h"
#include "views/MiniMonthWindow.h"

namespace cal::test {
namespace {

constexpr vel::TimeValue kHour = vel::kSecondsPerHour;
constexpr int kFirstDate = MiniMonthHeader::kFirstDateCell;

class MiniMonthWindowTest : public CalendarViewsTest {
protected:
    void SetUp() override {
        CalendarViewsTest::SetUp();
        doc_ = &NewCalendar();
        mini_ = static_cast<MiniMonthWindow*>(doc_->ShowMiniMonth());
        ASSERT_NE(mini_, nullptr);
    }

    MiniMonthWindow& Mini() { return *mini_; }
    const MiniMonthHeader& Header() { return mini_->Body().Header(); }
    vel::Point CellCentre(int index) { return Centre(Header().CellRect(index)); }
    static vel::Point Centre(vel::Rect r) {
        return vel::Point{int16_t((r.left + r.right) / 2), int16_t((r.top + r.bottom) / 2)};
    }
    // What the today mark covers: the red of the look, drawn as frames on a cell and as
    // a bar under a weekday letter; the cells touched.
    std::vector<int> TodayMarks() {
        vel::HeadlessPort port;
        Render(Mini(), port);
        std::vector<int> cells;
        for (const vel::HeadlessPort::Op& op : port.Ops()) {
            const bool red = op.colour == vel::TheLook().todayColour &&
                             (op.kind == vel::HeadlessPort::OpKind::kFrameRect ||
                              op.kind == vel::HeadlessPort::OpKind::kFillRect);
            const int cell = red ? Header().CellAt(vel::Point{op.rect.left, op.rect.top}) : -1;
            if (red && (cells.empty() || cells.back() != cell)) {
                cells.push_back(cell);
            }
        }
        return cells;
    }

    CalendarDocument* doc_ = nullptr;
    MiniMonthWindow* mini_ = nullptr;
};

TEST_F(MiniMonthWindowTest, TodayIsMarkedOnlyInTheCurrentMonth) {
    EXPECT_EQ(Mini().WindowName(false), "");
    EXPECT_EQ(Mini().Span().FirstOfMonth(), Day(2026, 12, 1));
    EXPECT_EQ(Header().CellCount(), 6 * 7);
    // 20 December: the 22nd date shown, a Sunday: its cell and the letter above.
    EXPECT_EQ(TodayMarks(), (std::vector<int>{0, kFirstDate + 21}));
    const std::string text = Front().VisibleText(Mini().Key());
    EXPECT_NE(text.find("December 2026\n"), std::string::npos) << text;
    Click(Mini(), Centre(Mini().Body().NextButton().Frame()));
    EXPECT_EQ(Mini().Span().FirstOfMonth(), Day(2027, 1, 1));
    EXPECT_TRUE(TodayMarks().empty()) << "January shows no today";
    // The grid of November ends on 5 December: today is not in it.
    Mini().SetDate(Day(2026, 11, 10));
    EXPECT_TRUE(TodayMarks().empty());
}

TEST_F(MiniMonthWindowTest, ADatePressedOpensItsDayWhereThePointerIsAndTheTitleTheMonth) {
    const size_t windows = doc_->WindowCount();
    // The weekday letters do nothing.
    Click(Mini(), CellCentre(2));
    EXPECT_EQ(doc_->WindowCount(), windows);
    // 1 December 2026 is a Tuesday, the third column: cell 9, first shown + 2 days.
    const vel::Point at = CellCentre(kFirstDate + 2);
    Click(Mini(), at);
    CalendarWindow* day = doc_->FindWindow(kDayWindow, Day(2026, 12, 1));
    ASSERT_NE(day, nullptr);
    // Its corner lies 5 pixels left of and above the press, on the screen.
    const vel::Rect frame = Mini().GetWindowFrame();
    EXPECT_EQ(day->GetWindowFrame().left, frame.left + at.x - 5);
    EXPECT_EQ(day->GetWindowFrame().top, frame.top + at.y - 5);
    // The title opens the month view of the month shown.
    Mini().SetDate(Day(2027, 3, 15));
    Click(Mini(), Centre(Header().TitleBand()));
    CalendarWindow* month = doc_->FindWindow(kMonthWindow);
    ASSERT_NE(month, nullptr);
    EXPECT_EQ(month->Date(), Day(2027, 3, 1));
}

// The mini-month selects no date: a new event from it starts now.
TEST_F(MiniMonthWindowTest, NewEventFromItStartsNow) {
    Mini().BringToFront();
    ASSERT_TRUE(vel::TheMenus().ChooseMenuItem(kCalendarMenu, kNewEventItem));
    auto* window = dynamic_cast<EventWindow*>(vel::TheDesktop().ActiveView());
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->IsNew());
    EXPECT_EQ(window->EventDate(), kToday);
    EXPECT_EQ(EventAccessor(window->Event()).Start(), kNow);
}

TEST_F(MiniMonthWindowTest, AHeldButtonStepsMonthsThenYearsAndStopsAtTheValidDates) {
    const vel::Point previous = Centre(Mini().Body().PreviousButton().Frame());
    Front().Press(Mini().Key(), previous);
    EXPECT_EQ(Mini().Span().FirstOfMonth(), Day(2026, 11, 1));
    // Two seconds held: repeats 2 to 12 are months, 13 to 18 years.
    Wait(2);
    Front().Release(Mini().Key(), previous);
    EXPECT_EQ(Mini().Span().FirstOfMonth(), Day(2019, 12, 1));
    Mini().SetDate(Day(2038, 12, 5));
    Click(Mini(), Centre(Mini().Body().NextButton().Frame()));
    EXPECT_EQ(Mini().Span().FirstOfMonth(), Day(2038, 12, 1));
}

TEST_F(MiniMonthWindowTest, TheNewDayMovesTheMonthOnWhenItLeavesTheMonthShown) {
    Mini().SetDate(Day(2027, 2, 1));
    vel::PinClock(Day(2027, 1, 1) + 3600);
    Mini().DayChanged();
    EXPECT_EQ(Mini().Span().FirstOfMonth(), Day(2027, 2, 1)) << "a month chosen stays";
    // December 2026 shows 1 January in its last row; at that midnight the view moves
    // on to January, with today marked in its first row.
    Mini().SetDate(Day(2026, 12, 1));
    vel::PinClock(Day(2026, 12, 31) + 23 * kHour + 59 * 60);
    Wait(0);  // the timers take note of the date
    Wait(60);
    EXPECT_EQ(Mini().Span().FirstOfMonth(), Day(2027, 1, 1));
    Wait(0);
    EXPECT_EQ(TodayMarks(), (std::vector<int>{5, kFirstDate + 5}));
    // Into the next day January stays and the mark moves on.
    Wait(vel::kSecondsPerDay);
    EXPECT_EQ(Mini().Span().FirstOfMonth(), Day(2027, 1, 1));
    EXPECT_EQ(TodayMarks(), (std::vector<int>{6, kFirstDate + 6}));
}

TEST_F(MiniMonthWindowTest, EventsDroppedOnADateGoThereAndTheLettersRefuseThem) {
    CalendarStore& store = Store(*doc_);
    MonthWindow& month = MonthOf(*doc_);
    const vel::RecordPtr meeting = AddTimed(store, Day(2026, 12, 9) + 10 * kHour + 1800, "Meeting");
    const vel::RecordPtr walk =
        AddSeries(store, kRepeatDaily, Day(2026, 12, 1) + 7 * kHour, vel::kNoLimit, "Walk");
    month.Grid().Build();
    // The meeting (second line of the 9th, after the walk) to the 16th: cell 7 + 17.
    const DayCell& ninth = CellOf(month, Day(2026, 12, 9));
    ASSERT_EQ(Lines(ninth), (std::vector<std::string>{"7:00am Walk", "10:30am Meeting"}));
    EXPECT_TRUE(Drag(month, IconsOf(ninth, 1), Mini(), CellCentre(kFirstDate + 17)));
    EXPECT_EQ(EventAccessor(meeting).Start(), Day(2026, 12, 16) + 10 * kHour + 1800);
    // One walk, from the 10th, to the 24th: the series trades the one date.
    EXPECT_TRUE(Drag(month, IconsOf(CellOf(month, Day(2026, 12, 10)), 0), Mini(),
                     CellCentre(kFirstDate + 25)));
    EXPECT_EQ(RecurrenceIterator(walk).Exceptions(), (ExceptionList{{Day(2026, 12, 10), 0}}));
    EXPECT_EQ(Lines(CellOf(month, Day(2026, 12, 24))), std::vector<std::string>{"7:00am Walk"});
    // A copy to the 2nd; the letters take nothing.
    const size_t records = store.RecordCount();
    EXPECT_TRUE(Drag(month, IconsOf(CellOf(month, Day(2026, 12, 16)), 1), Mini(),
                     CellCentre(kFirstDate + 3), vel::HostEvent::kCopyModifier));
    EXPECT_EQ(store.RecordCount(), records + 1);
    EXPECT_EQ(Lines(CellOf(month, Day(2026, 12, 2))),
              (std::vector<std::string>{"7:00am Walk", "10:30am Meeting"}));
    EXPECT_FALSE(Drag(month, IconsOf(CellOf(month, Day(2026, 12, 2)), 1), Mini(), CellCentre(4)));
    EXPECT_EQ(store.RecordCount(), records + 1);
}

}  // namespace
}  // namespace cal::test
