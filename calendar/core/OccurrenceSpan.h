#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <velcore/HostDatabaseFile.h>
#include <velcore/TimeValue.h>

namespace cal {

class CalendarStore;

// One line of a date: the event and the start it shows there (its own start, or for
// a repeating event the date with the time of day of its start).
struct Occurrence {
    vel::RecordPtr event;
    vel::TimeValue start = 0;
};

// The events of a run of consecutive dates, gathered the way the calendar's windows
// fill their cells: the one-time events of each date from its own day query, every
// repeating event walked across the run with its next-occurrence operation, and, when
// asked for, the banners over every date their bar touches.
class OccurrenceSpan {
public:
    // The dates from first to last (midnights), held within the valid dates
    // 1905-2038; none when last is before first.
    OccurrenceSpan(vel::TimeValue first, vel::TimeValue last);

    // Gathers the lines of every date, replacing what was gathered before. Returns 0
    // or the error of a query; the lines of a failed fill are incomplete.
    int16_t Fill(CalendarStore& store, bool withBanners);
    // Puts the lines of each date in the order a day cell lists them.
    void SortLines();

    size_t DateCount() const { return days_.size(); }
    vel::TimeValue DateAt(size_t index) const {
        return first_ + vel::TimeValue(index) * vel::kSecondsPerDay;
    }
    const std::vector<Occurrence>& LinesOn(size_t index) const { return days_[index]; }
    size_t LineCount() const;

private:
    int16_t AddOneTimeEvents(CalendarStore& store);
    int16_t AddRepeatingEvents(CalendarStore& store);
    int16_t AddBanners(CalendarStore& store);
    size_t IndexOf(vel::TimeValue date) const { return (date - first_) / vel::kSecondsPerDay; }

    vel::TimeValue first_ = 0;
    vel::TimeValue last_ = 0;
    std::vector<std::vector<Occurrence>> days_;
    vel::RecordList scratch_;
};

}  // namespace cal
