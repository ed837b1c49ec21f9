#pragma once

#include <functional>

#include <velcore/HostViewPane.h>
#include <velcore/TimeValue.h>

#include "views/MiniMonthHeader.h"

namespace vel {
class HostPictureButton;
}

namespace cal {

class CalendarDocument;
class CalendarWindow;
class MonthSpan;

// The pane of the mini-month window: it lies over the whole window, draws the month
// through its header object and takes the presses and the drops. A press on a date
// opens that date's day view where the pointer is, a press on the title the month
// view; an item dropped on a date goes there by the rules of a day cell.
class MiniMonthBody : public vel::HostViewPane {
public:
    MiniMonthBody(vel::HostView& view, vel::Rect frame, CalendarDocument& document,
                  const MonthSpan& span);
    ~MiniMonthBody() override;

    const MiniMonthHeader& Header() const { return header_; }
    vel::HostPictureButton& PreviousButton() const { return *previous_; }
    vel::HostPictureButton& NextButton() const { return *next_; }
    // The date of a date cell (7 upward).
    vel::TimeValue DateOfCell(int index) const;

    // A step of the previous (-1) or next (+1) button, with the press's repeat count.
    std::function<void(int direction, int repeatCount)> onStep;

    void Draw(vel::HostPort& port, vel::Rect area) override;
    bool Press(const vel::HostEvent& event) override;
    bool DragOver(const vel::HostEvent& event) override;
    void DragLeave() override;
    bool Drop(const vel::HostEvent& event) override;

protected:
    void FrameChanged(vel::Rect oldFrame) override;

private:
    CalendarWindow* Window() const;

    CalendarDocument& document_;
    const MonthSpan& span_;
    vel::HostPictureButton* previous_ = nullptr;
    vel::HostPictureButton* next_ = nullptr;
    MiniMonthHeader header_;
};

}  // namespace cal
