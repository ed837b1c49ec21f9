#pragma once

#include <functional>

#include <velcore/HostViewPane.h>
#include <velcore/TimeValue.h>

#include "views/SingleDateCalendar.h"

namespace vel {
class HostPictureButton;
}

namespace cal {

// The Event Window's month calendar as a pane: the single-date calendar with the
// host's small arrow buttons (12000, 12100) in the corners of its title band. A press
// on a date follows the pointer over the dates until it is let go; the date under it
// then is the one picked.
class DatePicker : public vel::HostViewPane {
public:
    DatePicker(vel::HostView& view, vel::Rect frame, vel::TimeValue date);
    ~DatePicker() override;

    SingleDateCalendar& Calendar() { return calendar_; }
    const SingleDateCalendar& Calendar() const { return calendar_; }
    vel::HostPictureButton& EarlierButton() const { return *earlier_; }
    vel::HostPictureButton& LaterButton() const { return *later_; }

    // Shows the month of date with date marked (the window's date changed).
    void SetDate(vel::TimeValue date);

    // A date was picked with the pointer.
    std::function<void(vel::TimeValue date)> onPick;

    void Draw(vel::HostPort& port, vel::Rect area) override;
    bool Press(const vel::HostEvent& event) override;
    bool PointerMoved(const vel::HostEvent& event) override;
    bool Release(const vel::HostEvent& event) override;

protected:
    void FrameChanged(vel::Rect oldFrame) override;

private:
    void PlaceButtons();

    SingleDateCalendar calendar_;
    vel::HostPictureButton* earlier_ = nullptr;
    vel::HostPictureButton* later_ = nullptr;
    bool tracking_ = false;
};

}  // namespace cal
