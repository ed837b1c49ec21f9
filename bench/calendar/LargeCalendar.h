#pragma once

// The large calendar of the calendar's benchmarks: 100,000 one-time events over ten
// years (a quarter of them untimed) and 2,000 repeating events of every rule, some
// ending, some with dates taken out and put in. The same seed gives the same file.
#include <velcore/TimeValue.h>

namespace cal {
class CalendarStore;
}

namespace bench {

inline constexpr int kOneTimeEvents = 100000;
inline constexpr int kRepeatingEvents = 2000;

// Midnight of a date such as "2026-08-15"; aborts on a date that does not parse.
vel::TimeValue Date(const char* text);

// Writes the events into the open, empty store in one update; aborts on a failure.
void FillLargeCalendar(cal::CalendarStore& store);

}  // namespace bench
