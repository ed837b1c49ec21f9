#pragma once

#include <velcore/Geometry.h>
#include <velcore/TimeValue.h>

#include "views/MiniCalendar.h"
#include "views/MonthSpan.h"

namespace vel {
class HostPrintable;
}

namespace cal {

// The small month in the top-right box of a printed page's header: the month of the
// page's first date under its title, the printed date or week in white on black, the
// days of the neighbouring months grey. It lays itself out in the page's device
// pixels from lengths in points.
class PageMiniMonth : public MiniCalendar {
public:
    // box: in device pixels; printable: the page's, for its points and fonts.
    PageMiniMonth(const vel::HostPrintable& printable, vel::Rect box, vel::TimeValue from,
                  vel::TimeValue to);

    void Layout() override;
    void DrawCell(vel::HostPort& port, int index) override;
    void DrawTitle(vel::HostPort& port) override;
    void DrawSelection(vel::HostPort& port) override;
    bool Step(int /*units*/) override { return false; }
    void SetRange(vel::TimeValue from, vel::TimeValue to) override;
    void GetRange(vel::TimeValue& from, vel::TimeValue& to) const override;

    const MonthSpan& Span() const { return span_; }
    bool Highlighted(int index) const;

private:
    vel::Rect PageCell(int index) const;
    // The numbers' font: as large as the cell lets two-digit days stand apart.
    void SetNumberFont(vel::HostPort& port, vel::Rect cell) const;

    const vel::HostPrintable& printable_;
    MonthSpan span_;
    vel::TimeValue from_;
    vel::TimeValue to_;
};

}  // namespace cal
