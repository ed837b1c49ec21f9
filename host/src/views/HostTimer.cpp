/*
 * Creates timers that are on the shared list for as long as they live, and asks the front end to
 * run when one falls due.
 */
#include "velcore/HostTimer.h"

#include <algorithm>

#include "velcore/Clock.h"
#include "velcore/FrontEnd.h"
#include "velcore/runtime/HostTimers.h"

namespace vel {

// HostTimers divides by the period, so anything below 1 is raised to 1.
HostTimer::HostTimer(int32_t period, Callback callback)
    : period_(std::max<int32_t>(period, 1)), callback_(std::move(callback)) {}

HostTimer::~HostTimer() {
    TheTimers().Remove(*this);
}

void HostTimer::Restart() {
    dueAt_ = GetMilliseconds() + uint64_t(period_);
    TheFrontEnd().RequestRun(dueAt_);
}

std::unique_ptr<HostTimer> NewTimer(int32_t period, HostTimer::Callback callback) {
    std::unique_ptr<HostTimer> timer(new HostTimer(period, std::move(callback)));
    TheTimers().Add(*timer);
    timer->Restart();
    return timer;
}

}  // namespace vel
