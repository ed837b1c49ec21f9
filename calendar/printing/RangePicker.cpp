/*
 * Shows a small calendar in which a range of days, weeks or months is picked. The month kind has a
 * grid of the twelve months of year_; the others show the weeks of span_ under a weekday row.
 * DateOfCell turns picked cells into dates, Snap widens them to whole units, and from_ and to_
 * keep the result. ShowCells goes the other way and marks the part of the range that is in view.
 * Step moves the view and leaves the range alone.
 */
#include "printing/RangePicker.h"

#include <algorithm>
#include <string>

#include <velcore/Colour.h>
#include <velcore/DateParts.h>
#include <velcore/DateText.h>
#include <velcore/HostLook.h>
#include <velcore/HostPort.h>
#include <velcore/RectMath.h>

#include "views/ViewText.h"

namespace cal {
namespace {

constexpr int kFirstYear = 1905;
constexpr int kLastYear = 2038;

// Months count from 0, so January is 0 and December 11.
vel::TimeValue FirstOfMonth(int year, int month) {
    vel::DateParts parts;
    parts.year = int16_t(year);
    parts.month = int16_t(month);
    parts.day = 1;
    vel::TimeValue t = 0;
    vel::DatePartsToSeconds(parts, t);
    return t;
}

// The last second of the month: for April, its first second plus 30 days, less one second, is 30
// April 23:59:59.
vel::TimeValue LastOfMonth(int year, int month) {
    return FirstOfMonth(year, month) +
           vel::TimeValue(vel::DaysInMonth(month, year)) * vel::kSecondsPerDay - 1;
}

vel::DateParts PartsOf(vel::TimeValue t) {
    vel::DateParts parts;
    vel::SecondsToDateParts(t, parts);
    return parts;
}

}  // namespace

RangePicker::RangePicker(PrintFormat kind, vel::Rect titleBand, vel::Rect grid, vel::TimeValue date)
    : MiniCalendar(nullptr, vel::UnionRects(titleBand, grid), vel::TheLook().entryStyle),
      kind_(kind),
      titleBand_(titleBand),
      gridArea_(grid),
      span_(date),
      year_(std::clamp<int>(PartsOf(date).year, kFirstYear, kLastYear)) {
    // SetRange needs span_ and year_, which decide the cells in view, to be set already.
    vel::TimeValue from = date;
    vel::TimeValue to = date;
    if (kind_ == PrintFormat::kMonth) {
        const vel::DateParts parts = PartsOf(date);
        from = FirstOfMonth(parts.year, parts.month);
        to = LastOfMonth(parts.year, parts.month);
    }
    SetRange(from, to);
}

vel::TimeValue RangePicker::FirstShown() const {
    return kind_ == PrintFormat::kMonth ? FirstOfMonth(year_, 0) : span_.FirstShown();
}

void RangePicker::Layout() {
    if (kind_ == PrintFormat::kMonth) {
        // Four rows of three months, cells 0 to 11, with no weekday row.
        SetGrid(titleBand_, gridArea_, 4, 3, 0, 11);
        return;
    }
    const int rows = span_.Weeks() + 1;
    SetGrid(titleBand_, gridArea_, rows, 7, 0, rows * 7 - 1);
}

// Gives 0 for a cell without a date, such as one in the weekday row. The test for index < 7 comes
// first because the subtraction would wrap as a size_t.
vel::TimeValue RangePicker::DateOfCell(int index) const {
    if (kind_ == PrintFormat::kMonth) {
        return index >= 0 && index < 12 ? FirstOfMonth(year_, index) : 0;
    }
    if (index < 7 || size_t(index - 7) >= span_.DayCount()) {
        return 0;
    }
    return span_.DateAt(size_t(index - 7));
}

int RangePicker::CellOfDate(vel::TimeValue date) const {
    if (kind_ == PrintFormat::kMonth) {
        const vel::DateParts parts = PartsOf(date);
        // A date outside the year shown is pinned to January or December.
        return parts.year < year_ ? 0 : parts.year > year_ ? 11 : parts.month;
    }
    if (date < span_.FirstShown()) {
        return 7;
    }
    if (date > span_.LastShown()) {
        // The last day cell: with 35 days shown, cells 7 to 41 hold them, and 35 + 6 is 41.
        return int(span_.DayCount()) + 6;
    }
    return int(span_.IndexOf(date)) + 7;
}

void RangePicker::DrawTitle(vel::HostPort& port) {
    port.SetFont(vel::TheLook().titleFont);
    port.SetForeColour(vel::kBlack);
    const std::string title = kind_ == PrintFormat::kMonth ? std::to_string(year_)
                                                            : ViewText::MonthTitle(span_.FirstOfMonth(), 0);
    port.FillRect(titleBand_, vel::kWhite);
    const int top = titleBand_.top + (titleBand_.Height() - port.FontHeight()) / 2;
    port.DrawTextIn(vel::MakeRect(titleBand_.left, top, titleBand_.right, titleBand_.bottom), title,
                    vel::HostPort::Align::kCentre);
}

void RangePicker::DrawCell(vel::HostPort& port, int index) {
    const vel::Rect cell = CellRect(index);
    // A negative first cell means that nothing is selected.
    const bool selected = FirstSelected() >= 0 && index >= FirstSelected() && index <= LastSelected();
    const vel::HostLook::Style style = Style();
    // Selected cells swap the picker's colours.
    port.FillRect(cell, selected ? style.text : style.back);
    port.SetForeColour(selected ? style.back : style.text);
    port.SetFont(index < 7 && kind_ != PrintFormat::kMonth ? vel::TheLook().weekdayFont
                                                          : vel::TheLook().applicationFont);
    std::string text;
    if (kind_ == PrintFormat::kMonth) {
        text = vel::MonthName(index, vel::NameForm::kShort);
    } else if (index < 7) {
        text = vel::WeekdayName(index, vel::NameForm::kLetter);
    } else {
        const vel::TimeValue date = DateOfCell(index);
        text = std::to_string(PartsOf(date).day);
        // Days of neighbouring months are dimmed unless selected; the dimming is switched off
        // again below so it doesn't carry over to the next cell.
        port.SetDimmed(!selected && !span_.InMonth(date));
    }
    const int top = cell.top + (cell.Height() - port.FontHeight()) / 2;
    port.DrawTextIn(vel::MakeRect(cell.left, top, cell.right, cell.bottom), text,
                    vel::HostPort::Align::kCentre);
    port.SetDimmed(false);
    port.SetForeColour(vel::kBlack);
}

int RangePicker::HitTest(vel::Point point) const {
    const int index = MiniCalendar::HitTest(point);
    // The weekday row is not a date.
    if (kind_ != PrintFormat::kMonth && index < 7) {
        return -1;
    }
    return index;
}

void RangePicker::SelectCells(int first, int last) {
    if (first > last) {
        std::swap(first, last);
    }
    vel::TimeValue from = DateOfCell(first);
    vel::TimeValue to = DateOfCell(last);
    // If either end has no date, the range and the marked cells stay as they were.
    if (from == 0 || to == 0) {
        return;
    }
    if (kind_ == PrintFormat::kMonth) {
        const vel::DateParts parts = PartsOf(to);
        // A month cell gives the first of its month, so the end is moved to the month's last
        // second: cells 2 to 4 make 1 March to 31 May.
        to = LastOfMonth(parts.year, parts.month);
    }
    Snap(from, to);
    from_ = from;
    to_ = to;
    ShowCells();
}

void RangePicker::Snap(vel::TimeValue& from, vel::TimeValue& to) const {
    SnapRange(kind_, from, to);
}

void RangePicker::SnapRange(PrintFormat kind, vel::TimeValue& from, vel::TimeValue& to) {
    // 0 stands for a missing date and must not be turned into a real one.
    if (from == 0 || to == 0) {
        return;
    }
    switch (kind) {
        case PrintFormat::kDay:
            from = vel::Midnight(from);
            to = vel::Midnight(to);
            return;
        case PrintFormat::kWeek: {
            // Back to the Monday (a Sunday goes back six days), on to the Sunday.
            from = vel::Midnight(from);
            // Sunday is weekday 0. For a Wednesday, 3, this goes back (3 + 6) % 7 = 2 days, and
            // the end below goes on (7 - 3) % 7 = 4 days.
            from -= vel::TimeValue((vel::WeekdayOf(from) + 6) % 7) * vel::kSecondsPerDay;
            to = vel::Midnight(to);
            to += vel::TimeValue((7 - vel::WeekdayOf(to)) % 7) * vel::kSecondsPerDay;
            // Keeps at least one whole week when the end lies before the start. The end is the
            // Sunday's midnight, while a month range ends at its last second.
            to = std::max(to, from + 6 * vel::kSecondsPerDay);
            return;
        }
        case PrintFormat::kMonth: {
            const vel::DateParts first = PartsOf(from);
            const vel::DateParts last = PartsOf(to);
            from = FirstOfMonth(first.year, first.month);
            to = LastOfMonth(last.year, last.month);
            return;
        }
    }
}

// Keeps the month or year in view, so a range wholly outside it leaves no cell marked.
void RangePicker::SetRange(vel::TimeValue from, vel::TimeValue to) {
    Snap(from, to);
    from_ = from;
    to_ = to;
    ShowCells();
}

void RangePicker::GetRange(vel::TimeValue& from, vel::TimeValue& to) const {
    from = from_;
    to = to_;
}

void RangePicker::ShowOnly(vel::TimeValue date) {
    if (date == 0) {
        MiniCalendar::SelectCells(-1, -1);
        return;
    }
    vel::TimeValue from = date;
    vel::TimeValue to = date;
    Snap(from, to);
    // ShowCells reads from_ and to_, so the date is put there for the call and the real range
    // restored afterwards; GetRange therefore still gives the earlier range.
    const vel::TimeValue keepFrom = from_;
    const vel::TimeValue keepTo = to_;
    from_ = from;
    to_ = to;
    ShowCells();
    from_ = keepFrom;
    to_ = keepTo;
}

void RangePicker::ShowCells() {
    // The grid has to be laid out for the current span before cells are selected in it.
    LayOutIfNeeded();
    const vel::TimeValue first = FirstShown();
    const vel::TimeValue last = kind_ == PrintFormat::kMonth ? LastOfMonth(year_, 11) : span_.LastShown();
    // An incomplete range, or one that misses the view altogether, clears the marks.
    if (from_ == 0 || to_ == 0 || to_ < first || from_ > last) {
        MiniCalendar::SelectCells(-1, -1);
        return;
    }
    // Whole weeks inside the grid: a range reaching past it shows what lies in it.
    MiniCalendar::SelectCells(CellOfDate(std::max(from_, first)), CellOfDate(std::min(to_, last)));
}

bool RangePicker::Step(int units) {
    if (kind_ == PrintFormat::kMonth) {
        const int year = std::clamp(year_ + units, kFirstYear, kLastYear);
        if (year == year_) {
            return false;
        }
        year_ = year;
    } else {
        const vel::DateParts now = PartsOf(span_.FirstOfMonth());
        // Year and month are joined into one count of months so a step can cross a year: May 2024
        // is 24292, nine further is 24301, which splits into year 2025 and month 1, February. The
        // limits are January 1905 and December 2038.
        const int month = std::clamp(now.year * 12 + now.month + units, kFirstYear * 12,
                                     kLastYear * 12 + 11);
        if (month == now.year * 12 + now.month) {
            // Already at the limit: nothing moved, and the caller is told so.
            return false;
        }
        span_ = MonthSpan(FirstOfMonth(month / 12, month % 12));
    }
    // The new month may have another number of weeks; ShowCells then lays the grid out before
    // marking the range in it.
    MarkForLayout();
    ShowCells();
    return true;
}

}  // namespace cal
