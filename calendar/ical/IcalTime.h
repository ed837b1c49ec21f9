#pragma once

#include <optional>
#include <string>

#include <libical/ical.h>

#include <velcore/TimeValue.h>

namespace cal {

// Between the calendar's local wall-clock values and iCalendar times. A DATE is its
// midnight; a floating time is taken as local wall-clock time; a time in UTC or in a
// zone is converted into the system's zone.
class IcalTime {
public:
    // Nothing for a time that is null or outside the valid dates.
    static std::optional<vel::TimeValue> ToLocal(const icaltimetype& time,
                                                 const icaltimezone* zone);
    // A DATE of t's day.
    static icaltimetype Date(vel::TimeValue t);
    // t's wall-clock fields, with no zone.
    static icaltimetype WallClock(vel::TimeValue t);
    // t as a UTC time (through the system's zone).
    static icaltimetype Utc(vel::TimeValue t);
};

}  // namespace cal
