/*
 * Turns presses and drags on a small month display into actions on the calendar. Layout, drawing
 * and hit tests are left to the header object, whose cell numbers come back here and are changed
 * into dates. A press then goes to the document or the window, a drop to a temporary day cell, and
 * the two buttons report their steps through onStep. The span is held by reference and belongs to
 * the caller, so it must outlive the pane.
 */
#include "views/MiniMonthBody.h"

#include <velcore/DragAndDrop.h>
#include <velcore/HostPictureButton.h>
#include <velcore/HostResources.h>
#include <velcore/HostShell.h>
#include <velcore/HostView.h>

#include "core/CalendarDocument.h"
#include "core/CalendarIds.h"
#include "views/CalendarWindow.h"
#include "views/DayCell.h"
#include "views/MonthSpan.h"

namespace cal {
namespace {

vel::HostPictureButton& MakeButton(vel::HostViewPane& parent, uint16_t picture) {
    return parent.MakePane<vel::HostPictureButton>(vel::Point{}, vel::TheShell().Module(), picture,
                                                   uint16_t(picture + 1), uint16_t(picture + 2),
                                                   vel::HostPictureButton::Mode::kRepeat);
}

}  // namespace

// The buttons are made before the header because it takes references to both; the member order in
// the class ensures this. Both handlers look up onStep at each press, so it may be set later and
// may be empty.
MiniMonthBody::MiniMonthBody(vel::HostView& view, vel::Rect frame, CalendarDocument& document,
                             const MonthSpan& span)
    : vel::HostViewPane(view, frame),
      document_(document),
      span_(span),
      previous_(&MakeButton(*this, vel::hostres::kEarlierButton)),
      next_(&MakeButton(*this, vel::hostres::kLaterButton)),
      header_(span, *previous_, *next_) {
    previous_->onPress = [this](vel::HostPictureButton& button) {
        if (onStep) {
            onStep(-1, button.RepeatCount());
        }
    };
    next_->onPress = [this](vel::HostPictureButton& button) {
        if (onStep) {
            onStep(1, button.RepeatCount());
        }
    };
    header_.Layout(frame);
}

MiniMonthBody::~MiniMonthBody() = default;

// Null when the view is not a CalendarWindow, so each caller tests the result.
CalendarWindow* MiniMonthBody::Window() const {
    return dynamic_cast<CalendarWindow*>(&View());
}

// Cell 7 gives the first date shown and cell 16 the date nine days on. Lower indexes are letters,
// which callers must filter out first.
vel::TimeValue MiniMonthBody::DateOfCell(int index) const {
    return span_.FirstShown() +
           vel::TimeValue(index - MiniMonthHeader::kFirstDateCell) * vel::kSecondsPerDay;
}

void MiniMonthBody::FrameChanged(vel::Rect /*oldFrame*/) {
    header_.Layout(Frame());
    Invalidate();
}

void MiniMonthBody::Draw(vel::HostPort& port, vel::Rect /*area*/) {
    header_.Draw(port);
}

bool MiniMonthBody::Press(const vel::HostEvent& event) {
    if (header_.TitleBand().Contains(event.where)) {
        document_.ShowMonth(span_.Reference());
        return true;
    }
    const int index = header_.CellAt(event.where);
    // A point outside the cells gives -1, so this one test turns away misses and letters alike.
    if (index < MiniMonthHeader::kFirstDateCell) {
        return true;  // the weekday letters do nothing
    }
    if (CalendarWindow* window = Window()) {
        window->OpenDayView(DateOfCell(index), event.where);
    }
    return true;
}

bool MiniMonthBody::DragOver(const vel::HostEvent& event) {
    CalendarWindow* window = Window();
    const int index = header_.CellAt(event.where);
    if (index < MiniMonthHeader::kFirstDateCell) {
        DragLeave();
        return false;
    }
    if (window != nullptr) {
        window->ShowDropFeedback(header_.CellRect(index));
    }
    return true;
}

void MiniMonthBody::DragLeave() {
    if (CalendarWindow* window = Window()) {
        window->HideDropFeedback();
    }
}

bool MiniMonthBody::Drop(const vel::HostEvent& event) {
    DragLeave();
    const int index = header_.CellAt(event.where);
    if (index < MiniMonthHeader::kFirstDateCell || event.drag == nullptr) {
        return false;
    }
    // The date takes the drop as a day cell of it would: events keep their time of
    // day, a series trades the dragged occurrence for the date, other items become
    // events. The cell is never shown; it goes once it has taken the drop.
    DayCell& cell =
        MakePane<DayCell>(vel::Rect{}, document_, DateOfCell(index), false, false, false);
    cell.SetVisible(false);
    // The result is kept before the pane is removed, as the cell must not be used afterwards.
    const bool taken = cell.Drop(event);
    RemovePane(cell);
    return taken;
}

}  // namespace cal
