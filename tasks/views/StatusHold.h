#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include <velcore/HostTimer.h>

namespace tasks {

// The click-and-hold rule of the status column: a press that is let go within
// kHoldMilliseconds is a click, one held longer opens the menu. The time is kept by
// a host timer against the release, so nothing waits while the button is down.
class StatusHold {
public:
    static constexpr int32_t kHoldMilliseconds = 150;

    // A press began: onClick runs at a release within the time, onHold once the time
    // has passed with the button still down. A press already pending is forgotten.
    void Begin(std::function<void()> onClick, std::function<void()> onHold);
    // The button went up; true when it ended a pending press (a click).
    bool Released();
    bool Pending() const { return timer_ != nullptr; }
    void Cancel();

private:
    std::unique_ptr<vel::HostTimer> timer_;
    std::function<void()> onClick_;
    std::function<void()> onHold_;
};

}  // namespace tasks
