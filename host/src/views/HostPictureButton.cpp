/*
 * A button drawn from pictures that acts on the press itself, not on the release. Press marks it
 * held, flips a toggle or starts the repeat timer, then runs onPress through Act. PointerMoved
 * tracks whether the pointer is still over the button, which decides both the picture and whether
 * repeats go on. Release ends the hold and the timer.
 */
#include "velcore/HostPictureButton.h"

#include "velcore/Clock.h"
#include "velcore/HostPort.h"
#include "velcore/HostTimer.h"
#include "velcore/RectMath.h"

namespace vel {
namespace {

constexpr int kDefaultSize = 25;

Rect ButtonFrame(Point topLeft, const ResourceModule* module, uint16_t picture) {
    Point size = HostPort::PictureSize(module, picture);
    // Without a usable picture size the button is 25 by 25 pixels.
    if (size.x == 0 || size.y == 0) {
        size = Point{kDefaultSize, kDefaultSize};
    }
    return MakeRect(topLeft.x, topLeft.y, topLeft.x + size.x, topLeft.y + size.y);
}

}  // namespace

HostPictureButton::HostPictureButton(HostView& view, Point topLeft, const ResourceModule* module,
                                     uint16_t upPicture, uint16_t downPicture,
                                     uint16_t disabledPicture, Mode mode)
    : HostViewPane(view, ButtonFrame(topLeft, module, upPicture)),
      module_(module),
      up_(upPicture),
      down_(downPicture),
      disabled_(disabledPicture),
      mode_(mode) {}

HostPictureButton::~HostPictureButton() = default;

void HostPictureButton::SetOn(bool on) {
    if (on != on_) {
        on_ = on;
        Invalidate();
    }
}

bool HostPictureButton::Press(const HostEvent& /*event*/) {
    held_ = inside_ = true;
    repeatCount_ = 1;
    Invalidate();
    if (mode_ == Mode::kToggle) {
        // Flipped before Act, so the handler reads the new state. SetOn changes the state without
        // calling the handler.
        on_ = !on_;
    }
    if (mode_ == Mode::kRepeat) {
        pressedAt_ = GetMilliseconds();
        repeat_ = NewTimer(kRepeatPeriod, [this](HostTimer& timer) {
            // The tick's own time, so that a late run counts the ticks it missed.
            const uint64_t tick = timer.DueAt() - uint64_t(timer.Period());
            // Ticks during the initial delay or with the pointer outside are dropped, not saved
            // up; repeating resumes when the pointer returns.
            if (!held_ || !inside_ || tick < pressedAt_ + uint64_t(kRepeatDelay)) {
                return;
            }
            ++repeatCount_;
            Act();
        });
    }
    Act();
    return true;
}

bool HostPictureButton::Release(const HostEvent& /*event*/) {
    held_ = false;
    StopRepeat();
    Invalidate();
    return true;
}

bool HostPictureButton::PointerMoved(const HostEvent& event) {
    if (!held_) {
        return false;
    }
    const bool inside = Frame().Contains(event.where);
    if (inside != inside_) {
        inside_ = inside;
        Invalidate();
    }
    return true;
}

void HostPictureButton::Draw(HostPort& port, Rect /*area*/) {
    uint16_t picture = up_;
    if (!IsEnabled()) {
        // Being disabled outranks the held and switched-on states.
        picture = disabled_;
    } else if ((held_ && inside_) || (mode_ == Mode::kToggle && on_)) {
        picture = down_;
    }
    port.DrawPicture(module_, picture, Point{Frame().left, Frame().top});
}

void HostPictureButton::Act() {
    if (onPress) {
        // The copy keeps the function alive if the handler replaces onPress while it runs.
        std::function<void(HostPictureButton&)> action = onPress;
        action(*this);
    }
}

void HostPictureButton::StopRepeat() {
    repeat_.reset();
}

}  // namespace vel
