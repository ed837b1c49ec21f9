#pragma once

#include <velcore/Geometry.h>
#include <velcore/HostLook.h>
#include <velcore/TimeValue.h>

namespace vel {
class HostPort;
class HostViewPane;
}  // namespace vel

namespace cal {

// The small one-month calendars that are not view windows: the Event Window's date
// calendar, the print dialog's range pickers and the mini month of printed pages.
// The base keeps the area, the title band above a grid of rows x columns cells, the
// selection (a first and a last cell, -1 for none) and the cells that may be drawn;
// a subclass decides what a cell shows, what a selection is and how the calendar
// steps. It draws into whatever port is painting (a window's, a page's) and asks its
// surface, when it has one, to paint again what changed.
class MiniCalendar {
public:
    // surface: the pane the calendar lies on (not owned; null on a printed page).
    MiniCalendar(vel::HostViewPane* surface, vel::Rect area, vel::HostLook::Style style);
    virtual ~MiniCalendar();
    MiniCalendar(const MiniCalendar&) = delete;
    MiniCalendar& operator=(const MiniCalendar&) = delete;

    vel::Rect Area() const { return area_; }
    // A new area lays the calendar out again before it next draws.
    void SetArea(vel::Rect area);
    const vel::HostLook::Style& Style() const { return style_; }
    vel::Rect TitleBand() const { return titleBand_; }
    vel::Rect GridRect() const { return grid_; }
    int Rows() const { return rows_; }
    int Columns() const { return columns_; }
    // The box of a cell, counted row by row from the top-left; empty outside the grid.
    vel::Rect CellRect(int index) const;
    int FirstSelected() const { return firstSelected_; }
    int LastSelected() const { return lastSelected_; }
    int FirstVisible() const { return firstVisible_; }
    int LastVisible() const { return lastVisible_; }
    // Whether the grid draws lines between its cells (it does not unless asked).
    void SetGridLines(bool on) { gridLines_ = on; }

    // ---- What subclasses decide, in the order of the renderers' operations ----
    // Rebuilds the grid for the dates shown (SetGrid).
    virtual void Layout() = 0;
    // Paints what of the calendar lies in area: the title when the area meets its
    // band; the grid's background, lines and every visible cell when it meets the grid.
    virtual void Redraw(vel::HostPort& port, vel::Rect area);
    // Marks the selected cells after they have been drawn; nothing by default.
    virtual void DrawSelection(vel::HostPort& port);
    virtual void DrawCell(vel::HostPort& port, int index) = 0;
    virtual void DrawTitle(vel::HostPort& port) = 0;
    // The visible cell at point, or -1.
    virtual int HitTest(vel::Point point) const;
    virtual void SelectCells(int first, int last);
    // Steps the dates shown by units (months, weeks or days); false when it cannot.
    virtual bool Step(int units) = 0;
    // The selection from dates, and the dates of the selection.
    virtual void SetRange(vel::TimeValue from, vel::TimeValue to) = 0;
    virtual void GetRange(vel::TimeValue& from, vel::TimeValue& to) const = 0;
    // Moves the dates to the whole units the calendar selects; unchanged by default.
    virtual void Snap(vel::TimeValue& from, vel::TimeValue& to) const;

protected:
    // The layout's result: where the title and the grid lie, its size, and the cells
    // that are drawn.
    void SetGrid(vel::Rect titleBand, vel::Rect grid, int rows, int columns, int firstVisible,
                 int lastVisible);
    // The layout is made again before the next drawing.
    void MarkForLayout() { needsLayout_ = true; }
    void LayOutIfNeeded();
    // Asks the surface to paint an area again (nothing without a surface).
    void Invalidate(vel::Rect area) const;
    void InvalidateCell(int index) const { Invalidate(CellRect(index)); }
    void DrawGridLines(vel::HostPort& port) const;

private:
    vel::HostViewPane* surface_;
    vel::Rect area_;
    vel::HostLook::Style style_;
    vel::Rect titleBand_;
    vel::Rect grid_;
    int rows_ = 0;
    int columns_ = 0;
    int firstSelected_ = -1;
    int lastSelected_ = -1;
    int firstVisible_ = 0;
    int lastVisible_ = -1;
    bool needsLayout_ = true;
    bool gridLines_ = false;
};

}  // namespace cal
