#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "velcore/Export.h"

namespace vel {

class HostTimer;

// The schedule of every host timer and the watch for a change of date. RunDue fires,
// in order of their due times (then of their creation), every timer that is due at
// the current clock, as often as its periods fit (a timer late by three periods
// fires three times, at most kMaxCatchUp times in one call); then, when the local
// date changed since the last run, it tells every window (HostView::DayChanged).
class VEL_EXPORT HostTimers {
public:
    static constexpr int kMaxCatchUp = 1000;

    // Returns the number of timer callbacks run.
    int RunDue();
    // When the next timer falls due (GetMilliseconds scale), or nullopt when none
    // runs; the front end sleeps until then.
    std::optional<uint64_t> NextDue() const;
    size_t Count() const { return timers_.size(); }

private:
    friend class HostTimer;
    friend std::unique_ptr<HostTimer> NewTimer(int32_t, std::function<void(HostTimer&)>);
    void Add(HostTimer& timer);
    void Remove(HostTimer& timer);
    void CheckDate();

    std::vector<HostTimer*> timers_;
    uint64_t nextSerial_ = 1;
    uint32_t lastDate_ = 0;
};

VEL_EXPORT HostTimers& TheTimers();

}  // namespace vel
