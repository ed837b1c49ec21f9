#pragma once

#include <string>

#include <velcore/Geometry.h>
#include <velcore/HostFont.h>

namespace vel {
class HostPictureButton;
class HostPort;
}  // namespace vel

namespace cal {

class MonthSpan;

// What the mini-month window shows, drawn as one piece: the month's title between the
// previous and next buttons in a band along the top, and below it a grid of weekday
// letters over the day numbers of the weeks, with today marked. Cells 0-6 are the
// letters, Sunday first; cell 7 is the span's first date.
class MiniMonthHeader {
public:
    static constexpr int kTitleHeight = 15;
    // The buttons' distance from the window's sides.
    static constexpr int kButtonInset = 4;
    static constexpr int kFirstDateCell = 7;

    MiniMonthHeader(const MonthSpan& span, vel::HostPictureButton& previous,
                    vel::HostPictureButton& next);

    // Places the title band, the buttons and the grid in the window's area.
    void Layout(vel::Rect area);
    vel::Rect Area() const { return area_; }
    vel::Rect TitleBand() const;
    vel::Rect GridArea() const;
    // The box of a cell of the grid; the cell under a point of the grid, or -1.
    vel::Rect CellRect(int index) const;
    int CellAt(vel::Point point) const;
    int CellCount() const;

    // The title style that fits between the buttons: 0 ("December 2026") when the
    // title with the room of " 1900" and 10 pixels more fits, else 1 ("Dec 2026")
    // under the same test, else 2 ("12/2026").
    int TitleStyle() const;
    std::string Title() const;
    // Where today's mark is, -1 when today is not shown.
    int TodayCell() const;

    void Draw(vel::HostPort& port) const;

    static vel::HostFont TitleFont();
    static vel::HostFont NumberFont();

private:
    int Rows() const;
    // The room between the two buttons.
    vel::Rect TitleSlot() const;
    void DrawTitle(vel::HostPort& port) const;
    void DrawWeekdays(vel::HostPort& port) const;
    void DrawDays(vel::HostPort& port) const;

    const MonthSpan& span_;
    vel::HostPictureButton& previous_;
    vel::HostPictureButton& next_;
    vel::Rect area_;
};

}  // namespace cal
