#include "core/OccurrenceSpan.h"

#include <algorithm>

#include "core/CalendarStore.h"
#include "core/EventAccessor.h"
#include "core/LineOrder.h"
#include "core/Recurrence.h"

namespace cal {
namespace {

bool IsOccurrence(vel::TimeValue t) {
    return t != 0 && t != vel::kNoLimit;
}

}  // namespace

OccurrenceSpan::OccurrenceSpan(vel::TimeValue first, vel::TimeValue last)
    : first_(std::max(vel::Midnight(first), vel::kFirstValidTime)),
      last_(std::min(vel::Midnight(last), vel::kLastValidDate)) {
    if (last_ >= first_) {
        days_.resize(IndexOf(last_) + 1);
    }
}

int16_t OccurrenceSpan::Fill(CalendarStore& store, bool withBanners) {
    for (std::vector<Occurrence>& lines : days_) {
        lines.clear();
    }
    if (days_.empty()) {
        return 0;
    }
    int16_t status = AddOneTimeEvents(store);
    if (status == 0) {
        status = AddRepeatingEvents(store);
    }
    if (status == 0 && withBanners) {
        status = AddBanners(store);
    }
    scratch_.clear();
    return status;
}

int16_t OccurrenceSpan::AddOneTimeEvents(CalendarStore& store) {
    for (size_t i = 0; i < days_.size(); ++i) {
        scratch_.clear();
        const int16_t status = store.QueryDay(DateAt(i), scratch_);
        if (status != 0) {
            return status;
        }
        for (vel::RecordPtr& event : scratch_) {
            const vel::TimeValue start = EventAccessor(event).Start();
            days_[i].push_back({std::move(event), start});
        }
    }
    return 0;
}

int16_t OccurrenceSpan::AddRepeatingEvents(CalendarStore& store) {
    scratch_.clear();
    const int16_t status = store.QueryRepeating(scratch_);
    if (status != 0) {
        return status;
    }
    for (const vel::RecordPtr& event : scratch_) {
        const vel::TimeValue timeOfDay = vel::TimeOfDay(EventAccessor(event).Start());
        const RecurrenceIterator series(event);
        // Occurrences are dates and each step moves strictly forward, so the walk ends
        // within the run whatever the record holds.
        vel::TimeValue date = series.NextAfter(first_ - 1);
        while (IsOccurrence(date) && date <= last_) {
            const vel::TimeValue midnight = vel::Midnight(date);
            if (midnight >= first_) {
                days_[IndexOf(midnight)].push_back({event, midnight + timeOfDay});
            }
            const vel::TimeValue next = series.NextAfter(date);
            if (next <= date) {
                break;
            }
            date = next;
        }
    }
    return 0;
}

int16_t OccurrenceSpan::AddBanners(CalendarStore& store) {
    scratch_.clear();
    const int16_t status = store.QueryBanners(scratch_);
    if (status != 0) {
        return status;
    }
    for (const vel::RecordPtr& event : scratch_) {
        const EventAccessor banner(event);
        const vel::TimeValue start = banner.Start();
        // A bar touches every date from the one it starts on to the one its end falls
        // on (an end at a midnight touches that date too). The end is reckoned wide, as
        // a damaged start and duration may pass the last second a time value holds.
        const uint64_t end = uint64_t(start) + banner.Duration();
        const uint64_t from = std::max<uint64_t>(vel::Midnight(start), first_);
        const uint64_t to = std::min<uint64_t>(end, last_);
        for (uint64_t date = from; date <= to; date += vel::kSecondsPerDay) {
            days_[IndexOf(vel::TimeValue(date))].push_back({event, start});
        }
    }
    return 0;
}

void OccurrenceSpan::SortLines() {
    struct Keyed {
        LineOrder::Key key;
        Occurrence line;
    };
    std::vector<Keyed> keyed;
    for (std::vector<Occurrence>& lines : days_) {
        keyed.clear();
        for (Occurrence& line : lines) {
            keyed.push_back({LineOrder::KeyOf(line.event), std::move(line)});
        }
        std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
            return LineOrder::Before(a.key, b.key);
        });
        for (size_t i = 0; i < lines.size(); ++i) {
            lines[i] = std::move(keyed[i].line);
        }
    }
}

size_t OccurrenceSpan::LineCount() const {
    size_t count = 0;
    for (const std::vector<Occurrence>& lines : days_) {
        count += lines.size();
    }
    return count;
}

}  // namespace cal
