/*
 * Makes the four buttons once and moves them whenever the bar's frame or the list's columns
 * change. Presses are passed to the onResort and onPriority callbacks, and one that is not set is
 * skipped. Place reads the list's c3, so the columns must be laid out before it is called; Draw
 * then fits the title between the buttons.
 */
#include "views/ToDoHeader.h"

#include <velcore/HostPictureButton.h>
#include <velcore/HostPort.h>
#include <velcore/HostView.h>
#include <velcore/RectMath.h>

#include "core/ToDoIds.h"
#include "views/ToDoListView.h"

namespace tasks {
namespace {

constexpr int kButtonSize = 25;
constexpr int kGap = 5;
// Indexed by priority value, so the order has to stay 0, 1, 2 as onPriority reports it.
constexpr uint16_t kPriorityPictures[3] = {kHighButton, kMediumButton, kLowButton};

}  // namespace

ToDoHeader::ToDoHeader(vel::HostView& view, const ToDoListView& list)
    : vel::HostHeaderBar(view, kHeight), list_(list) {
    const vel::ResourceModule* module = view.Module();
    // The button takes three consecutive picture ids, starting at kResortButton.
    resort_ = &MakePane<vel::HostPictureButton>(vel::Point{}, module, kResortButton,
                                                uint16_t(kResortButton + 1),
                                                uint16_t(kResortButton + 2));
    resort_->onPress = [this](vel::HostPictureButton&) {
        if (onResort) {
            onResort();
        }
    };
    for (int16_t priority = 0; priority < 3; ++priority) {
        const uint16_t up = kPriorityPictures[priority];
        buttons_[priority] = &MakePane<vel::HostPictureButton>(
            vel::Point{}, module, up, uint16_t(up + 1), kPriorityDisabled);
        // The priority is captured by value, since the loop variable is gone when the button is
        // pressed.
        buttons_[priority]->onPress = [this, priority](vel::HostPictureButton&) {
            if (onPriority) {
                onPriority(priority);
            }
        };
    }
}

void ToDoHeader::FrameChanged(vel::Rect /*oldFrame*/) {
    Place();
}

void ToDoHeader::Place() {
    const vel::Rect frame = Frame();
    // Centres the button in the 35 pixels left of the title: (35 - 25) / 2 = 5 on each side.
    resort_->SetFrame(vel::MakeRect(frame.left + (35 - kButtonSize) / 2, frame.top + 4,
                                    frame.left + (35 - kButtonSize) / 2 + kButtonSize,
                                    frame.top + 4 + kButtonSize));
    // Low ends 5 pixels before the due-date column, the others to its left.
    int right = frame.left + list_.ColumnsAt().c3 - kGap;
    // Works from right to left: with the frame at 0 and c3 at 300, Low spans 270 to 295, Medium
    // 240 to 265 and High 210 to 235.
    for (int i = 2; i >= 0; --i) {
        buttons_[i]->SetFrame(
            vel::MakeRect(right - kButtonSize, frame.top + 4, right, frame.top + 4 + kButtonSize));
        right -= kButtonSize + kGap;
    }
    Invalidate();
}

void ToDoHeader::Draw(vel::HostPort& port, vel::Rect area) {
    vel::HostHeaderBar::Draw(port, area);
    const vel::Rect frame = Frame();
    port.SetFont(TitleFont());
    port.SetForeColour(vel::kBlack);
    // The title ends 5 pixels before the leftmost button, so Place must have run first.
    const int titleRight = buttons_[0]->Frame().left - kGap;
    port.DrawTextIn(vel::MakeRect(frame.left + 35, frame.top + 4 + 4, titleRight, frame.bottom),
                    vel::LoadResString(View().Module(), kStringToDoHeading));
    // Without the due-date column there is no caption or rule to draw.
    if (!list_.ShowsDueDate()) {
        return;
    }
    const int c3 = frame.left + list_.ColumnsAt().c3;
    port.SetFont(vel::TheLook().headerFont);
    port.DrawTextIn(vel::MakeRect(c3 + 5, frame.top + 4, frame.right, frame.bottom),
                    vel::LoadResString(View().Module(), kStringDueDateHeading));
    port.SetForeColour(vel::kGrey);
    port.DrawLine(vel::Point{int16_t(c3), int16_t(frame.top + 6)},
                  vel::Point{int16_t(c3), int16_t(frame.bottom - 1)});
}

}  // namespace tasks
