#pragma once

#include <velcore/Geometry.h>
#include <velcore/TimeValue.h>

#include "printing/PrintSettings.h"
#include "views/MiniCalendar.h"
#include "views/MonthSpan.h"

namespace cal {

// The print dialog's small calendar, one of three by the format: the day picker
// selects days of a month, the week picker whole weeks Monday to Sunday of a month,
// the month picker months of a year. Each keeps the dates selected (from, to) beside
// the cells that show them, so that a range reaching past the grid keeps its dates.
// The arrows step months (years for the month picker), never past January 1905 or
// December 2038.
class RangePicker : public MiniCalendar {
public:
    // titleBand and grid: the dialog's items 8 and 9; date: what the picker opens on.
    RangePicker(PrintFormat kind, vel::Rect titleBand, vel::Rect grid, vel::TimeValue date);

    PrintFormat Kind() const { return kind_; }
    vel::TimeValue From() const { return from_; }
    vel::TimeValue To() const { return to_; }
    // The first date shown (the day and week pickers) or 1 January of the year.
    vel::TimeValue FirstShown() const;
    // The date of a cell; 0 for the weekday row.
    vel::TimeValue DateOfCell(int index) const;

    void Layout() override;
    void DrawCell(vel::HostPort& port, int index) override;
    void DrawTitle(vel::HostPort& port) override;
    int HitTest(vel::Point point) const override;
    // Cells first..last (in either order) as the picker selects them: snapped to weeks
    // or months, the dates taken from them.
    void SelectCells(int first, int last) override;
    bool Step(int units) override;
    void SetRange(vel::TimeValue from, vel::TimeValue to) override;
    void GetRange(vel::TimeValue& from, vel::TimeValue& to) const override;
    void Snap(vel::TimeValue& from, vel::TimeValue& to) const override;
    // The same for any picker of kind: days, whole weeks Monday to Sunday, or months
    // from their first second to their last.
    static void SnapRange(PrintFormat kind, vel::TimeValue& from, vel::TimeValue& to);
    // Shows one bound alone (the other field holds no date, or they cross).
    void ShowOnly(vel::TimeValue date);

private:
    // The cells of from..to that the grid shows, or none.
    void ShowCells();
    int CellOfDate(vel::TimeValue date) const;

    PrintFormat kind_;
    vel::Rect titleBand_;
    vel::Rect gridArea_;
    MonthSpan span_;
    int year_ = 2026;
    vel::TimeValue from_ = 0;
    vel::TimeValue to_ = 0;
};

}  // namespace cal
