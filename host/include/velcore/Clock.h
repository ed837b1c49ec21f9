#pragma once

#include <cstdint>
#include <string>

#include "velcore/Export.h"
#include "velcore/TimeValue.h"

namespace vel {

// The current local time. Nothing in the host or the plug-ins reads the system
// clock any other way.
VEL_EXPORT TimeValue GetNowSeconds();
// A millisecond count for measuring short intervals (held buttons, double presses).
VEL_EXPORT uint64_t GetMilliseconds();
// The millisecond count at which the clock will show local time t (the count now for
// a time that has passed). It runs in real time, so that on the day the clocks
// change the next midnight is 23 or 25 hours after the last.
VEL_EXPORT uint64_t MillisecondsAt(TimeValue local);

// The one conversion between the system's time and local wall-clock time, through
// the system's time zone (TZ). A local time outside the range of a time value is
// held at 0 or 4294967295. Where the clocks are changed, a wall-clock time that
// happens twice (the hour repeated when they go back) is its earlier instant, and
// one that never happens (the hour skipped when they go forward) is read with the
// offset from before the change: 2:30 on the morning clocks go forward from 2:00 to
// 3:00 is the instant the clocks show 3:30.
VEL_EXPORT TimeValue LocalTimeFromUnix(int64_t unixSeconds);
VEL_EXPORT int64_t UnixFromLocalTime(TimeValue t);
// A moment as iCalendar and vCard stamps write it in UTC, "20260105T101500Z".
VEL_EXPORT std::string UtcStampText(int64_t unixSeconds);

// The clock is the system's until a test (or a scripted run) pins it. A pinned
// clock stands still until advanced; GetMilliseconds follows it (1000 per real
// second between the times it showed) and, pinned or not, never goes back.
// Advancing a clock that is not pinned pins it at the current time first; a pinned
// time is held within the range of a time value.
// A scripted run pins the clock with the environment variable VELCORE_NOW, a local
// time "2026-12-20T09:00:00" (also "2026-12-20 09:00" or "2026-12-20"), read before
// the clock is first used; a value that does not read so is reported on the
// diagnostic output and the system clock is used.
VEL_EXPORT void PinClock(TimeValue now);
VEL_EXPORT void AdvanceClock(int64_t seconds);
VEL_EXPORT void UseSystemClock();
VEL_EXPORT bool ClockIsPinned();
// Sets the time zone (a TZ value such as "America/New_York" or "UTC0"); null or
// empty goes back to the system's zone.
VEL_EXPORT void SetTimeZone(const char* tz);
// The name of the zone local time is in, as the time-zone database names it
// ("Europe/Paris"): TZ when it names a zone, else the system's zone; "" when it has
// no such name (a TZ rule such as "EST5EDT,M3.2.0,M11.1.0").
VEL_EXPORT std::string LocalZoneName();

}  // namespace vel
