#pragma once

#include <string>

#include <velcore/TimeValue.h>

namespace vel::notify {

// How far a time lies from now, in the largest whole unit that fits: "5 minutes ago",
// "1 hour ago", "3 days ago", "in 2 hours"; "now" within a minute. For the list of
// missed alarms, whose events may have begun long ago or still lie ahead.
std::string RelativeTime(TimeValue then, TimeValue now);

}  // namespace vel::notify
