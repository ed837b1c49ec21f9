#pragma once

// The history calendar of the calendar's benchmarks: events from 1990 to 2035, as
// dense in one year as in another, the way a calendar kept for decades fills; but the
// months around the benchmarks' today (2026-12-20) hold the same events in every size
// (a busy month's worth, and the series that still run), so that a window on today
// shows the same in a calendar of 10,000 events as in one of 1,000,000. About
// 93% are one-time events (a quarter untimed; some with the alarm switched on and a
// lead, some private), 4% banners of 1 to 14 days (a few of some months) in the bar
// colours, and 2.5% repeating events of every rule that repeats (types 2-11; type 1 is
// the one-time event): most ended on a last date as --until gives one, some open, some
// with dates taken out and put in, and Special series made of included dates only.
// The same seed gives the same events.
#include <cstdint>
#include <string>

#include <velcore/TimeValue.h>

namespace cal {
class CalendarStore;
}

namespace bench {

inline constexpr uint32_t kHistorySeed = 20261220;

// Midnight of a date such as "2026-08-15"; aborts on a date that does not parse.
vel::TimeValue Date(const char* text);

// Writes that many events into the open, empty store in one update; aborts on a
// failure.
void FillLargeCalendar(cal::CalendarStore& store, int events, uint32_t seed = kHistorySeed);

// Makes a calendar file of that many events at path, where there must be no file.
// Returns 0 or the store's error code.
int16_t MakeLargeCalendar(const std::string& path, int events, uint32_t seed = kHistorySeed);

}  // namespace bench
