/*
 * Prints one month per page on a fixed 700 by 550 point layout centred on the printable area.
 * Start sets up the month span, and each PrintPage loads the shown dates, draws the page, then
 * steps the span and decides whether another page follows. Drawing runs from back to front: bands,
 * grey days, banners, cells, and the grid lines last so that no fill covers them. DrawBanners must
 * come before DrawCell because it works out where each week's ordinary lines may begin. Layout is
 * reckoned in page points, and Page turns these into device pixels.
 */
#include "printing/MonthPrintout.h"

#include <algorithm>
#include <map>
#include <string>

#include <velcore/Clock.h>
#include <velcore/Colour.h>
#include <velcore/DateParts.h>
#include <velcore/DateText.h>
#include <velcore/HostPort.h>
#include <velcore/HostPrinter.h>
#include <velcore/HostResources.h>
#include <velcore/HostShell.h>
#include <velcore/RectMath.h>
#include <velcore/ResourceModule.h>

#include "rules/EventAccessor.h"
#include "views/ViewText.h"

namespace cal {
namespace {

constexpr int kTitleBottom = 32;
constexpr int kWeekdayBottom = 52;
constexpr int kGridBottom = 550;
constexpr int kColumn = 100;  // 700 / 7
// Comes to 16 points.
constexpr int kBannerHeight = 36 / 3 + 4;

// A name of "Work" gives "Work, Printed: " and the date, with a trailing space. An empty name
// drops the comma as well.
std::string PrintedText(const std::string& name, vel::TimeValue at) {
    // "%s %s": the date of printing and nothing after it.
    std::string printed = "Printed: " + ViewText::DateTitle(at, 0) + " ";
    return name.empty() ? printed : name + ", " + printed;
}

}  // namespace

void MonthPrintout::Start(const vel::HostPrinter& printer) {
    CalendarPrintout::Start(printer);
    span_ = MonthSpan(Settings().from);
    // Read once per job, so all pages carry the same printing date even if the job runs past
    // midnight.
    printedAt_ = vel::GetNowSeconds();
    // This decides the first page only: a valid range always prints its starting month, however
    // little of it is covered. A zero or reversed range prints nothing.
    more_ = Settings().from != 0 && Settings().to != 0 && Settings().from <= Settings().to;
    // The page is centred on what the printer prints.
    left_ = std::max(0, (PageWidth() - kWidth) / 2);
    // A printable height of 570 points gives a top margin of 10. On a smaller page the clamp keeps
    // the origin at zero, so the overflow falls at the right and bottom.
    top_ = std::max(0, (PageHeight() - kHeight) / 2);
}

vel::Rect MonthPrintout::Page(int left, int top, int right, int bottom) const {
    return ToDevice(vel::MakeRect(left_ + left, top_ + top, left_ + right, top_ + bottom));
}

void MonthPrintout::PrintPage(vel::HostPort& port) {
    BeginPage(port);
    // Covers the neighbouring months' days that fill the first and last week too, so their events
    // are printed as well.
    const std::vector<std::vector<Occurrence>> dates = LoadDates(span_.FirstShown(), span_.LastShown());
    DrawBands(port);
    const int weeks = span_.Weeks();
    // Neighbouring months' days are grey.
    for (size_t i = 0; i < span_.DayCount(); ++i) {
        if (!span_.InMonth(span_.DateAt(i))) {
            const int row = int(i / 7);
            const int column = int(i % 7);
            // Multiplying before dividing spreads the rounding and makes the last row end exactly
            // at 550. With 5 weeks the 498 points give edges at 52, 151, 251, 350, 450 and 550.
            // DrawBanners, DrawCell and the grid lines use the same formula, and all of them must
            // change together or the fills and lines drift apart.
            port.FillRect(Page(column * kColumn, kWeekdayBottom + (kGridBottom - kWeekdayBottom) * row / weeks,
                               (column + 1) * kColumn,
                               kWeekdayBottom + (kGridBottom - kWeekdayBottom) * (row + 1) / weeks),
                          vel::kGrey);
        }
    }
    std::vector<int> entriesTop;
    DrawBanners(port, dates, entriesTop);
    for (size_t i = 0; i < span_.DayCount() && i < dates.size(); ++i) {
        DrawCell(port, i, dates[i], entriesTop[i / 7]);
    }
    // The grid lines and the frame, a point wide.
    port.SetForeColour(vel::kBlack);
    const int line = Thickness(1);
    for (int row = 0; row <= weeks; ++row) {
        // Only the left, right and top of this rectangle are used, so its bottom is left at 0. The
        // column lines below do the same with their right edge.
        const vel::Rect r = Page(0, kWeekdayBottom + (kGridBottom - kWeekdayBottom) * row / weeks, kWidth, 0);
        // Centres the line on the row's edge: 4 pixels at 100 run from 98 to 102.
        port.FillRect(vel::MakeRect(r.left, r.top - line / 2, r.right, r.top - line / 2 + line));
    }
    for (int column = 1; column < 7; ++column) {
        const vel::Rect r = Page(column * kColumn, kWeekdayBottom, 0, kGridBottom);
        port.FillRect(vel::MakeRect(r.left - line / 2, r.top, r.left - line / 2 + line, r.bottom));
    }
    const vel::Rect frame = Page(0, 0, kWidth, kHeight);
    port.SetPen(vel::HostPort::PenStyle::kSolid, int16_t(line));
    port.FrameRect(frame);
    port.SetPen(vel::HostPort::PenStyle::kSolid, 1);

    // The span now stands on the next month, so the test below is about that month. A range from
    // 10 March to 15 April prints March only, because it does not reach the end of April. If the
    // span cannot step, the job ends.
    if (!span_.Step(1)) {
        more_ = false;
        return;
    }
    more_ = Settings().to >= span_.LastOfMonth();
}

void MonthPrintout::DrawBands(vel::HostPort& port) {
    port.FillRect(Page(0, 0, kWidth, kTitleBottom), vel::kBlack);
    port.SetForeColour(vel::kWhite);
    const vel::Rect band = Page(9, 2, kWidth - 9, kTitleBottom - 2);
    port.SetFont(PrintFont(22, kStyleBold));
    // Text is drawn from the top of its box, so the top is moved down by half the spare height to
    // centre it. FontHeight follows the current font, so it is asked for again after each SetFont.
    const int titleTop = band.top + (band.Height() - port.FontHeight()) / 2;
    port.DrawTextIn(vel::MakeRect(band.left, titleTop, band.right, band.bottom),
                    ViewText::MonthTitle(span_.FirstOfMonth(), 0), vel::HostPort::Align::kRight);
    port.SetFont(PrintFont(9));
    const int noteTop = band.top + (band.Height() - port.FontHeight()) / 2;
    // Stops 200 points short of the band's right end to leave room for the month title there.
    port.DrawTextIn(vel::MakeRect(band.left, noteTop, band.right - X(200), band.bottom),
                    PrintedText(Name(), printedAt_));

    port.FillRect(Page(0, kTitleBottom, kWidth, kWeekdayBottom), vel::kDarkGrey);
    port.SetFont(PrintFont(10, kStyleBanner));
    port.SetForeColour(vel::kWhite);
    // Column 0 is headed with weekday 0, so the span's first shown date has to fall on that
    // weekday for the headings to match the cells.
    for (int day = 0; day < 7; ++day) {
        const vel::Rect column = Page(day * kColumn, kTitleBottom, (day + 1) * kColumn, kWeekdayBottom);
        const int top = column.top + (column.Height() - port.FontHeight()) / 2;
        port.DrawTextIn(vel::MakeRect(column.left, top, column.right, column.bottom),
                        vel::WeekdayName(day, vel::NameForm::kFull), vel::HostPort::Align::kCentre);
    }
    port.SetForeColour(vel::kBlack);
}

void MonthPrintout::DrawBanners(vel::HostPort& port, const std::vector<std::vector<Occurrence>>& dates,
                                std::vector<int>& entriesTop) {
    const int weeks = span_.Weeks();
    entriesTop.assign(size_t(weeks), 0);
    // One entry more than there are weeks, so the last row can also take its height from the entry
    // after it.
    std::vector<int> rowTop(size_t(weeks) + 1);
    for (int row = 0; row <= weeks; ++row) {
        rowTop[size_t(row)] = kWeekdayBottom + (kGridBottom - kWeekdayBottom) * row / weeks;
    }
    for (int row = 0; row < weeks; ++row) {
        entriesTop[size_t(row)] = rowTop[size_t(row)] + 6;
    }
    // Each banner once per week row: the days of the row it covers.
    struct Bar {
        Occurrence line;
        // Starts as an empty range, so the first day met sets both ends through min and max.
        int first = 7;
        int last = -1;
    };
    std::map<std::pair<int, vel::RecordId>, Bar> bars;
    for (size_t i = 0; i < dates.size(); ++i) {
        for (const Occurrence& line : dates[i]) {
            if (!IsBanner(line)) {
                continue;
            }
            // Keyed by row and record id, so a banner that crosses a week's end becomes one bar
            // per row. Days 5 to 8 give columns 5 to 6 in row 0 and columns 0 to 1 in row 1. The
            // dates must not run past the span's weeks, since the row later indexes rowTop and
            // entriesTop.
            Bar& bar = bars[{int(i / 7), line.event->Id()}];
            bar.line = line;
            bar.first = std::min(bar.first, int(i % 7));
            bar.last = std::max(bar.last, int(i % 7));
        }
    }
    port.SetFont(PrintFont(9, kStyleBanner));
    for (const auto& [key, bar] : bars) {
        const int row = key.first;
        const int height = rowTop[size_t(row) + 1] - rowTop[size_t(row)];
        const BannerPlacement placement = ConstEventAccessor(bar.line.event.get()).Placement();
        // At the height it was placed in its day box, as far as the row has room.
        int offset = placement.scale > 0 ? placement.offset * height / placement.scale : 6;
        // An offset of 30 on a scale of 100 in a row 99 points high becomes 29, within the limits
        // 2 and 81. In the first row the bar then starts at 81, and the entries start at 99 or
        // lower. The inner max keeps the upper limit from dropping below the lower one, which
        // std::clamp requires.
        offset = std::clamp(offset, 2, std::max(2, height - kBannerHeight - 2));
        const int top = rowTop[size_t(row)] + offset;
        const vel::Rect r = Page(bar.first * kColumn + 2, top, (bar.last + 1) * kColumn - 2, top + kBannerHeight);
        port.FillRect(r, vel::kLightGrey);
        port.SetForeColour(vel::kBlack);
        const int textTop = r.top + (r.Height() - port.FontHeight()) / 2;
        port.DrawTextIn(vel::MakeRect(r.left, textTop, r.right, r.bottom), TextOf(bar.line),
                        vel::HostPort::Align::kCentre);
        // The days' own lines begin below the bars of their row.
        entriesTop[size_t(row)] = std::max(entriesTop[size_t(row)], top + kBannerHeight + 2);
    }
}

void MonthPrintout::DrawCell(vel::HostPort& port, size_t index, const std::vector<Occurrence>& lines,
                             int entriesTop) {
    const int weeks = span_.Weeks();
    const int row = int(index / 7);
    const int column = int(index % 7);
    const int top = kWeekdayBottom + (kGridBottom - kWeekdayBottom) * row / weeks;
    const int bottom = kWeekdayBottom + (kGridBottom - kWeekdayBottom) * (row + 1) / weeks;
    const vel::Rect cell = Page(column * kColumn + 6, top + 6, (column + 1) * kColumn - 6, bottom - 6);
    const vel::TimeValue date = span_.DateAt(index);
    // The corner of the day number.
    port.SetFont(PrintFont(18, kStyleBold));
    // Measures two wide digits rather than the actual number, so the corner has the same size in
    // every cell.
    const int numberWidth = port.TextWidth("88");
    const int numberHeight = port.FontHeight();
    const vel::Rect corner = vel::MakeRect(cell.right - numberWidth, cell.bottom - numberHeight,
                                           cell.right, cell.bottom);
    port.SetFont(PrintFont(9));
    const int lineHeight = port.FontHeight() + Y(1);
    // Converted to device pixels once; from here on y advances in pixels, like lineHeight and the
    // cell's edges.
    int y = Page(0, entriesTop, 0, 0).top;
    bool more = false;
    for (const Occurrence& line : lines) {
        if (IsBanner(line)) {
            continue;
        }
        if (y + lineHeight > cell.bottom) {
            more = true;
            break;
        }
        // Lines beside the day number stop short of it.
        const int right = y + lineHeight > corner.top ? corner.left - X(2) : cell.right;
        // Takes back the cell's 6 point inset and adds 12, so text starts 12 points from the
        // column's edge. The marks are drawn leftwards into that space.
        const int left = cell.left - X(6) + X(12);
        std::string text = TextOf(line);
        if (IsTimed(line)) {
            text = vel::FormatTime(line.start) + " " + text;
        }
        DrawMarks(port, line, left - X(1), y, lineHeight);
        port.SetForeColour(vel::kBlack);
        port.SetDimmed(IsHidden(line));
        port.DrawTextIn(vel::MakeRect(left, y, right, y + lineHeight), text);
        // Dimming stays on in the port until it is switched off, so it is reset before the next
        // line and the day number.
        port.SetDimmed(false);
        y += lineHeight;
    }
    if (more) {
        DrawMoreMark(port, vel::MakeRect(corner.left - X(10), corner.top, corner.left - X(3),
                                         corner.top + Y(9)));
    }
    vel::DateParts parts;
    vel::SecondsToDateParts(date, parts);
    // The same font the corner was measured with, set again because the entries changed it. White
    // keeps a neighbouring month's number readable on its grey cell.
    port.SetFont(PrintFont(18, kStyleBold));
    port.SetForeColour(span_.InMonth(date) ? vel::kBlack : vel::kWhite);
    port.DrawTextIn(corner, std::to_string(parts.day), vel::HostPort::Align::kRight);
    port.SetForeColour(vel::kBlack);
}

void MonthPrintout::DrawPreview(vel::HostPort& port, vel::Rect frame) const {
    // An eighth of the printed size: the sheet, and at its top left the month's mark.
    const vel::Rect paper = vel::ThePrinter().PaperRect();
    const int dpi = std::max<int>(1, DpiX());
    // Pixels become points and then an eighth of that: 6600 pixels at 600 dpi are 792 points,
    // shown 99 wide. The resolution is held to at least 1 to avoid dividing by zero.
    const int width = paper.Width() * 72 / dpi / 8;
    const int height = paper.Height() * 72 / dpi / 8;
    const int left = frame.left + (frame.Width() - width) / 2;
    const int top = frame.top + (frame.Height() - height) / 2;
    const vel::Rect sheet = vel::MakeRect(left, top, left + width, top + height);
    port.FillRect(sheet, vel::kWhite);
    port.SetForeColour(vel::kBlack);
    port.FrameRect(sheet);
    // 87 by 68 is the 700 by 550 page divided by 8 and rounded down. The frame is cut to the sheet
    // in case the paper is smaller than the page.
    const vel::Rect mark = vel::MakeRect(left + 4, top + 4, left + 4 + 87, top + 4 + 68);
    port.FrameRect(vel::IntersectRects(mark, sheet));
    port.SetFont(vel::HostFont{"Arial", 18, 0});
    const std::string text = vel::LoadResString(vel::TheShell().Module(), vel::hostres::kTextMonthPreview);
    const int textTop = mark.top + (mark.Height() - port.FontHeight()) / 2;
    port.DrawTextIn(vel::MakeRect(mark.left, textTop, mark.right, mark.bottom), text,
                    vel::HostPort::Align::kCentre);
}

}  // namespace cal
