/*
 * Keeps the list of live timers, runs the ones that are due and then checks whether the day has
 * changed. The list holds plain pointers and owns nothing, so a timer must be removed before it is
 * destroyed. RunDue takes one timer per round, moves its due time on and only then calls it.
 */
#include "velcore/runtime/HostTimers.h"

#include <algorithm>

#include "velcore/Clock.h"
#include "velcore/DateParts.h"
#include "velcore/HostDesktop.h"
#include "velcore/HostTimer.h"
#include "velcore/TimeConstants.h"
#include "velcore/runtime/HostServices.h"

namespace vel {
namespace {

uint32_t Today() {
    const TimeValue now = GetNowSeconds();
    // Drops the seconds since midnight, so the value stays the same all day.
    return now - now % kSecondsPerDay;
}

}  // namespace

HostTimers& TheTimers() {
    return HostServices::Current().Timers();
}

void HostTimers::Add(HostTimer& timer) {
    // Serials rise in the order of adding and decide between timers due at the same moment.
    timer.serial_ = nextSerial_++;
    timers_.push_back(&timer);
}

void HostTimers::Remove(HostTimer& timer) {
    std::erase(timers_, &timer);
}

int HostTimers::RunDue() {
    const uint64_t now = GetMilliseconds();
    int run = 0;
    // One tick at a time, the earliest first, so that timers interleave as their
    // periods say; a callback may add or destroy timers (itself included).
    for (int guard = 0; guard < kMaxCatchUp * 16; ++guard) {
        // The search starts afresh each round, because the last callback may have changed the
        // list.
        HostTimer* next = nullptr;
        for (HostTimer* timer : timers_) {
            if (timer->dueAt_ > now) {
                continue;
            }
            if (next == nullptr || timer->dueAt_ < next->dueAt_ ||
                (timer->dueAt_ == next->dueAt_ && timer->serial_ < next->serial_)) {
                next = timer;
            }
        }
        if (next == nullptr) {
            break;
        }
        // Whole periods missed beyond the tick now due. With a period of 100, due at 1000 and now
        // 1250, this is 2; if that is below the limit, the timer ticks for 1000, 1100 and 1200 and
        // is next due at 1300.
        const uint64_t behind = (now - next->dueAt_) / uint64_t(next->period_);
        if (behind >= uint64_t(kMaxCatchUp)) {
            // Far behind (a suspended machine): go on from now instead of firing on.
            next->dueAt_ = now + uint64_t(next->period_);
        } else {
            next->dueAt_ += uint64_t(next->period_);
        }
        // The timer is brought up to date before the call, since it may no longer exist
        // afterwards.
        ++next->ticks_;
        ++run;
        // A copy, so that a callback destroying its own timer doesn't destroy the function being
        // run.
        HostTimer::Callback callback = next->callback_;
        callback(*next);
    }
    CheckDate();
    return run;
}

std::optional<uint64_t> HostTimers::NextDue() const {
    std::optional<uint64_t> next;
    for (const HostTimer* timer : timers_) {
        if (!next || timer->dueAt_ < *next) {
            next = timer->dueAt_;
        }
    }
    return next;
}

void HostTimers::CheckDate() {
    const uint32_t today = Today();
    // The first check only notes the date; there is no earlier day to compare it with.
    if (lastDate_ == 0) {
        lastDate_ = today;
        return;
    }
    if (today == lastDate_) {
        return;
    }
    // Stored before the desktop is told, so a check made during that call finds nothing new.
    lastDate_ = today;
    TheDesktop().TellDayChanged();
}

}  // namespace vel
