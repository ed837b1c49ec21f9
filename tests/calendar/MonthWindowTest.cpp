// The month window: its grid and header, stepping through months, the change of
// date at midnight, the banner band, and the commands on the selected event.
#include <gtest/gtest.h>

#include <cstdio>

#include <velcore/HostClipboard.h>
#include <velcore/HostDialogs.h>
#include <velcore/HostUndo.h>

#include "CalendarViewsFixture.h"
#include "EventFixture.h"
#include "FakeNotifier.h"
#include "views/BannerBand.h"
#include "views/EventPanel.h"
#include "views/EventWindow.h"
#include "views/ViewHeader.h"

namespace cal::test {
namespace {

// Drives month windows through clicks, keys, menu commands and a pinned clock, then checks the
// grid, the header, the stored events and what is drawn. Tests start from a new calendar document
// and its month window; many add events to the document's store and read them back as lines of a
// day cell. Drawing is checked by rendering into a headless port and searching its recorded
// operations. The expected dates rest on a today of 20 December 2026, whose grid runs from 29
// November to 2 January, unless a test pins the clock elsewhere.
constexpr vel::TimeValue kHour = vel::kSecondsPerHour;

// Adds to the shared fixture the few helpers these tests need to open a month, aim a click and
// read the month shown.
class MonthWindowTest : public CalendarViewsTest {
protected:
    // The document's name matters only where a test reads it back through WindowName or opens two
    // calendars at once.
    MonthWindow& OpenMonth(const std::string& name = "Month.CL") {
        return MonthOf(NewCalendar(name));
    }
    // The sums are computed as int, so the casts back to int16_t are needed inside the braces,
    // which refuse a narrowing conversion.
    static vel::Point Centre(vel::Rect r) {
        return vel::Point{int16_t((r.left + r.right) / 2), int16_t((r.top + r.bottom) / 2)};
    }
    // Keeps the year and month of the ISO date: "2026-12-01" becomes "2026-12".
    static std::string Shown(const MonthWindow& month) {
        return Iso(month.Span().FirstOfMonth()).substr(0, 7);
    }
    // The Event Window that a command just opened, in front.
    static EventWindow& Opened() {
        // This takes whichever view is in front, so it has to be called straight after the
        // command, before another window is opened or raised.
        auto* window = dynamic_cast<EventWindow*>(vel::TheDesktop().ActiveView());
        EXPECT_NE(window, nullptr);
        return *window;
    }
};

TEST_F(MonthWindowTest, OpensOnThisMonthWithTodaySelectedAndMarked) {
    MonthWindow& month = OpenMonth();
    EXPECT_EQ(Shown(month), "2026-12");
    // Date is the first of the month shown, even though the selected cell is today's.
    EXPECT_EQ(month.Date(), Day(2026, 12, 1));
    EXPECT_EQ(month.Grid().CellCount(), 35u);
    // Addresses are compared, so the selected cell must be the very cell that the grid holds for
    // today.
    EXPECT_EQ(month.Grid().SelectedCell(), &CellOf(month, kToday));
    EXPECT_EQ(month.Heading()->ShownTitle(), "December 2026");
    EXPECT_EQ(month.WindowName(false), "Month: December 2026");
    EXPECT_EQ(month.WindowName(true), "Month: Month.CL");
    // Today's mark: the look's double frame in its colour around today's cell.
    vel::HeadlessPort port;
    Render(month, port);
    const vel::Rect today = CellOf(month, kToday).Box();
    int marks = 0;
    // Only a red frame exactly one pixel inside today's cell is counted. A frame around another
    // day or at another inset adds nothing, and drawing this one twice would fail the test.
    for (const vel::HeadlessPort::Op& op : port.Ops()) {
        marks += op.kind == vel::HeadlessPort::OpKind::kFrameRect && op.colour == vel::kRed &&
                         op.rect == vel::InsetRect(today, 1, 1)
                     ? 1
                     : 0;
    }
    EXPECT_EQ(marks, 1);
}

TEST_F(MonthWindowTest, TheGridFillsTheBodyBelowTheWeekdaysWithAlignedCells) {
    MonthWindow& month = OpenMonth();
    const MonthGrid& grid = month.Grid();
    const vel::Rect area = grid.GridArea();
    EXPECT_EQ(area.top, grid.WeekdayRow().bottom);
    EXPECT_EQ(grid.CellBox(0).outer.left, area.left);
    EXPECT_EQ(grid.CellBox(0).outer.top, area.top);
    // Cell 34 is the last of the 35, so with cell 0 these checks pin all four edges of the grid to
    // its area.
    EXPECT_EQ(grid.CellBox(34).outer.right, area.right);
    EXPECT_EQ(grid.CellBox(34).outer.bottom, area.bottom);
    // Neighbours must share an edge exactly, with no gap or overlap from rounding the widths and
    // heights. The last column has no cell to its right and the last row none below, so each check
    // skips its own edge.
    for (size_t i = 0; i < grid.CellCount(); ++i) {
        SCOPED_TRACE(i);
        const vel::Rect box = grid.CellBox(i).outer;
        if (i % 7 != 6) {
            EXPECT_EQ(grid.CellBox(i + 1).outer.left, box.right);
        }
        if (i + 7 < grid.CellCount()) {
            EXPECT_EQ(grid.CellBox(i + 7).outer.top, box.bottom);
        }
        // The caption sits inside the cell.
        const vel::Rect caption = grid.CellAt(i)->Caption();
        // The intersection equals the caption only when the caption lies wholly inside the box.
        EXPECT_EQ(vel::IntersectRects(caption, box), caption);
    }
    // The weekday names fit their columns in full.
    vel::HeadlessPort port;
    Render(month, port);
    EXPECT_NE(port.FindText("Wednesday"), nullptr);
    EXPECT_NE(port.FindText("20"), nullptr);
}

TEST_F(MonthWindowTest, ABusyDayShowsTheMarkOfWhatItCannotListAndTheMarkOpensTheDay) {
    MonthWindow& month = OpenMonth();
    const vel::TimeValue day = kToday + 2 * vel::kSecondsPerDay;
    // Six timed events, from 8:00 to 13:00, on 22 December.
    for (int hour = 8; hour < 14; ++hour) {
        AddTimed(Store(month.Calendar()), day + vel::TimeValue(hour) * kHour, "Meeting");
    }
    const DayCell& cell = CellOf(month, day);
    // One line of a full cell goes to the mark, so at least two are needed to list an event as
    // well. With a limit of 4, the cell lists three events and the mark reads "+3 more".
    ASSERT_GE(cell.LineLimit(), 2u);
    EXPECT_EQ(cell.Count(), cell.LineLimit() - 1);
    char more[32];
    std::snprintf(more, sizeof more, "+%zu more", 6 - cell.Count());
    EXPECT_EQ(cell.MoreText(), more);
    vel::HeadlessPort port;
    Render(month, port);
    EXPECT_NE(port.FindText(cell.MoreText()), nullptr);
    // The click has to land on the mark itself, and the window it opens must be for the cell's
    // day, not for today.
    Click(month, Centre(cell.MoreMark()));
    auto* opened = dynamic_cast<DayWindow*>(vel::TheDesktop().ActiveView());
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->Date(), day);
}

// Arrow keys move the selected date by a day or a week, and the month changes only when the new
// date is outside the grid shown. Page Up and Page Down keep the day number, and Home returns to
// today.
TEST_F(MonthWindowTest, KeysMoveTheSelectedDateAndStepTheMonth) {
    MonthWindow& month = OpenMonth();
    // The steps run in order on one window, so each row starts from the date and month the row
    // before it left. The same date can thus appear under two months: 31 December is reached once
    // in January's first row and once in December's grid.
    struct Step {
        uint16_t key;
        const char* selected;  // the selected cell's date after the key
        const char* shown;     // the month shown
    } steps[] = {
        {vel::HostEvent::kKeyRight, "2026-12-21", "2026-12"},
        {vel::HostEvent::kKeyDown, "2026-12-28", "2026-12"},
        {vel::HostEvent::kKeyRight, "2026-12-29", "2026-12"},
        {vel::HostEvent::kKeyRight, "2026-12-30", "2026-12"},
        {vel::HostEvent::kKeyRight, "2026-12-31", "2026-12"},
        {vel::HostEvent::kKeyRight, "2027-01-01", "2026-12"},  // in the grid's last row
        {vel::HostEvent::kKeyDown, "2027-01-08", "2027-01"},
        {vel::HostEvent::kKeyUp, "2027-01-01", "2027-01"},
        {vel::HostEvent::kKeyLeft, "2026-12-31", "2027-01"},  // in the grid's first row
        {vel::HostEvent::kKeyUp, "2026-12-24", "2026-12"},
        {vel::HostEvent::kKeyDown, "2026-12-31", "2026-12"},
        {vel::HostEvent::kKeyDown, "2027-01-07", "2027-01"},
        {vel::HostEvent::kKeyLeft, "2027-01-06", "2027-01"},
        {vel::HostEvent::kKeyLeft, "2027-01-05", "2027-01"},
        {vel::HostEvent::kKeyLeft, "2027-01-04", "2027-01"},
        {vel::HostEvent::kKeyLeft, "2027-01-03", "2027-01"},
        {vel::HostEvent::kKeyPageUp, "2026-12-03", "2026-12"},
        {vel::HostEvent::kKeyPageDown, "2027-01-03", "2027-01"},
        {vel::HostEvent::kKeyHome, "2026-12-20", "2026-12"},
    };
    for (const Step& step : steps) {
        Key(month, step.key);
        // The cell is dereferenced below, so a lost selection must stop the test here.
        ASSERT_NE(month.Grid().SelectedCell(), nullptr);
        EXPECT_EQ(Iso(month.Grid().SelectedCell()->Date()), step.selected) << step.key;
        EXPECT_EQ(Shown(month), step.shown) << step.key;
    }
    // From the 31st, a month on is the last day of the shorter month.
    month.GoToDate(Day(2027, 1, 31));
    // February 2027 has 28 days, so the 31st is cut back to the 28th and does not run over into
    // March.
    Key(month, vel::HostEvent::kKeyPageDown);
    EXPECT_EQ(Iso(month.Grid().SelectedCell()->Date()), "2027-02-28");
}

TEST_F(MonthWindowTest, TheDayNumbersAreLargeBehindTheLines) {
    MonthWindow& month = OpenMonth();
    const MonthGrid& grid = month.Grid();
    // Sizes are chosen for the whole grid, one for days of the month and one for the days around
    // it, so a single cell's height is enough to judge them.
    const MonthGrid::NumberSizes sizes = grid.DayNumberSizes();
    const int cellHeight = grid.CellBox(0).outer.Height();
    const int inMonth = vel::FontHeight(vel::TheLook().dayNumberFont.WithSize(sizes.inMonth));
    const int other = vel::FontHeight(vel::TheLook().dayNumberFont.WithSize(sizes.otherMonth));
    EXPECT_GT(inMonth, cellHeight / 2);
    EXPECT_LE(inMonth, cellHeight);
    EXPECT_LT(other, inMonth);
    // A line's text runs over the number, from the icon column to the cell's edge.
    const DayCell& cell = CellOf(month, kToday);
    // Builds a line at the height of the day number and across the full frame, where text and
    // number would meet.
    const vel::Rect line = vel::MakeRect(cell.Frame().left, cell.Caption().top,
                                         cell.Frame().right, cell.Caption().bottom);
    // The text starts 14 pixels in and must still reach the line's right edge; stopping short
    // would mean that room was kept for the number.
    EXPECT_EQ(cell.TextBox(line, line.left + 14).right, line.right);
}

TEST_F(MonthWindowTest, NextAndPreviousStepMonthsAndTheTitleGoesBackToToday) {
    MonthWindow& month = OpenMonth();
    const ViewHeader& header = *month.Heading();
    // The buttons move with the width of the title, so their frames are read again for each click.
    Click(month, Centre(header.NextButton().Frame()));
    EXPECT_EQ(Shown(month), "2027-01") << "December to January";
    EXPECT_EQ(month.Heading()->ShownTitle(), "January 2027");
    // 1 January 2027 is a Friday: five leading days and 31 make 36, which takes six rows.
    EXPECT_EQ(month.Grid().CellCount(), 42u);
    Click(month, Centre(header.PreviousButton().Frame()));
    // The second click takes the view past December to November, so that the title has somewhere
    // to come back from.
    Click(month, Centre(header.PreviousButton().Frame()));
    EXPECT_EQ(Shown(month), "2026-11");
    Click(month, Centre(header.TitleSlot()));
    EXPECT_EQ(Shown(month), "2026-12");
    EXPECT_EQ(month.Grid().SelectedCell(), &CellOf(month, kToday));
}

// The title's slot is the title shown with " 1900" and 15 pixels beside it: a short
// month's name takes less room than a long one's, and the buttons follow it.
TEST_F(MonthWindowTest, TheTitleSlotFitsTheTitleShown) {
    MonthWindow& month = OpenMonth();
    const ViewHeader& header = *month.Heading();
    const vel::HostFont font = header.ScaledTitleFont();
    // May and September give a short and a long title, so a slot of fixed width could not pass
    // both.
    for (const auto& [date, title] :
         {std::pair{Day(2027, 5, 1), "May 2027"}, std::pair{Day(2027, 9, 1), "September 2027"}}) {
        SCOPED_TRACE(title);
        month.ShowDate(date);
        ASSERT_EQ(header.ShownTitle(), title);
        const vel::Rect slot = header.TitleSlot();
        EXPECT_EQ(slot.Width(), vel::TextWidth(font, title) + vel::TextWidth(font, " 1900") + 15);
        // Both buttons stay 4 pixels from the slot, whatever its width.
        EXPECT_EQ(header.NextButton().Frame().left - slot.right, 4);
        EXPECT_EQ(slot.left - header.PreviousButton().Frame().right, 4);
    }
}

// The press itself steps one month, and its repeats follow from a timer until the button is
// released.
TEST_F(MonthWindowTest, AHeldButtonStepsMonthsThenYearsAfterTwelveRepeats) {
    MonthWindow& month = OpenMonth();
    // The point is taken once, so the press stays where it began while titles of other widths come
    // and go.
    const vel::Point next = Centre(month.Heading()->NextButton().Frame());
    Front().Press(month.Key(), next);
    EXPECT_EQ(Shown(month), "2027-01");
    // Repeats every 100 ms after 400 ms: seven in the first second, ten in the next,
    // the first eleven of them a month, the other six a year.
    Wait(1);
    // Seven repeats after the press lead from January to August.
    EXPECT_EQ(Shown(month), "2027-08");
    Wait(1);
    Front().Release(month.Key(), next);
    // Four more month steps reach December 2027, which makes eleven repeats; the six yearly ones
    // then give December 2033.
    EXPECT_EQ(Shown(month), "2033-12");
    Wait(1);
    EXPECT_EQ(Shown(month), "2033-12") << "released";
}

TEST_F(MonthWindowTest, AtMidnightAnOpenViewOfTheEndingMonthMovesOnAndOthersStay) {
    // One minute before midnight on 31 January. The clock is set before the windows open because a
    // new window shows the current month.
    vel::PinClock(Day(2027, 1, 31) + 23 * kHour + 59 * 60);
    Wait(0);  // the timers take note of the date
    MonthWindow& january = OpenMonth("January.CL");
    MonthWindow& march = OpenMonth("March.CL");
    march.ShowDate(Day(2027, 3, 15));
    // Crosses into 1 February, which lies in the last row of January's grid and so moves that view
    // on. March's grid begins on 28 February and does not contain the day, so that view stays.
    Wait(60);
    EXPECT_EQ(Shown(january), "2027-02");
    EXPECT_EQ(january.Grid().SelectedCell(), &CellOf(january, Day(2027, 2, 1)));
    EXPECT_EQ(Shown(march), "2027-03");
    // The next midnight keeps February where it is.
    Wait(kDay);
    // 2 February is inside the month shown, which calls for no move.
    EXPECT_EQ(Shown(january), "2027-02");
}

TEST_F(MonthWindowTest, ARepeatingEventStartedBeforeTheGridShowsOnItsDatesInIt) {
    CalendarDocument& doc = NewCalendar();
    // Tuesdays since March 2025.
    AddSeries(Store(doc), kRepeatWeekly, Day(2025, 3, 4) + 9 * kHour, vel::kNoLimit, "Choir");
    MonthWindow& month = MonthOf(doc);
    // 1 December 2026 is a Tuesday, and these are all the Tuesdays of the month. The series has no
    // end and began 21 months earlier, so its dates must be worked out for the grid, not read from
    // its start.
    for (unsigned day : {1u, 8u, 15u, 22u, 29u}) {
        SCOPED_TRACE(day);
        EXPECT_EQ(Lines(CellOf(month, Day(2026, 12, day))),
                  std::vector<std::string>{"9:00am Choir"});
    }
    EXPECT_TRUE(Lines(CellOf(month, Day(2026, 12, 2))).empty());
}

// ---- The banner band ----

TEST_F(MonthWindowTest, ABannerAcrossAWeekBoundaryIsTwoPieces) {
    CalendarDocument& doc = NewCalendar();
    MonthWindow& month = MonthOf(doc);
    // Friday 18 December 6:00 to Sunday 20 December 18:00.
    const vel::TimeValue start = Day(2026, 12, 18) + 6 * kHour;
    // Two and a half days from Friday 6:00 end on Sunday at 18:00. Sunday begins a new week row,
    // which is what splits the bar. The 6 in the placement is the offset from the cell's top that
    // both pieces show below.
    AddBanner(Store(doc), start, 2 * kDay + 12 * kHour, "Fair", {6, 0});
    const BannerBand& band = month.Grid().Band();
    ASSERT_EQ(band.Count(), 1u);
    const std::vector<vel::Rect>& pieces = band.PiecesAt(0);
    ASSERT_EQ(pieces.size(), 2u);
    // The boxes turn times into pixels. In a cell 100 pixels wide, 6:00 gives (864 + 2160000 - 1)
    // / 86400 = 25, and the 2 pixel inset puts the left edge at 27.
    const vel::Rect friday = CellOf(month, Day(2026, 12, 18)).Box();
    const vel::Rect saturday = CellOf(month, Day(2026, 12, 19)).Box();
    const vel::Rect sunday = CellOf(month, Day(2026, 12, 20)).Box();
    // The first piece from its start's point (a quarter into Friday) to Saturday's
    // right edge; the second from Sunday's left edge to the end's point.
    EXPECT_EQ(pieces[0].left,
              friday.left + (86400 / friday.Width() + 6 * 3600 * friday.Width() - 1) / 86400 + 2);
    // A piece that runs on into the next row stops 2 pixels short of Saturday's edge, just as the
    // next one starts 2 pixels inside Sunday's.
    EXPECT_EQ(pieces[0].right, saturday.right - 2);
    EXPECT_EQ(pieces[0].top, friday.top + 6);
    EXPECT_EQ(pieces[0].Height(), band.BarHeight());
    EXPECT_EQ(pieces[1].left, sunday.left + 2);
    // The end's point has no inset. At 100 pixels wide, 18:00 gives (864 + 6480000 - 1) / 86400 =
    // 75.
    EXPECT_EQ(pieces[1].right,
              sunday.left + (86400 / sunday.Width() + 18 * 3600 * sunday.Width() - 1) / 86400);
    EXPECT_EQ(pieces[1].top, sunday.top + 6);
    EXPECT_EQ(band.BarHeight(), vel::FontHeight(band.BannerFont()) + 4);
    // Drawn in its colour, the text in each piece.
    vel::HeadlessPort port;
    Render(month, port);
    int fills = 0;
    // One yellow fill is expected for each piece, so nothing else in the window may be filled with
    // that colour.
    for (const vel::HeadlessPort::Op& op : port.Ops()) {
        fills +=
            op.kind == vel::HeadlessPort::OpKind::kFillRect && op.colour == vel::kYellow ? 1 : 0;
    }
    EXPECT_EQ(fills, 2);
    const std::vector<std::string> texts = port.Texts();
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "Fair"), 2);
}

// A bar given by its start and length, and the pieces it should have in the grid of December 2026.
struct PieceCase {
    const char* name;
    vel::TimeValue start;
    vel::TimeValue duration;
    size_t pieces;
    int firstCell;   // the cell index the first piece starts in
    bool startHeld;  // starts before the grid: the first piece begins at its row's left
};

void PrintTo(const PieceCase& c, std::ostream* out) {
    *out << c.name;
}

// MonthWindowTest already brings in the gtest Test base, so only the parameter interface is added;
// TestWithParam would bring in a second one.
class BandPieces : public MonthWindowTest, public testing::WithParamInterface<PieceCase> {};

TEST_P(BandPieces, FollowTheWeekRowsTheBarCrosses) {
    const PieceCase& c = GetParam();
    MonthWindow& month = OpenMonth();
    const BannerBand& band = month.Grid().Band();
    // The pieces are computed from a start and a length alone, so no banner has to be stored.
    const std::vector<vel::Rect> pieces = band.PiecesOf(c.start, c.duration, {});
    ASSERT_EQ(pieces.size(), c.pieces);
    // A bar outside the grid has no pieces, and the checks below index the first one.
    if (pieces.empty()) {
        return;
    }
    const vel::Rect first = month.Grid().CellBox(size_t(c.firstCell)).outer;
    // A piece begins 2 pixels right of its start's point, so taking 2 off gives a point that must
    // lie in the expected cell, even for a start at midnight.
    EXPECT_TRUE(first.Contains(vel::Point{int16_t(pieces[0].left - 2), int16_t(pieces[0].top)}));
    if (c.startHeld) {
        EXPECT_EQ(pieces[0].left, first.left + 2);
    }
    for (const vel::Rect& piece : pieces) {
        // Short bars are widened to stay usable: in a cell 100 pixels wide, one hour would be only
        // about 4 pixels and no length at all would be nothing.
        EXPECT_GE(piece.Width(), 10);
    }
}

constexpr vel::TimeValue kDays = vel::kSecondsPerDay;

// Cell indexes count from 29 November, so 9 December is cell 10 and 31 December is cell 32. The 90
// days from 1 November overrun the grid at both ends and give one piece for each of its five rows.
INSTANTIATE_TEST_SUITE_P(
    Bars, BandPieces,
    testing::Values(
        // The grid of December 2026: 29 November to 2 January.
        PieceCase{"OneHour", Day(2026, 12, 9) + 10 * kHour, kHour, 1, 10, false},
        PieceCase{"NoLength", Day(2026, 12, 9), 0, 1, 10, false},
        PieceCase{"WholeGrid", Day(2026, 11, 1), 90 * kDays, 5, 0, true},
        PieceCase{"FromBeforeTheGrid", Day(2026, 11, 20), 10 * kDays + kHour, 1, 0, true},
        PieceCase{"IntoTheNextMonth", Day(2026, 12, 31), 10 * kDays, 1, 32, false},
        PieceCase{"AfterTheGrid", Day(2027, 1, 3), kDays, 0, 0, false}),
    [](const testing::TestParamInfo<PieceCase>& info) { return info.param.name; });

TEST_F(MonthWindowTest, NewEventWithTheBandSelectedIsForTodayNotTheBannersDate) {
    CalendarDocument& doc = NewCalendar();
    MonthWindow& month = MonthOf(doc);
    AddBanner(Store(doc), Day(2026, 12, 3) + 8 * kHour, 2 * kDay, "Fair", {4, 0});
    const vel::Rect piece = month.Grid().Band().PiecesAt(0)[0];
    // A few pixels inside the piece's corner, so the click hits the banner and not the cell behind
    // it.
    Click(month, vel::Point{int16_t(piece.left + 5), int16_t(piece.top + 3)});
    ASSERT_TRUE(month.Grid().BandSelected());
    ASSERT_TRUE(vel::TheMenus().ChooseMenuItem(kCalendarMenu, kNewEventItem));
    // No cell to go by: the new event starts now.
    EventWindow& party = Opened();
    EXPECT_EQ(party.EventDate(), kToday);
    // Start carries the current time here, unlike the midnight starts taken from a cell further
    // down.
    EXPECT_EQ(EventAccessor(party.Event()).Start(), kNow);
    Type(party, "Party");
    EXPECT_TRUE(party.RequestClose());
    // Closing the window stores the event. Its line is the text alone, with no time in front,
    // although its start was set to the present moment.
    EXPECT_EQ(Lines(CellOf(month, kToday)), std::vector<std::string>{"Party"});
    // With a cell selected, that cell's date at midnight.
    Click(month, EmptyPartOf(CellOf(month, Day(2026, 12, 24))));
    ASSERT_TRUE(vel::TheMenus().ChooseMenuItem(kCalendarMenu, kNewEventItem));
    EventWindow& eve = Opened();
    EXPECT_EQ(EventAccessor(eve.Event()).Start(), Day(2026, 12, 24));
    // From an Event Window, a new event on its date, at midnight.
    ASSERT_TRUE(vel::TheMenus().ChooseMenuItem(kCalendarMenu, kNewEventItem));
    EventWindow& more = Opened();
    EXPECT_NE(&more, &eve);
    EXPECT_EQ(EventAccessor(more.Event()).Start(), Day(2026, 12, 24));
    // Closed with nothing typed, this event leaves no line behind: the cell lists only the other
    // one at the end.
    EXPECT_TRUE(more.RequestClose());
    // Typing is meant for the first window, so it is raised again before the text is sent.
    eve.BringToFront();
    Type(eve, "6pm Eve");
    EXPECT_TRUE(eve.RequestClose());
    EXPECT_EQ(Lines(CellOf(month, Day(2026, 12, 24))), std::vector<std::string>{"6:00pm Eve"});
}

TEST_F(MonthWindowTest, EditEventChangesOneOccurrenceOfASeriesWhenAskedTo) {
    CalendarDocument& doc = NewCalendar();
    MonthWindow& month = MonthOf(doc);
    // The record of the series is kept so that its exceptions can be read after the edit.
    const vel::RecordPtr walk =
        AddSeries(Store(doc), kRepeatDaily, Day(2026, 12, 1) + 7 * kHour, vel::kNoLimit, "Walk");
    // A click on a line's icons selects that event. In these tests CancelDrag follows each such
    // click, so that no drag is pending when the next command comes.
    Click(month, IconsOf(CellOf(month, Day(2026, 12, 10)), 0));
    Front().CancelDrag();
    ASSERT_TRUE(vel::TheMenus().ChooseMenuItem(kCalendarMenu, kEditEventItem));
    // The Event Window takes the new time and text; dialog 6001 answers "Change This".
    EventWindow& editor = Opened();
    // Selecting everything first makes the typed text replace the old line instead of adding to
    // it.
    editor.Panel().Editor().SelectAll();
    Type(editor, "6:30am Run");
    // The answer is queued before the close, because closing the window is what raises the dialog.
    Dialogs().QueueAnswer("press 1");
    EXPECT_TRUE(editor.RequestClose());
    EXPECT_EQ(Lines(CellOf(month, Day(2026, 12, 10))), std::vector<std::string>{"6:30am Run"});
    EXPECT_EQ(Lines(CellOf(month, Day(2026, 12, 11))), std::vector<std::string>{"7:00am Walk"});
    // The series itself is kept and only skips 10 December. The exception holds the date's
    // midnight, not the 7:00 at which the occurrence would start.
    EXPECT_EQ(RecurrenceIterator(walk).Exceptions(), (ExceptionList{{Day(2026, 12, 10), 0}}));
}

TEST_F(MonthWindowTest, ThePencilMakesABannerWhereItIsPressedAndTurnsItselfOff) {
    CalendarDocument& doc = NewCalendar();
    MonthWindow& month = MonthOf(doc);
    vel::HostPictureButton& pencil = *month.Heading()->PencilButton();
    Click(month, Centre(pencil.Frame()));
    ASSERT_TRUE(month.Grid().PencilOn());
    const vel::Rect box = CellOf(month, Day(2026, 12, 9)).Box();
    EXPECT_EQ(month.Grid().CursorAt(Centre(box)), vel::CursorKind::kPencil);
    // Halfway across the cell and 20 pixels down: the first sets the banner's start, the second
    // its height in the cell.
    const vel::Point at{int16_t(box.left + box.Width() / 2), int16_t(box.top + 20)};
    Click(month, at);
    // The pencil works for one banner, and both the grid's mode and the button's state must go
    // back to off.
    EXPECT_FALSE(month.Grid().PencilOn());
    EXPECT_FALSE(pencil.IsOn());
    ASSERT_EQ(month.Grid().Band().Count(), 1u);
    const EventAccessor banner(month.Grid().Band().RecordAt(0));
    EXPECT_EQ(banner.Kind(), kBannerEvent);
    // The pixel is rounded up to a multiple of 4. In a cell 100 pixels wide, 50 becomes 53 / 4 * 4
    // = 52, and at 864 seconds a pixel the banner starts 44928 seconds after midnight, at
    // 12:28:48.
    const vel::TimeValue x = (vel::TimeValue(box.Width() / 2) + 3) / 4 * 4;
    EXPECT_EQ(banner.Start(), Day(2026, 12, 9) + 86400 / vel::TimeValue(box.Width()) * x);
    EXPECT_EQ(banner.Placement(), (BannerPlacement{18, int16_t(box.Height())}));
    EXPECT_TRUE(month.Grid().BandSelected());
    // Its text is being edited; once it is in, Delete takes the selected banner and
    // undo brings it back.
    Type(month, "Fair\r");
    // The return typed above ends the text edit; without it, the key would go to the text and not
    // to the banner.
    Key(month, vel::HostEvent::kKeyDelete);
    EXPECT_EQ(month.Grid().Band().Count(), 0u);
    vel::TheUndo().Undo();
    EXPECT_EQ(month.Grid().Band().Count(), 1u);
}

// ---- Commands on the selection ----

TEST_F(MonthWindowTest, ItemNineNamesThePrivacyChangeOfTheSelectedEvent) {
    CalendarDocument& doc = NewCalendar();
    MonthWindow& month = MonthOf(doc);
    AddOneTime(Store(doc), kToday, "Open");
    AddOneTime(Store(doc), kToday + kDay, "Secret", EventAccessor::kPrivateFlag);
    // The window opens with today's cell selected, but a selected cell is not a selected event, so
    // both items stay unbound.
    EXPECT_FALSE(Bound(kCalendarMenu, 9)) << "nothing selected";
    EXPECT_FALSE(Bound(kCalendarMenu, 2));
    Click(month, IconsOf(CellOf(month, kToday + kDay), 0));
    Front().CancelDrag();
    EXPECT_TRUE(Bound(kCalendarMenu, 9));
    // The caption follows the event selected at the time: a private one offers the removal and an
    // open one the setting.
    EXPECT_EQ(vel::TheMenus().MenuItemCaption(kCalendarMenu, kPrivacyFlagItem),
              "Remove Privacy Flag...");
    Click(month, IconsOf(CellOf(month, kToday), 0));
    Front().CancelDrag();
    EXPECT_EQ(vel::TheMenus().MenuItemCaption(kCalendarMenu, kPrivacyFlagItem), "Set Privacy Flag");
    EXPECT_TRUE(Bound(kCalendarMenu, 2));
}

TEST_F(MonthWindowTest, CutCopyAndClearAreWithheldForAMaskedEvent) {
    CalendarDocument& doc = NewCalendar();
    MonthWindow& month = MonthOf(doc);
    AddOneTime(Store(doc), kToday, "Open");
    AddOneTime(Store(doc), kToday + kDay, "Secret", EventAccessor::kPrivateFlag);
    using Edit = vel::HostViewPane::EditCommand;
    // Paste is left out, since it does not depend on the selected event and is used further down.
    const int items[] = {int(Edit::kCut), int(Edit::kCopy), int(Edit::kClear)};
    Click(month, IconsOf(CellOf(month, kToday + kDay), 0));
    Front().CancelDrag();
    for (int item : items) {
        SCOPED_TRACE(item);
        // The private event can be selected, yet no command that would copy or remove it may be
        // bound.
        EXPECT_FALSE(Bound(vel::HostMenus::kEditMenu, item));
    }
    Click(month, IconsOf(CellOf(month, kToday), 0));
    Front().CancelDrag();
    for (int item : items) {
        SCOPED_TRACE(item);
        EXPECT_TRUE(Bound(vel::HostMenus::kEditMenu, item));
    }
    // Copy puts a copy on the clipboard; Cut takes the event with it.
    ASSERT_TRUE(vel::TheMenus().ChooseMenuItem(vel::HostMenus::kEditMenu, int(Edit::kCut)));
    EXPECT_TRUE(CellOf(month, kToday).Count() == 0);
    ASSERT_TRUE(vel::TheClipboard().HasRecords());
    // Selecting an empty cell sets the target: the pasted event takes the date of 25 December, not
    // the one it was cut from.
    Click(month, EmptyPartOf(CellOf(month, kToday + 5 * kDay)));
    ASSERT_TRUE(vel::TheMenus().ChooseMenuItem(vel::HostMenus::kEditMenu, int(Edit::kPaste)));
    EXPECT_EQ(Lines(CellOf(month, kToday + 5 * kDay)), std::vector<std::string>{"Open"});
}

TEST_F(MonthWindowTest, TheBellAlarmsTheSelectedEventAndMarksItsLine) {
    FakeNotifier notifier;
    CalendarDocument& doc = NewCalendar();
    MonthWindow& month = MonthOf(doc);
    const vel::RecordPtr call = AddTimed(Store(doc), kToday + kDay + 15 * kHour, "Call");
    EventAccessor(call).SetAlarmLead(600);
    // The lead time is changed through the accessor, then the record is committed to the store
    // before the window works on it.
    Store(doc).CommitRecord(*call);
    const vel::Point bell = Centre(month.Heading()->AlarmButton().Frame());
    Click(month, IconsOf(CellOf(month, kToday + kDay), 0));
    Front().CancelDrag();
    Click(month, bell);
    // The lead is in seconds, so 600 before 15:00 puts the alarm at 14:50 on 21 December.
    EXPECT_EQ(EventAccessor(call).Alarm(), kToday + kDay + 15 * kHour - 600);
    vel::HeadlessPort port;
    Render(month, port);
    EXPECT_EQ(port.Pictures(kBellPicture + 1).size(), 1u) << "the bell of a selected line";
    // The same button works as a switch: the alarm is still in the future, so a second click
    // clears it to 0.
    Click(month, bell);
    EXPECT_EQ(EventAccessor(call).Alarm(), 0u) << "an alarm to come is withdrawn";
}

TEST_F(MonthWindowTest, SteppingKeepsTheTextOfALineBeingTyped) {
    CalendarDocument& doc = NewCalendar();
    MonthWindow& month = MonthOf(doc);
    Click(month, EmptyPartOf(CellOf(month, kToday + kDay)));
    Type(month, "Haircut");
    // The click comes while the line is still being edited, so the step has to store the text
    // before the cells are replaced.
    Click(month, Centre(month.Heading()->NextButton().Frame()));
    vel::RecordList events;
    // The store is asked directly because January's grid begins on 27 December and has no cell for
    // the 21st.
    ASSERT_EQ(Store(doc).QueryDay(kToday + kDay, events), 0);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(EventAccessor(events[0]).GetRecordText(), "Haircut");
}

TEST_F(MonthWindowTest, TheBellRefusesWithoutASelectionAndForAnUntimedEvent) {
    CalendarDocument& doc = NewCalendar();
    MonthWindow& month = MonthOf(doc);
    AddOneTime(Store(doc), kToday + kDay, "Untimed");
    const vel::Point bell = Centre(month.Heading()->AlarmButton().Frame());
    // Selects the cell but no event, which is not enough for the bell.
    Click(month, EmptyPartOf(CellOf(month, kToday)));
    Click(month, bell);
    EXPECT_EQ(Dialogs().LastMessage(), "You must select an event before alarming it.");
    Click(month, IconsOf(CellOf(month, kToday + kDay), 0));
    Front().CancelDrag();
    Click(month, bell);
    // Only part of the message is compared. An event without a time has no moment to count an
    // alarm back from, so the bell answers with a message.
    EXPECT_NE(Dialogs().LastMessage().find("unscheduled event"), std::string::npos);
}

}  // namespace
}  // namespace cal::test
