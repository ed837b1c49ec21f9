#include "velcore/Clock.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>
#include <string_view>

#include <unistd.h>

#include "dates/CivilDays.h"
#include "velcore/DateParts.h"
#include "velcore/Diagnostics.h"

// Everything runs on the host's one user-interface thread, so the clock's state
// needs no lock.

namespace vel {

using dates::kUnixEpochOffset;

namespace {

struct ClockState {
    bool started = false;
    bool pinned = false;
    int64_t pinnedNow = 0;
    // The millisecond count and the pinned time at the moment of pinning: a pinned
    // clock's milliseconds run on from there by the pinned seconds.
    uint64_t msAtPin = 0;
    int64_t secondsAtPin = 0;
    // Added to the steady clock, so that the count goes on where a pin left it.
    int64_t msOffset = 0;
    uint64_t lastMs = 0;
};

ClockState& State() {
    static ClockState state;
    return state;
}

int64_t ClampToTimeValue(int64_t seconds) {
    return std::clamp<int64_t>(seconds, 0, kNoLimit);
}

uint64_t SteadyMilliseconds() {
    using namespace std::chrono;
    return uint64_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// "2026-12-20T09:00:00", "2026-12-20 09:00" or "2026-12-20" (midnight), local time.
bool ParseNowVariable(const char* text, TimeValue& out) {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    int used = 0;
    if (std::sscanf(text, "%4d-%2d-%2d%n", &year, &month, &day, &used) != 3) {
        return false;
    }
    const char* rest = text + used;
    if (*rest == 'T' || *rest == ' ') {
        used = 0;
        if (std::sscanf(rest + 1, "%2d:%2d%n", &hour, &minute, &used) != 2) {
            return false;
        }
        rest += 1 + used;
        if (*rest == ':') {
            used = 0;
            if (std::sscanf(rest + 1, "%2d%n", &second, &used) != 1) {
                return false;
            }
            rest += 1 + used;
        }
    }
    if (*rest != '\0' || month < 1 || month > 12 || day < 1 || day > DaysInMonth(month - 1, year) ||
        hour > 23 || minute > 59 || second > 59 || hour < 0 || minute < 0 || second < 0) {
        return false;
    }
    DateParts parts;
    parts.year = int16_t(year);
    parts.month = int16_t(month - 1);
    parts.day = int16_t(day);
    parts.hour = int16_t(hour);
    parts.minute = int16_t(minute);
    parts.second = int16_t(second);
    return DatePartsToSeconds(parts, out);
}

// VELCORE_NOW pins the clock for scripted runs; it is read once, before the first
// use of the clock, so that a test's own pin or release always wins.
ClockState& StartedState() {
    ClockState& state = State();
    if (state.started) {
        return state;
    }
    state.started = true;
    const char* now = std::getenv("VELCORE_NOW");
    if (now == nullptr || *now == '\0') {
        return state;
    }
    TimeValue pinned = 0;
    if (!ParseNowVariable(now, pinned)) {
        DebugPrintf(
            "VELCORE_NOW=\"%s\" is not a local time like 2026-12-20T09:00:00; "
            "using the system clock",
            now);
        return state;
    }
    PinClock(pinned);
    return state;
}

int64_t UtcOffsetAt(int64_t unixSeconds) {
    const time_t t = time_t(unixSeconds);
    std::tm local{};
    if (localtime_r(&t, &local) == nullptr) {
        return 0;
    }
    return local.tm_gmtoff;
}

}  // namespace

TimeValue GetNowSeconds() {
    ClockState& state = StartedState();
    if (state.pinned) {
        return TimeValue(state.pinnedNow);
    }
    return LocalTimeFromUnix(std::time(nullptr));
}

uint64_t GetMilliseconds() {
    ClockState& state = StartedState();
    uint64_t ms = 0;
    if (state.pinned) {
        // The count runs in real seconds, so that an hour the clocks skip or repeat
        // is not counted as the wall clock counts it.
        const int64_t elapsed =
            std::max<int64_t>(0, UnixFromLocalTime(TimeValue(state.pinnedNow)) -
                                     UnixFromLocalTime(TimeValue(state.secondsAtPin)));
        ms = state.msAtPin + uint64_t(elapsed) * 1000;
    } else {
        ms = uint64_t(int64_t(SteadyMilliseconds()) + state.msOffset);
    }
    // Moving a pinned clock back never runs the count backwards.
    state.lastMs = std::max(state.lastMs, ms);
    return state.lastMs;
}

uint64_t MillisecondsAt(TimeValue local) {
    const uint64_t now = GetMilliseconds();
    const ClockState& state = State();
    if (state.pinned) {
        const int64_t sincePin =
            UnixFromLocalTime(local) - UnixFromLocalTime(TimeValue(state.secondsAtPin));
        return std::max(now, state.msAtPin + uint64_t(std::max<int64_t>(0, sincePin)) * 1000);
    }
    using namespace std::chrono;
    const int64_t unixMs =
        duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    const int64_t aheadMs = UnixFromLocalTime(local) * 1000 - unixMs;
    return aheadMs <= 0 ? now : now + uint64_t(aheadMs);
}

TimeValue LocalTimeFromUnix(int64_t unixSeconds) {
    return TimeValue(ClampToTimeValue(unixSeconds + UtcOffsetAt(unixSeconds) + kUnixEpochOffset));
}

std::string UtcStampText(int64_t unixSeconds) {
    const time_t t = time_t(unixSeconds);
    std::tm utc{};
    gmtime_r(&t, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

int64_t UnixFromLocalTime(TimeValue t) {
    const int64_t wall = int64_t(t) - kUnixEpochOffset;  // the wall clock read as UTC
    // The offsets in force a day either side cover any one change of the zone's
    // offset; a wall-clock time that fits both (the repeated hour when clocks go
    // back) takes the earlier instant, and one that fits neither (the hour skipped
    // when clocks go forward) is read with the offset from before the change.
    const int64_t before = UtcOffsetAt(wall - kSecondsPerDay);
    const int64_t after = UtcOffsetAt(wall + kSecondsPerDay);
    const int64_t withBefore = wall - before;
    const int64_t withAfter = wall - after;
    const bool beforeFits = UtcOffsetAt(withBefore) == before;
    const bool afterFits = UtcOffsetAt(withAfter) == after;
    if (beforeFits && afterFits) {
        return std::min(withBefore, withAfter);
    }
    if (afterFits) {
        return withAfter;
    }
    return withBefore;
}

void PinClock(TimeValue now) {
    ClockState& state = StartedState();
    state.msAtPin = GetMilliseconds();
    state.secondsAtPin = now;
    state.pinnedNow = now;
    state.pinned = true;
}

void AdvanceClock(int64_t seconds) {
    ClockState& state = StartedState();
    if (!state.pinned) {
        PinClock(GetNowSeconds());
    }
    state.pinnedNow = ClampToTimeValue(state.pinnedNow + seconds);
}

void UseSystemClock() {
    ClockState& state = StartedState();
    const uint64_t ms = GetMilliseconds();
    state.pinned = false;
    state.msOffset = int64_t(ms) - int64_t(SteadyMilliseconds());
}

bool ClockIsPinned() {
    return StartedState().pinned;
}

void SetTimeZone(const char* tz) {
    if (tz == nullptr || *tz == '\0') {
        unsetenv("TZ");
    } else {
        setenv("TZ", tz, 1);
    }
    tzset();
}

namespace {

// A name of the time-zone database: letters, digits and "/_+-", no "..", not absolute.
bool IsZoneName(std::string_view name) {
    if (name.empty() || name.front() == '/' || name.find("..") != std::string_view::npos) {
        return false;
    }
    for (const char c : name) {
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                        c == '/' || c == '_' || c == '+' || c == '-';
        if (!ok) {
            return false;
        }
    }
    // A POSIX rule ("EST5EDT", "UTC0") names an offset, not a zone of the database,
    // unless the database has a file of that name.
    return std::ifstream("/usr/share/zoneinfo/" + std::string(name)).good();
}

// The zone /etc/localtime links to, after its "zoneinfo/".
std::string SystemZoneName() {
    char target[512];
    const ssize_t length = readlink("/etc/localtime", target, sizeof target - 1);
    if (length > 0) {
        const std::string_view link(target, size_t(length));
        constexpr std::string_view kMarker = "zoneinfo/";
        if (const size_t at = link.rfind(kMarker); at != std::string_view::npos) {
            return std::string(link.substr(at + kMarker.size()));
        }
    }
    std::ifstream file("/etc/timezone");
    std::string name;
    std::getline(file, name);
    return name;
}

}  // namespace

std::string LocalZoneName() {
    std::string name;
    if (const char* tz = std::getenv("TZ"); tz != nullptr && *tz != '\0') {
        name = tz[0] == ':' ? tz + 1 : tz;
    } else {
        name = SystemZoneName();
    }
    return IsZoneName(name) ? name : std::string();
}

}  // namespace vel
