/*
 * Gathers the events of a run of dates into one list of lines per date and puts each list in
 * display order. Fill empties the lists, then runs the one-time, repeating and, if wanted, banner
 * queries in that order and stops at the first error. The queries share scratch_, and AddLine
 * turns their events into lines while keeping days_ and eventsOfLines_ the same length on a date.
 * SortLines belongs after Fill, as it finds the sort key of a line through its index into events_.
 */
#include "core/OccurrenceSpan.h"

#include <algorithm>

#include "core/CalendarStore.h"
#include "core/LineOrder.h"
#include "rules/EventAccessor.h"
#include "rules/Recurrence.h"

namespace cal {
namespace {

// Either value from a series ends its walk: neither 0 nor kNoLimit is taken as a date.
bool IsOccurrence(vel::TimeValue t) {
    return t != 0 && t != vel::kNoLimit;
}

}  // namespace

OccurrenceSpan::OccurrenceSpan(vel::TimeValue first, vel::TimeValue last)
    : first_(std::max(vel::Midnight(first), vel::kFirstValidTime)),
      last_(std::min(vel::Midnight(last), vel::kLastValidDate)) {
    // Both ends belong to the run, hence the + 1: a run of one date has IndexOf(last_) 0 and gets
    // one list. A reversed run leaves days_ empty, and Fill then returns 0 without a query.
    if (last_ >= first_) {
        days_.resize(IndexOf(last_) + 1);
        eventsOfLines_.resize(days_.size());
    }
}

int16_t OccurrenceSpan::Fill(CalendarStore& store, bool withBanners) {
    // Only the inner lists are emptied, since the size of days_ is the date count fixed by the
    // constructor.
    for (size_t i = 0; i < days_.size(); ++i) {
        days_[i].clear();
        eventsOfLines_[i].clear();
    }
    events_.clear();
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

void OccurrenceSpan::AddLine(vel::TimeValue midnight, const vel::RecordPtr& event, size_t& index,
                             vel::TimeValue start) {
    // An event enters events_ with its first line, so one that gets no line in the run costs the
    // sort nothing. A banner over three dates has three lines that share one index.
    if (index == kNoEvent) {
        index = events_.size();
        events_.push_back(event);
    }
    const size_t date = IndexOf(midnight);
    days_[date].push_back({event, start});
    eventsOfLines_[date].push_back(uint32_t(index));
}

int16_t OccurrenceSpan::AddOneTimeEvents(CalendarStore& store) {
    scratch_.clear();
    const int16_t status = store.QueryOneTime(first_, last_, scratch_);
    if (status != 0) {
        return status;
    }
    for (const vel::RecordPtr& event : scratch_) {
        const vel::TimeValue start = EventAccessor(event).Start();
        const vel::TimeValue midnight = vel::Midnight(start);
        // The query gives the starts of the run only; this keeps a line in its dates
        // whatever a key says.
        if (midnight < first_ || midnight > last_) {
            continue;
        }
        size_t index = kNoEvent;
        AddLine(midnight, event, index, start);
    }
    return 0;
}

int16_t OccurrenceSpan::AddRepeatingEvents(CalendarStore& store) {
    scratch_.clear();
    const int16_t status = store.QueryRepeating(first_, last_, scratch_);
    if (status != 0) {
        return status;
    }
    for (const vel::RecordPtr& event : scratch_) {
        const vel::TimeValue timeOfDay = vel::TimeOfDay(EventAccessor(event).Start());
        const RecurrenceIterator series(event);
        size_t index = kNoEvent;
        // Occurrences are dates and each step moves strictly forward, so the walk ends
        // within the run whatever the record holds.
        vel::TimeValue date = series.NextAfter(first_ - 1);
        // The walk was started one second before first_, so an occurrence on first_ itself is
        // found too.
        while (IsOccurrence(date) && date <= last_) {
            const vel::TimeValue midnight = vel::Midnight(date);
            // IndexOf has no place for a date before first_, so such an occurrence is passed over.
            if (midnight >= first_) {
                AddLine(midnight, event, index, midnight + timeOfDay);
            }
            const vel::TimeValue next = series.NextAfter(date);
            // A step that does not move on ends this series; without the test, a repeated date
            // would add lines without end.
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
    const int16_t status = store.QueryBanners(first_, last_, scratch_);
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
        // The bar is cut to the run. In a run from the 10th to the 16th, a banner from the 8th to
        // midnight of the 11th has lines on the 10th and the 11th.
        const uint64_t from = std::max<uint64_t>(vel::Midnight(start), first_);
        const uint64_t to = std::min<uint64_t>(end, last_);
        size_t index = kNoEvent;
        for (uint64_t date = from; date <= to; date += vel::kSecondsPerDay) {
            AddLine(vel::TimeValue(date), event, index, start);
        }
    }
    return 0;
}

void OccurrenceSpan::SortLines() {
    std::vector<LineOrder::Key> keys;
    keys.reserve(events_.size());
    for (const vel::RecordPtr& event : events_) {
        keys.push_back(LineOrder::KeyOf(event));
    }
    std::vector<uint32_t> order;
    std::vector<Occurrence> sorted;
    std::vector<uint32_t> sortedEvents;
    for (size_t day = 0; day < days_.size(); ++day) {
        std::vector<Occurrence>& lines = days_[day];
        std::vector<uint32_t>& eventsOfLines = eventsOfLines_[day];
        // Positions are sorted instead of the lines, as one order must be applied to both lists:
        // {2, 0, 1} brings the third line and its event index to the front together.
        order.resize(lines.size());
        for (size_t i = 0; i < order.size(); ++i) {
            order[i] = uint32_t(i);
        }
        std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
            return LineOrder::Before(keys[eventsOfLines[a]], keys[eventsOfLines[b]]);
        });
        sorted.clear();
        sortedEvents.clear();
        for (const uint32_t i : order) {
            sorted.push_back(std::move(lines[i]));
            sortedEvents.push_back(eventsOfLines[i]);
        }
        // The swap leaves the used lists in sorted and sortedEvents as buffers, which the next
        // date clears before filling.
        lines.swap(sorted);
        eventsOfLines.swap(sortedEvents);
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
