/*
 * Holds the geometry and selected range of a small calendar and fixes the order in which it is
 * painted, while subclasses supply the contents. Redraw first runs a pending Layout, whose result
 * arrives through SetGrid, and then draws from those stored numbers. CellRect and HitTest read the
 * same numbers but do not trigger a layout, so after SetArea they answer for the previous grid
 * until the layout has run again.
 */
#include "views/MiniCalendar.h"

#include <velcore/HostPort.h>
#include <velcore/HostViewPane.h>
#include <velcore/RectMath.h>

namespace cal {

MiniCalendar::MiniCalendar(vel::HostViewPane* surface, vel::Rect area, vel::HostLook::Style style)
    : surface_(surface), area_(area), style_(style) {}

MiniCalendar::~MiniCalendar() = default;

void MiniCalendar::SetArea(vel::Rect area) {
    if (area == area_) {
        return;
    }
    // The old area is invalidated before it is overwritten, so the place the calendar leaves is
    // painted again too.
    Invalidate(area_);
    area_ = area;
    MarkForLayout();
    Invalidate(area_);
}

vel::Rect MiniCalendar::CellRect(int index) const {
    if (index < 0 || rows_ <= 0 || columns_ <= 0 || index >= rows_ * columns_) {
        return vel::Rect{};
    }
    // Division gives the row and the remainder the column: with 7 columns, index 17 is row 2,
    // column 3, both counted from 0.
    return vel::TheLook().Grid(grid_, rows_, columns_, index / columns_, index % columns_).outer;
}

void MiniCalendar::SetGrid(vel::Rect titleBand, vel::Rect grid, int rows, int columns,
                           int firstVisible, int lastVisible) {
    titleBand_ = titleBand;
    grid_ = grid;
    rows_ = rows;
    columns_ = columns;
    firstVisible_ = firstVisible;
    lastVisible_ = lastVisible;
    needsLayout_ = false;
}

void MiniCalendar::LayOutIfNeeded() {
    if (needsLayout_) {
        Layout();
        needsLayout_ = false;
    }
}

void MiniCalendar::Redraw(vel::HostPort& port, vel::Rect area) {
    LayOutIfNeeded();
    if (vel::RectsOverlap(area, titleBand_)) {
        DrawTitle(port);
    }
    if (!vel::RectsOverlap(area, grid_)) {
        return;
    }
    // This wipes the whole grid even when area touches only part of it, so every visible cell has
    // to be drawn again below.
    port.FillRect(grid_, style_.back);
    if (gridLines_) {
        DrawGridLines(port);
    }
    for (int index = firstVisible_; index <= lastVisible_; ++index) {
        DrawCell(port, index);
    }
    DrawSelection(port);
}

void MiniCalendar::DrawSelection(vel::HostPort& /*port*/) {}

void MiniCalendar::DrawGridLines(vel::HostPort& port) const {
    port.SetPen(vel::HostPort::PenStyle::kSolid, 1);
    port.SetForeColour(vel::TheLook().gridLineColour);
    // Starting at 1 draws only the inner lines: 6 rows get 5 lines, and no outer border is drawn.
    for (int row = 1; row < rows_; ++row) {
        const int y = CellRect(row * columns_).top;
        port.DrawLine(vel::Point{grid_.left, int16_t(y)},
                      vel::Point{int16_t(grid_.right - 1), int16_t(y)});
    }
    for (int column = 1; column < columns_; ++column) {
        const int x = CellRect(column).left;
        port.DrawLine(vel::Point{int16_t(x), grid_.top},
                      vel::Point{int16_t(x), int16_t(grid_.bottom - 1)});
    }
}

int MiniCalendar::HitTest(vel::Point point) const {
    if (!grid_.Contains(point)) {
        return -1;
    }
    // A point in the grid but on a cell outside the visible range gives -1.
    for (int index = firstVisible_; index <= lastVisible_; ++index) {
        if (CellRect(index).Contains(point)) {
            return index;
        }
    }
    return -1;
}

// Only stores the range, without checking its order or bounds and without asking for a repaint.
void MiniCalendar::SelectCells(int first, int last) {
    firstSelected_ = first;
    lastSelected_ = last;
}

void MiniCalendar::Snap(vel::TimeValue& /*from*/, vel::TimeValue& /*to*/) const {}

void MiniCalendar::Invalidate(vel::Rect area) const {
    if (surface_ != nullptr && !vel::IsEmptyArea(area)) {
        surface_->Invalidate(area);
    }
}

}  // namespace cal
