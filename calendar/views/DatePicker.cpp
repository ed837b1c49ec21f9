/*
 * Joins a single-date calendar and two arrow buttons in one pane and turns a pointer drag over the
 * dates into one pick. A press on a date cell starts tracking, moves pass their point on to the
 * calendar, and the release reads the calendar's date and hands it to onPick. The arrows step the
 * calendar, and SetDate sets it, without calling onPick.
 */
#include "views/DatePicker.h"

#include <velcore/HostLook.h>
#include <velcore/HostPictureButton.h>
#include <velcore/HostPort.h>
#include <velcore/HostResources.h>
#include <velcore/HostShell.h>
#include <velcore/RectMath.h>

namespace cal {

DatePicker::DatePicker(vel::HostView& view, vel::Rect frame, vel::TimeValue date)
    : vel::HostViewPane(view, frame), calendar_(this, frame, date) {
    const vel::ResourceModule* host = vel::TheShell().Module();
    using Mode = vel::HostPictureButton::Mode;
    // A button takes three picture ids in a row: from 12000 it also uses 12001 and 12002.
    auto make = [&](uint16_t picture) {
        return &MakePane<vel::HostPictureButton>(vel::Point{}, host, picture, uint16_t(picture + 1),
                                                 uint16_t(picture + 2), Mode::kRepeat);
    };
    earlier_ = make(vel::hostres::kEarlierButton);
    later_ = make(vel::hostres::kLaterButton);
    earlier_->onPress = [this](vel::HostPictureButton&) { calendar_.Step(-1); };
    later_->onPress = [this](vel::HostPictureButton&) { calendar_.Step(1); };
    PlaceButtons();
}

DatePicker::~DatePicker() = default;

void DatePicker::SetDate(vel::TimeValue date) {
    calendar_.SetDate(date);
}

void DatePicker::FrameChanged(vel::Rect /*oldFrame*/) {
    calendar_.SetArea(Frame());
    PlaceButtons();
}

void DatePicker::PlaceButtons() {
    // Each button sits in the margin beside the title band, centred on it.
    const vel::Rect area = Frame();
    const int bandTop = area.top + SingleDateCalendar::kTitleTop;
    const int bandHeight = SingleDateCalendar::kTitleBottom - SingleDateCalendar::kTitleTop;
    auto place = [&](vel::HostPictureButton* button, int left) {
        const int width = button->Frame().Width();
        const int height = button->Frame().Height();
        // A button 16 high in a band 20 high starts 2 below the band's top.
        const int top = bandTop + (bandHeight - height) / 2;
        button->SetFrame(vel::MakeRect(left, top, left + width, top + height));
    };
    place(earlier_, area.left + 1);
    place(later_, area.right - 1 - later_->Frame().Width());
}

void DatePicker::Draw(vel::HostPort& port, vel::Rect area) {
    const vel::Rect frame = Frame();
    port.FillRect(frame, calendar_.Style().back);
    calendar_.Redraw(port, area);
    port.SetPen(vel::HostPort::PenStyle::kSolid, 1);
    port.SetForeColour(vel::TheLook().gridLineColour);
    port.FrameRect(frame);
}

bool DatePicker::Press(const vel::HostEvent& event) {
    // Hits below kFirstDateCell are not dates: the press is still taken, but the moves and the
    // release after it pick nothing.
    tracking_ = calendar_.HitTest(event.where) >= SingleDateCalendar::kFirstDateCell;
    if (tracking_) {
        calendar_.Track(event.where);
    }
    return true;
}

bool DatePicker::PointerMoved(const vel::HostEvent& event) {
    if (tracking_) {
        calendar_.Track(event.where);
    }
    return true;
}

bool DatePicker::Release(const vel::HostEvent& event) {
    if (!tracking_) {
        return true;
    }
    // Tracking ends before onPick runs, so the callback finds the drag over; the last Track
    // settles the date at the release point first.
    tracking_ = false;
    calendar_.Track(event.where);
    if (onPick) {
        onPick(calendar_.GetDate());
    }
    return true;
}

}  // namespace cal
