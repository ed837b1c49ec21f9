#pragma once

#include <cstdint>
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
    // The alarm is answered or withdrawn: its window goes.
    virtual void Silence(uint32_t ring) = 0;
};

}  // namespace vel::notify
