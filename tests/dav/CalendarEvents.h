#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "core/CalendarStore.h"

namespace vel::test {

// count events of every kind committed to store: whole days, timed ones with and
// without an end, banners, and series of every repeat type from 1905 to 2038, with
// ends, exclusions and additions, alarms and private ones among them.
void AddEveryKindOfEvent(cal::CalendarStore& store, size_t count);

// What a user sees of every event of store: its kind, text, flags, times, alarm,
// banner look and every date it falls on over 1905-2038 (a series: its time of day
// and its dates), one line an event, sorted.
std::vector<std::string> OccurrencesOf(cal::CalendarStore& store);

}  // namespace vel::test
