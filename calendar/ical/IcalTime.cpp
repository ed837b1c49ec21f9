/*
 * Converts between the calendar's local time values and libical's time structs, both ways.
 * Incoming times take one of two paths: a DATE or floating time has its fields turned directly
 * into a local value, while a UTC or zoned time goes through Unix seconds into the system's zone.
 * Both paths end at the same range check. Outgoing values are split into fields for a DATE or
 * wall-clock time, or go through Unix seconds for UTC.
 */
#include "ical/IcalTime.h"

#include <velcore/Clock.h>
#include <velcore/DateParts.h>

namespace cal {
namespace {

// Takes iCalendar's month 1-12 and passes on 0-11, so March (3) becomes 2. The year is checked
// before the fields are narrowed to int16_t.
std::optional<vel::TimeValue> FromFields(int year, int month, int day, int hour, int minute,
                                         int second) {
    if (year < 1904 || year > 2040) {
        return std::nullopt;
    }
    vel::DateParts parts;
    parts.year = int16_t(year);
    parts.month = int16_t(month - 1);
    parts.day = int16_t(day);
    parts.hour = int16_t(hour);
    parts.minute = int16_t(minute);
    parts.second = int16_t(second);
    vel::TimeValue t = 0;
    if (!vel::DatePartsToSeconds(parts, t)) {
        return std::nullopt;
    }
    return t;
}

bool IsValid(vel::TimeValue t) {
    return t >= vel::kFirstValidTime && t < vel::kFirstInvalidHigh;
}

}  // namespace

std::optional<vel::TimeValue> IcalTime::ToLocal(const icaltimetype& time,
                                                const icaltimezone* zone) {
    if (icaltime_is_null_time(time) || !icaltime_is_valid_time(time)) {
        return std::nullopt;
    }
    std::optional<vel::TimeValue> local;
    if (time.is_date) {
        local = FromFields(time.year, time.month, time.day, 0, 0, 0);
    } else if (icaltime_is_utc(time) || zone != nullptr) {
        // This bound is wider than the valid dates; it only keeps extreme years out of the
        // conversion, and the check at the end decides.
        if (time.year < 1800 || time.year > 2100) {
            return std::nullopt;
        }
        // A UTC time stays UTC even when the caller passes a zone.
        const icaltimezone* in = icaltime_is_utc(time) ? icaltimezone_get_utc_timezone() : zone;
        const time_t unix = icaltime_as_timet_with_zone(time, in);
        local = vel::LocalTimeFromUnix(int64_t(unix));
    } else {
        local = FromFields(time.year, time.month, time.day, time.hour, time.minute, time.second);
    }
    // The converted path has not been through FromFields, so the range is checked here for both.
    if (!local || !IsValid(*local)) {
        return std::nullopt;
    }
    return local;
}

icaltimetype IcalTime::Date(vel::TimeValue t) {
    vel::DateParts parts;
    vel::SecondsToDateParts(t, parts);
    // Not from icaltime_null_date(), whose time fields are -1: the iterators step
    // from those.
    icaltimetype time = icaltime_null_time();
    time.is_date = 1;
    time.year = parts.year;
    time.month = parts.month + 1;
    time.day = parts.day;
    return time;
}

icaltimetype IcalTime::WallClock(vel::TimeValue t) {
    vel::DateParts parts;
    vel::SecondsToDateParts(t, parts);
    icaltimetype time = icaltime_null_time();
    time.year = parts.year;
    time.month = parts.month + 1;
    time.day = parts.day;
    time.hour = parts.hour;
    time.minute = parts.minute;
    time.second = parts.second;
    return time;
}

icaltimetype IcalTime::Utc(vel::TimeValue t) {
    return icaltime_from_timet_with_zone(time_t(vel::UnixFromLocalTime(t)), 0,
                                         icaltimezone_get_utc_timezone());
}

}  // namespace cal
