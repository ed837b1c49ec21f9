#pragma once

#include <memory>
#include <vector>

#include <velcore/HostTimer.h>

namespace cal {

class EventWindow;

// The open Event Windows, with the timer that has each of them apply the field being
// typed every few seconds, so that the time bar and the other fields follow the
// typing. The timer runs from the first window's opening to the last one's closing.
class EventWindowList {
public:
    // The timer's period, in the host timer's milliseconds.
    static constexpr int32_t kPeriod = 3000;

    static void Add(EventWindow& window);
    static void Remove(EventWindow& window);
    static const std::vector<EventWindow*>& Windows();
    static bool TimerRuns();

private:
    static void Tick();

    struct State {
        std::vector<EventWindow*> windows;
        std::unique_ptr<vel::HostTimer> timer;
    };
    static State& Shared();
};

}  // namespace cal
