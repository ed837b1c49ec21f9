#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "velcore/Export.h"

namespace vel {

// A periodic callback on the host's clock (GetMilliseconds). The front end's event
// loop runs the timers that fell due (HostTimers::RunDue); tests advance the pinned
// clock and run them. Destroying the timer stops it, also from inside its callback.
class VEL_EXPORT HostTimer {
public:
    using Callback = std::function<void(HostTimer&)>;

    ~HostTimer();
    HostTimer(const HostTimer&) = delete;
    HostTimer& operator=(const HostTimer&) = delete;

    int32_t Period() const { return period_; }
    // The number of times it fired.
    uint64_t Ticks() const { return ticks_; }
    // When it fires next, on the GetMilliseconds scale.
    uint64_t DueAt() const { return dueAt_; }
    // Starts counting the period again from now.
    void Restart();

private:
    friend class HostTimers;
    friend std::unique_ptr<HostTimer> NewTimer(int32_t, Callback);
    HostTimer(int32_t period, Callback callback);

    int32_t period_;
    Callback callback_;
    uint64_t dueAt_ = 0;
    uint64_t ticks_ = 0;
    uint64_t serial_ = 0;
};

// A timer firing every period milliseconds (at least 1), first one period from now.
VEL_EXPORT std::unique_ptr<HostTimer> NewTimer(int32_t period, HostTimer::Callback callback);

}  // namespace vel
