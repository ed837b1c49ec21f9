#pragma once

#include <string>

#include <velcore/Colour.h>
#include <velcore/HostFont.h>
#include <velcore/TimeValue.h>

#include "views/MiniCalendar.h"
#include "views/MonthSpan.h"

namespace cal {

// The Event Window's date calendar: one month as weekday letters over its weeks,
// with the event's date marked (on its cell and on its weekday's letter) while it
// lies in the month shown. Cells 0-6 are the letters, Sunday first; cell 7 is the
// span's first date (a Sunday, perhaps of the month before), and so on.
class SingleDateCalendar : public MiniCalendar {
public:
    // The title band lies this far below the area's top, and this far in at the sides
    // (where the step buttons go).
    static constexpr int kTitleTop = 8;
    static constexpr int kTitleBottom = 25;
    static constexpr int kTitleInset = 12;
    static constexpr int kFirstDateCell = 7;

    SingleDateCalendar(vel::HostViewPane* surface, vel::Rect area, vel::TimeValue date);

    const MonthSpan& Span() const { return span_; }
    // The date of the selected cell, and its weekday; kept when the month shown moves on.
    vel::TimeValue SelectedDate() const { return selectedDate_; }
    int SelectedWeekday() const { return selectedWeekday_; }
    // The month of date, with date selected.
    void SetDate(vel::TimeValue date);
    // After the month shown changed: the mark goes when the selected date is not in it.
    void Refresh();
    // The date of the selected cell.
    vel::TimeValue GetDate() const;
    // Cell index (7 upward) becomes the selection.
    void SelectCell(int index);
    // While the pointer moves over the grid the date cell under it is the selection;
    // true when the selection moved.
    bool Track(vel::Point point);
    // The date of a date cell.
    vel::TimeValue DateOfCell(int index) const;

    // ---- MiniCalendar ----
    void Layout() override;
    void DrawSelection(vel::HostPort& port) override;
    void DrawCell(vel::HostPort& port, int index) override;
    void DrawTitle(vel::HostPort& port) override;
    // Months.
    bool Step(int months) override;
    void SetRange(vel::TimeValue from, vel::TimeValue to) override;
    void GetRange(vel::TimeValue& from, vel::TimeValue& to) const override;

    // The fonts: the title's (bold) and the numbers' and letters'.
    static vel::HostFont TitleFont();
    static vel::HostFont NumberFont();
    // The numbers' font as drawn: NumberFont, or smaller where the cells are too
    // narrow for a two-digit day with kNumberRoom pixels beside it (never below
    // kSmallestNumberSize points).
    vel::HostFont FittedNumberFont() const;
    static constexpr int kNumberRoom = 4;
    static constexpr int kSmallestNumberSize = 6;

private:
    bool ShowsSelection() const;
    // A weekday's letter or a date's day of the month, centred in its cell.
    std::string CellText(int index) const;
    void DrawCellText(vel::HostPort& port, int index, vel::Colour colour) const;
    // The cells a mark covers: the date's and its weekday letter's.
    void InvalidateMark() const;

    MonthSpan span_;
    vel::TimeValue selectedDate_ = 0;
    int selectedWeekday_ = 0;
};

}  // namespace cal
