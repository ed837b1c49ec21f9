/*
 * Shows one month as a small calendar with one marked date. span_ says which dates the cells stand
 * for, while selectedDate_ is kept apart from it, so stepping to another month can drop the mark
 * without forgetting the date. SetDate and Step replace the span, mark the layout as out of date
 * and end in Refresh, which places the mark again, lays out and redraws. Track stays in the month
 * shown and goes through SelectCell, which redraws just the cells marked before and after.
 */
#include "views/SingleDateCalendar.h"

#include <algorithm>
#include <string>

#include <velcore/DateParts.h>
#include <velcore/DateText.h>
#include <velcore/HostPort.h>
#include <velcore/RectMath.h>

#include "views/ViewText.h"

namespace cal {
namespace {

// Serves both as the number of columns and as the offset from a date's index in the span to its
// cell.
constexpr int kLetters = SingleDateCalendar::kFirstDateCell;
constexpr int kTitleStyle = 1;  // "Dec 2026"

}  // namespace

SingleDateCalendar::SingleDateCalendar(vel::HostViewPane* surface, vel::Rect area,
                                       vel::TimeValue date)
    : MiniCalendar(surface, area, vel::TheLook().entryStyle) {
    SetDate(date);
}

vel::HostFont SingleDateCalendar::TitleFont() {
    return vel::TheLook().headerFont.WithStyle(vel::HostFont::kBold);
}

vel::HostFont SingleDateCalendar::NumberFont() {
    // A point smaller than the lines of the views: six weeks fit beside the fields.
    const vel::HostFont& font = vel::TheLook().entryFont;
    return font.WithSize(int16_t(std::max(6, font.size - 1)));
}

vel::HostFont SingleDateCalendar::FittedNumberFont() const {
    const int width = CellRect(kLetters).Width();
    vel::HostFont font = NumberFont();
    // Goes down a point at a time until a two-digit day fits with its room, or the smallest size
    // is reached, even if the text is still too wide there.
    while (font.size > kSmallestNumberSize && vel::TextWidth(font, "30") + kNumberRoom > width) {
        font = font.WithSize(int16_t(font.size - 1));
    }
    return font;
}

void SingleDateCalendar::Layout() {
    const vel::Rect area = Area();
    const vel::Rect title = vel::MakeRect(area.left + kTitleInset, area.top + kTitleTop,
                                          area.right - kTitleInset, area.top + kTitleBottom);
    vel::Rect grid = vel::InsetRect(area, 2, 2);
    // In a very short area the grid becomes empty instead of having its top below its bottom.
    grid.top = int16_t(std::min<int>(grid.bottom, title.bottom + 2));
    // One row more than the weeks, for the letters: 5 weeks give 6 rows and cells 0 to 41.
    const int rows = span_.Weeks() + 1;
    SetGrid(title, grid, rows, kLetters, 0, rows * kLetters - 1);
}

vel::TimeValue SingleDateCalendar::DateOfCell(int index) const {
    return span_.FirstShown() + vel::TimeValue(index - kLetters) * vel::kSecondsPerDay;
}

void SingleDateCalendar::SetDate(vel::TimeValue date) {
    // Must run while span_ still matches the cells on screen, so that the old mark's cells are the
    // ones redrawn.
    InvalidateMark();
    span_ = MonthSpan(date);
    MarkForLayout();
    // In a month that begins on a Wednesday, the first is 3 days after the first date shown, so
    // its cell is 3 + 7 = 10.
    SelectCell(int((vel::Midnight(date) - span_.FirstShown()) / vel::kSecondsPerDay) + kLetters);
    Refresh();
}

void SingleDateCalendar::SelectCell(int index) {
    // Invalidated once for the old mark and again below for the new one, since each call goes by
    // the selection of that moment.
    InvalidateMark();
    SelectCells(index, index);
    selectedDate_ = DateOfCell(index);
    // Sunday is 0, so the weekday is also the index of its letter's cell.
    selectedWeekday_ = vel::WeekdayOf(selectedDate_);
    InvalidateMark();
}

bool SingleDateCalendar::ShowsSelection() const {
    // The index alone is not enough: after a step it still belongs to the previous month until
    // Refresh runs, so the date is checked against the span too.
    return FirstSelected() >= kLetters && span_.Contains(selectedDate_);
}

void SingleDateCalendar::Refresh() {
    // A date can stay visible in a neighbouring month's weeks. With 30 April selected and a May
    // that begins on a Friday, the span starts on 26 April, so the date is at index 4 and the mark
    // moves to cell 11.
    if (!span_.Contains(selectedDate_)) {
        SelectCells(-1, -1);
    } else {
        SelectCell(int(span_.IndexOf(selectedDate_)) + kLetters);
    }
    LayOutIfNeeded();
    Invalidate(Area());
}

vel::TimeValue SingleDateCalendar::GetDate() const {
    return DateOfCell(FirstSelected());
}

bool SingleDateCalendar::Track(vel::Point point) {
    const int index = HitTest(point);
    // The letters cannot be selected, and staying on the same cell causes no redraw. A date of a
    // neighbouring month can be picked; the month shown does not change.
    if (index < kLetters || index == FirstSelected()) {
        return false;
    }
    SelectCell(index);
    return true;
}

bool SingleDateCalendar::Step(int months) {
    if (!span_.Step(months)) {
        return false;
    }
    // The next month may have a different number of weeks, and so of rows.
    MarkForLayout();
    Refresh();
    return true;
}

void SingleDateCalendar::SetRange(vel::TimeValue from, vel::TimeValue /*to*/) {
    SetDate(from);
}

void SingleDateCalendar::GetRange(vel::TimeValue& from, vel::TimeValue& to) const {
    from = to = GetDate();
}

void SingleDateCalendar::InvalidateMark() const {
    if (!ShowsSelection()) {
        return;
    }
    InvalidateCell(FirstSelected());
    InvalidateCell(selectedWeekday_);
}

void SingleDateCalendar::DrawTitle(vel::HostPort& port) {
    const vel::Rect band = TitleBand();
    port.FillRect(band, Style().back);
    port.SetFont(TitleFont());
    port.SetForeColour(Style().text);
    const int top = band.top + (band.Height() - port.FontHeight()) / 2;
    port.DrawTextIn(vel::MakeRect(band.left, top, band.right, band.bottom),
                    ViewText::MonthTitle(span_.Reference(), kTitleStyle),
                    vel::HostPort::Align::kCentre);
}

std::string SingleDateCalendar::CellText(int index) const {
    if (index < kLetters) {
        return vel::WeekdayName(index, vel::NameForm::kLetter);
    }
    vel::DateParts parts;
    vel::SecondsToDateParts(DateOfCell(index), parts);
    return std::to_string(parts.day);
}

void SingleDateCalendar::DrawCellText(vel::HostPort& port, int index, vel::Colour colour) const {
    const vel::Rect cell = CellRect(index);
    port.SetFont(FittedNumberFont());
    port.SetForeColour(colour);
    const int top = cell.top + (cell.Height() - port.FontHeight()) / 2;
    port.DrawTextIn(vel::MakeRect(cell.left, top, cell.right, cell.bottom), CellText(index),
                    vel::HostPort::Align::kCentre);
}

void SingleDateCalendar::DrawCell(vel::HostPort& port, int index) {
    // The letters are tested first because DateOfCell has meaning only from cell 7 on.
    const bool otherMonth = index >= kLetters && !span_.InMonth(DateOfCell(index));
    DrawCellText(port, index, otherMonth ? vel::TheLook().otherNumberColour : Style().text);
}

void SingleDateCalendar::DrawSelection(vel::HostPort& port) {
    if (!ShowsSelection()) {
        return;
    }
    // The mark: the date's cell and its weekday's letter, drawn the other way round.
    for (const int index : {FirstSelected(), selectedWeekday_}) {
        // The fill covers the text already in the cell, so the text is drawn again after it.
        port.FillRect(vel::InsetRect(CellRect(index), 1, 0), vel::TheLook().selectionColour);
        DrawCellText(port, index, Style().back);
    }
}

}  // namespace cal
