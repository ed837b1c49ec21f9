#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "notifier/core/AlarmEntry.h"

namespace vel::notify {

// How a ringing alarm reaches the user: a window, a desktop notification, a sound,
// whatever the machine has. The notifier says when to ring and when to stop; the
// user's answer comes back through Notifier::Choose.
class Ringer {
public:
    virtual ~Ringer() = default;
    // Rings the alarm under the number ring. Returns what reached the user, for the
    // log ("window, desktop notification, no sound").
    virtual std::string Ring(uint32_t ring, const AlarmEntry& alarm) = 0;
    // The alarm is answered or withdrawn: its window goes, or its line in the list of
    // missed alarms.
    virtual void Silence(uint32_t ring) = 0;
    // Lists together, in one window and one notification, the alarms that came due
    // while nobody watched (the notifier was down, or the clock jumped forward as the
    // machine slept), each under its number, in the order they were due; now is when
    // they were found. They are not rung; the answers Dismiss and Edit come back
    // through Notifier::Choose. Returns what reached the user, for the log.
    virtual std::string ListMissed(const std::map<uint32_t, AlarmEntry>& missed, TimeValue now) = 0;
};

}  // namespace vel::notify
