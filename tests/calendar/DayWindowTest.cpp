// The day window: its header, stepping through dates, and the change of date.
#include <gtest/gtest.h>

#include "CalendarViewsFixture.h"
#include "EventFixture.h"
#include "views/ViewHeader.h"

namespace cal::test {
namespace {

constexpr vel::TimeValue kHour = vel::kSecondsPerHour;

// Each call of OpenDay makes a new calendar, so a test that needs two windows on the same one
// opens the second through the document. Centre gives the point at which buttons and slots are
// clicked.
class DayWindowTest : public CalendarViewsTest {
protected:
    DayWindow& OpenDay(vel::TimeValue date) {
        CalendarDocument& doc = NewCalendar();
        return static_cast<DayWindow&>(*doc.ShowDay(date, nullptr));
    }
    static vel::Point Centre(vel::Rect r) {
        return vel::Point{int16_t((r.left + r.right) / 2), int16_t((r.top + r.bottom) / 2)};
    }
};

TEST_F(DayWindowTest, TheHeaderNamesTheWeekdayAndTheDateAndMarksToday) {
    DayWindow& day = OpenDay(kToday);
    EXPECT_EQ(day.Date(), kToday);
    EXPECT_EQ(day.WindowName(false), "Day: 12/20/2026");
    vel::HeadlessPort port;
    Render(day, port);
    EXPECT_NE(port.FindText("Sunday"), nullptr);
    EXPECT_NE(port.FindText(day.Heading()->ShownTitle()), nullptr);
    EXPECT_TRUE(day.Heading()->IsToday());
    Click(day, Centre(day.Heading()->NextButton().Frame()));
    EXPECT_EQ(day.Date(), kToday + kDay);
    EXPECT_FALSE(day.Heading()->IsToday());
    // A click on the weekday returns to today from whatever date is shown, here from tomorrow.
    Click(day, Centre(day.Heading()->WeekdaySlot()));
    EXPECT_EQ(day.Date(), kToday) << "the title goes back to today";
}

TEST_F(DayWindowTest, TheHeaderIsARuledPageWithTheTodayOrTheNotTodayPicture) {
    DayWindow& day = OpenDay(kToday);
    ViewHeader& header = *day.Heading();
    const vel::Rect frame = header.Frame();
    const vel::Rect page = header.RuledArea();
    EXPECT_EQ(page,
              vel::MakeRect(frame.left + 19, frame.top + 25, frame.right - 26, frame.bottom - 5));
    EXPECT_EQ(ViewHeader::LineStep(), vel::FontHeight(vel::TheLook().entryFont) + 3);
    // The marks the header draws, and the date written on the page.
    auto marks = [&] {
        vel::HeadlessPort port;
        Render(day, port);
        std::vector<uint16_t> pictures;
        for (const vel::HeadlessPort::Op& op : port.Ops()) {
            if (op.kind == vel::HeadlessPort::OpKind::kPicture &&
                (op.picture == kTodayPicture || op.picture == kNotTodayPicture)) {
                pictures.push_back(op.picture);
                // The picture is 16 pixels wide with a gap of 2, so it has to start 18 pixels left
                // of the page.
                EXPECT_EQ(op.at.x + 16 + 2, page.left) << "in the page's margin";
            }
        }
        const vel::HeadlessPort::Op* date = port.FindText(header.ShownTitle());
        // The intersection equals the date's own rectangle only if the whole text lies inside the
        // page.
        EXPECT_TRUE(date != nullptr && vel::IntersectRects(date->rect, page) == date->rect);
        return pictures;
    };
    EXPECT_EQ(marks(), std::vector<uint16_t>{kTodayPicture});
    // When the picture changes, it and the two buttons beside it are drawn again.
    header.SetToday(false);
    const vel::Rect dirty = Front().Invalidated(day.Key());
    for (const vel::Rect part : {header.NextButton().Frame(), header.PreviousButton().Frame(),
                                 header.TodayPictureFrame()}) {
        // A part is fully covered when its intersection with the invalid area is the part itself;
        // touching that area is not enough.
        EXPECT_EQ(vel::IntersectRects(dirty, part), part);
    }
    EXPECT_EQ(marks(), std::vector<uint16_t>{kNotTodayPicture});
    Click(day, Centre(header.NextButton().Frame()));
    Click(day, Centre(header.NextButton().Frame()));
    EXPECT_EQ(marks(), std::vector<uint16_t>{kNotTodayPicture});
    Click(day, Centre(header.WeekdaySlot()));
    EXPECT_EQ(marks(), std::vector<uint16_t>{kTodayPicture});
}

TEST_F(DayWindowTest, AHeldButtonStepsDaysThenWeeksAfterSevenRepeats) {
    DayWindow& day = OpenDay(kToday);
    const vel::Point next = Centre(day.Heading()->NextButton().Frame());
    Front().Press(day.Key(), next);
    // The press steps at once, before any repeat, and counts as the first step.
    EXPECT_EQ(day.Date(), kToday + kDay);
    // Seven repeats in the first second (counts 2 to 8): six days and a week.
    Wait(1);
    Front().Release(day.Key(), next);
    // Counts 2 to 7 move a day each and count 8 moves a week, so 1 + 6 + 7 puts the window 14 days
    // on.
    EXPECT_EQ(day.Date(), kToday + (1 + 6 + 7) * kDay);
    const vel::Point previous = Centre(day.Heading()->PreviousButton().Frame());
    Click(day, previous);
    // A new press starts counting again, so it goes back one day, from 14 to 13, and not a week.
    EXPECT_EQ(day.Date(), kToday + 13 * kDay);
}

TEST_F(DayWindowTest, StepsStopAtTheEndsOfTheValidDates) {
    DayWindow& last = OpenDay(Day(2038, 12, 31));
    Click(last, Centre(last.Heading()->NextButton().Frame()));
    // At either end of the range a step leaves the date as it is; it neither wraps nor goes past
    // the limit.
    EXPECT_EQ(last.Date(), Day(2038, 12, 31));
    last.SetDate(Day(1905, 1, 1));
    Click(last, Centre(last.Heading()->PreviousButton().Frame()));
    EXPECT_EQ(last.Date(), Day(1905, 1, 1));
}

TEST_F(DayWindowTest, ASeriesAndABannerOfTheDateShareItsOneCellBannerFirst) {
    CalendarDocument& doc = NewCalendar();
    AddSeries(Store(doc), kRepeatWeekdays, Day(2026, 12, 1) + 8 * kHour, vel::kNoLimit, "Bus");
    // The banner starts at 22:00 on Sunday the 20th and lasts three days, so it covers Monday and
    // also touches Sunday evening. The weekday series falls on Monday but skips Sunday.
    AddBanner(Store(doc), kToday + kDay - 2 * kHour, 3 * kDay, "Holiday week");
    App().SetShowEndTime(0);
    DayWindow& day = static_cast<DayWindow&>(*doc.ShowDay(kToday + kDay, nullptr));
    EXPECT_EQ(Lines(day.Page().Cell()),
              (std::vector<std::string>{"banner Holiday week", "8:00am Bus"}));
    EXPECT_TRUE(
        Lines(static_cast<DayWindow&>(*doc.ShowDay(kToday, nullptr)).Page().Cell()).size() == 1u)
        << "Sunday: only the banner's evening";
}

TEST_F(DayWindowTest, AtMidnightTheViewOfYesterdayMovesToTodayAndOthersStay) {
    DayWindow& today = OpenDay(kToday);
    // The second window is opened in the same calendar, so the change of date reaches two views of
    // one document and must treat them differently.
    CalendarDocument& doc = static_cast<CalendarDocument&>(today.Document());
    DayWindow& later = static_cast<DayWindow&>(*doc.ShowDay(kToday + 5 * kDay, nullptr));
    Wait(0);
    Wait(kDay);
    // Only the view that showed the day just ended moves on with the clock. The one five days
    // ahead was chosen by date and keeps it.
    EXPECT_EQ(today.Date(), kToday + kDay);
    EXPECT_TRUE(today.Heading()->IsToday());
    EXPECT_EQ(later.Date(), kToday + 5 * kDay);
}

TEST_F(DayWindowTest, ShowRecordSelectsTheEventInTheDayOfItsDate) {
    CalendarDocument& doc = NewCalendar();
    const vel::RecordPtr event = AddTimed(Store(doc), kToday + 3 * kDay + 9 * kHour, "Flight");
    // No window has been opened for this calendar's event, so ShowRecord has to open the day
    // itself; a result other than 0 means the event was shown.
    ASSERT_NE(doc.ShowRecord(Store(doc), event->Id(), 0), 0);
    CalendarWindow* day = doc.FindWindow(kDayWindow, kToday + 3 * kDay);
    ASSERT_NE(day, nullptr);
    // Opening the right day is not enough: the event's own line must be the selected one.
    EXPECT_EQ(day->SelectedRecord(), event->Id());
}

}  // namespace
}  // namespace cal::test
