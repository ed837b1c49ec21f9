#include "rules/DateRules.h"

namespace cal {

IntervalCheck CheckImportInterval(vel::TimeValue& start, vel::TimeValue& duration) {
    const vel::TimeValue end = start + duration;  // wraps on purpose: that is what we test
    if (end < start || start > vel::kFirstInvalidHigh || end <= kLastInvalidLow) {
        return IntervalCheck::kRejected;
    }
    if (start <= kLastInvalidLow) {
        start = vel::kFirstValidTime;
        // A duration so long that the moved end passes 2038 (or wraps) is cut there
        // too, so that a moved interval never ends outside the valid dates.
        if (uint64_t(start) + duration > vel::kFirstInvalidHigh) {
            duration = vel::kLastValidDate - start;
        }
        return IntervalCheck::kStartMoved;
    }
    if (end > vel::kFirstInvalidHigh) {
        // Ends at 31 December 2038 00:00; a start later on that last day gives a
        // duration of 0 rather than a wrapped one.
        duration = start < vel::kLastValidDate ? vel::kLastValidDate - start : 0;
        return IntervalCheck::kEndShortened;
    }
    return IntervalCheck::kAccepted;
}

}  // namespace cal
