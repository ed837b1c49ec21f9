#include "views/StatusHold.h"

#include <utility>

namespace tasks {

void StatusHold::Begin(std::function<void()> onClick, std::function<void()> onHold) {
    onClick_ = std::move(onClick);
    onHold_ = std::move(onHold);
    timer_ = vel::NewTimer(kHoldMilliseconds, [this](vel::HostTimer&) {
        // Still down when the time is up: the menu, which is tracked while it is.
        std::function<void()> hold = std::move(onHold_);
        Cancel();
        if (hold) {
            hold();
        }
    });
}

bool StatusHold::Released() {
    if (!Pending()) {
        return false;
    }
    std::function<void()> click = std::move(onClick_);
    Cancel();
    if (click) {
        click();
    }
    return true;
}

void StatusHold::Cancel() {
    timer_.reset();
    onClick_ = nullptr;
    onHold_ = nullptr;
}

}  // namespace tasks
