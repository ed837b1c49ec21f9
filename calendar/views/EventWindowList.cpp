/*
 * Keeps one process-wide list of raw window pointers and ties the shared timer's life to it. The
 * list owns no window, so each must be removed before it is destroyed.
 */
#include "views/EventWindowList.h"

#include <algorithm>

#include "views/EventWindow.h"

namespace cal {

EventWindowList::State& EventWindowList::Shared() {
    static State state;
    return state;
}

void EventWindowList::Add(EventWindow& window) {
    State& state = Shared();
    state.windows.push_back(&window);
    // A later window joins the period already running, so its first tick can come sooner than 3000
    // ms.
    if (!state.timer) {
        state.timer = vel::NewTimer(kPeriod, [](vel::HostTimer&) { Tick(); });
    }
}

void EventWindowList::Remove(EventWindow& window) {
    State& state = Shared();
    std::erase(state.windows, &window);
    if (state.windows.empty()) {
        state.timer.reset();
    }
}

const std::vector<EventWindow*>& EventWindowList::Windows() {
    return Shared().windows;
}

bool EventWindowList::TimerRuns() {
    return Shared().timer != nullptr;
}

void EventWindowList::Tick() {
    // A window may go while the others apply their fields; each is looked up again.
    const std::vector<EventWindow*> open = Shared().windows;
    // The copy keeps this loop valid when ApplyTyping changes the list; a window added meanwhile
    // waits for the next tick.
    for (EventWindow* window : open) {
        const auto& now = Shared().windows;
        if (std::find(now.begin(), now.end(), window) != now.end()) {
            window->ApplyTyping();
        }
    }
}

}  // namespace cal
