#pragma once

#include <cstdint>

#include "velcore/Export.h"
#include "velcore/TimeValue.h"

namespace vel {

// The current local time. Nothing in the host or the plug-ins reads the system
// clock any other way.
VEL_EXPORT TimeValue GetNowSeconds();
// A millisecond count for measuring short intervals (held buttons, double presses).
VEL_EXPORT uint64_t GetMilliseconds();

// The one conversion between the system's time and local wall-clock time, through
// the system's time zone (TZ).
VEL_EXPORT TimeValue LocalTimeFromUnix(int64_t unixSeconds);
VEL_EXPORT int64_t UnixFromLocalTime(TimeValue t);

// The clock is the system's until a test (or a scripted run) pins it. A pinned
// clock stands still until advanced; GetMilliseconds follows it.
VEL_EXPORT void PinClock(TimeValue now);
VEL_EXPORT void AdvanceClock(int64_t seconds);
VEL_EXPORT void UseSystemClock();
VEL_EXPORT bool ClockIsPinned();
// Sets the time zone (a TZ value such as "America/New_York" or "UTC0").
VEL_EXPORT void SetTimeZone(const char* tz);

}  // namespace vel
