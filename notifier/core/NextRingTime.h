#pragma once

#include <velcore/TimeValue.h>

#include "notifier/core/AlarmEntry.h"

namespace vel::notify {

// For the alarm of a repeating event that has rung: the ring time of its next
// occurrence, with the series' exceptions and last date applied, skipping the
// occurrences that have already begun by now; 0 when the series has no more.
// The rule is the calendar's own (RecurrenceIterator), so both programs agree.
TimeValue NextRingTime(const AlarmEntry& entry, TimeValue now);

}  // namespace vel::notify
