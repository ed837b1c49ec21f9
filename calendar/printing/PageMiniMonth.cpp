/*
 * Draws a small month on a printed page, with a title band above a grid of one weekday row and the
 * month's weeks. Cells 0 to 6 hold the weekday letters and days start at cell 7, so index - 7 is a
 * day's place in span_. span_ decides which days are shown, while from_ and to_ decide which of
 * them are highlighted. Layout must have set the grid before PageCell can turn an index into a
 * rectangle.
 */
#include "printing/PageMiniMonth.h"

#include <string>

#include <velcore/Colour.h>
#include <velcore/DateParts.h>
#include <velcore/DateText.h>
#include <velcore/HostPort.h>
#include <velcore/HostPrintable.h>
#include <velcore/RectMath.h>

#include "views/ViewText.h"

namespace cal {

PageMiniMonth::PageMiniMonth(const vel::HostPrintable& printable, vel::Rect box,
                             vel::TimeValue from, vel::TimeValue to)
    : MiniCalendar(nullptr, box, vel::HostLook::Style{vel::kBlack, vel::kWhite}),
      printable_(printable),
      span_(from),
      from_(vel::Midnight(from)),
      to_(to) {}

void PageMiniMonth::Layout() {
    const vel::Rect area = Area();
    const int band = printable_.Y(32, 3);
    const vel::Rect title = vel::MakeRect(area.left, area.top, area.right, area.top + band);
    const vel::Rect grid = vel::MakeRect(area.left, area.top + band, area.right, area.bottom);
    const int rows = span_.Weeks() + 1;
    SetGrid(title, grid, rows, 7, 0, rows * 7 - 1);
}

// A new span can have another number of weeks, so the grid is marked to be laid out again. from is
// taken back to midnight while to is kept as given, and Highlighted counts both ends as inside.
void PageMiniMonth::SetRange(vel::TimeValue from, vel::TimeValue to) {
    span_ = MonthSpan(from);
    from_ = vel::Midnight(from);
    to_ = to;
    MarkForLayout();
}

void PageMiniMonth::GetRange(vel::TimeValue& from, vel::TimeValue& to) const {
    from = from_;
    to = to_;
}

vel::Rect PageMiniMonth::PageCell(int index) const {
    // Cells share the grid evenly; a page has no look to lay them out by.
    const vel::Rect grid = GridRect();
    const int row = index / 7;
    const int column = index % 7;
    const int rows = Rows();
    // Multiplying before dividing spreads the leftover pixels and lets neighbours share an edge: a
    // grid 100 wide has its column edges at 0, 14, 28 and so on to 85 and 100.
    return vel::MakeRect(grid.left + grid.Width() * column / 7, grid.top + grid.Height() * row / rows,
                         grid.left + grid.Width() * (column + 1) / 7,
                         grid.top + grid.Height() * (row + 1) / rows);
}

bool PageMiniMonth::Highlighted(int index) const {
    // Weekday cells hold no date, and index - 7 would wrap to a huge size_t here.
    if (index < 7) {
        return false;
    }
    const vel::TimeValue date = span_.DateAt(size_t(index - 7));
    return date >= from_ && date <= to_;
}

void PageMiniMonth::DrawTitle(vel::HostPort& port) {
    port.SetFont(printable_.PrintFont(28 / 3));
    port.SetForeColour(vel::kBlack);
    port.DrawTextIn(TitleBand(), ViewText::MonthTitle(span_.FirstOfMonth(), 0),
                    vel::HostPort::Align::kCentre);
}

void PageMiniMonth::DrawCell(vel::HostPort& port, int index) {
    const vel::Rect cell = PageCell(index);
    std::string text;
    bool inverse = index < 7 || Highlighted(index);
    if (index < 7) {
        text = vel::WeekdayName(index, vel::NameForm::kLetter);
    } else {
        const vel::TimeValue date = span_.DateAt(size_t(index - 7));
        vel::DateParts parts;
        vel::SecondsToDateParts(date, parts);
        text = std::to_string(parts.day);
        // Highlighting wins over the grey of a neighbouring month.
        if (!span_.InMonth(date) && !inverse) {
            port.FillRect(cell, vel::kLightGrey);
            port.SetForeColour(vel::kGrey);
            port.SetPen(vel::HostPort::PenStyle::kSolid, printable_.Thickness(1, 2));
            port.FrameRect(cell);
            port.SetPen(vel::HostPort::PenStyle::kSolid, 1);
        }
    }
    if (inverse) {
        port.FillRect(cell, vel::kBlack);
    }
    SetNumberFont(port, cell);
    // This also replaces the grey used for the frame, so a neighbouring month's number is drawn in
    // black.
    port.SetForeColour(inverse ? vel::kWhite : vel::kBlack);
    const int top = cell.top + (cell.Height() - port.FontHeight()) / 2;
    port.DrawTextIn(vel::MakeRect(cell.left, top, cell.right, cell.bottom), text,
                    vel::HostPort::Align::kCentre);
    port.SetForeColour(vel::kBlack);
}

void PageMiniMonth::SetNumberFont(vel::HostPort& port, vel::Rect cell) const {
    // Eight points where the cells allow, smaller where two-digit days would touch:
    // a fifth of the cell stays free beside the widest number.
    constexpr int kLargest = 8;
    constexpr int kSmallest = 5;
    // If no size fits, the loop ends with the smallest one set. A cell 50 wide allows a number up
    // to 40 wide.
    for (int points = kLargest; points >= kSmallest; --points) {
        port.SetFont(printable_.PrintFont(points));
        if (port.TextWidth("30") <= cell.Width() * 4 / 5) {
            return;
        }
    }
}

void PageMiniMonth::DrawSelection(vel::HostPort& port) {
    // Two highlighted days side by side are kept apart by a white line.
    port.SetForeColour(vel::kWhite);
    for (int index = 7; index < Rows() * 7; ++index) {
        // The last column is skipped because its index + 1 lies on the next row; this also keeps
        // index + 1 inside the grid.
        if (index % 7 != 6 && Highlighted(index) && Highlighted(index + 1)) {
            const vel::Rect cell = PageCell(index);
            port.FillRect(vel::MakeRect(cell.right - printable_.Thickness(1, 2), cell.top,
                                        cell.right, cell.bottom));
        }
    }
    port.SetForeColour(vel::kBlack);
}

}  // namespace cal
