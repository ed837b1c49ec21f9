/*
 * Words the distance between two times, cutting it down to whole units, so 7199 seconds back reads
 * "1 hour ago".
 */
#include "notifier/core/RelativeTime.h"

namespace vel::notify {
namespace {

std::string Count(TimeValue n, const char* unit) {
    return std::to_string(n) + " " + unit + (n == 1 ? "" : "s");
}

}  // namespace

std::string RelativeTime(TimeValue then, TimeValue now) {
    // The direction is settled first so that apart is never negative and the limits below work for
    // both.
    const bool past = then <= now;
    const TimeValue apart = past ? now - then : then - now;
    std::string span;
    if (apart < kSecondsPerMinute) {
        return "now";
    }
    if (apart < kSecondsPerHour) {
        span = Count(apart / kSecondsPerMinute, "minute");
    } else if (apart < kSecondsPerDay) {
        span = Count(apart / kSecondsPerHour, "hour");
    } else {
        span = Count(apart / kSecondsPerDay, "day");
    }
    return past ? span + " ago" : "in " + span;
}

}  // namespace vel::notify
