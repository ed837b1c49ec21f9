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
// fill their cells: the one-time events of the run from one range query, the repeating
// events whose intervals meet the run walked across it with their next-occurrence
// operation, and, when asked for, the banners over every date their bar touches. The
// banners and series come from the store's interval index, so the cost follows the
// events of the run rather than the file's history. An event is read once by the
// fill and once by the sort, however many dates it shows on.
class OccurrenceSpan {
public:
    // The dates from first to last (midnights), held within the valid dates
    // 1905-2038; none when last is before first.
    OccurrenceSpan(vel::TimeValue first, vel::TimeValue last);

    // Gathers the lines of every date, replacing what was gathered before. Returns 0
    // or the error of a query; the lines of a failed fill are incomplete.
    int16_t Fill(CalendarStore& store, bool withBanners);
    // Puts the lines of each date in the order a day cell lists them; lines that tie
    // keep the order of the store's index 1 within each kind (one-time events first,
    // then series, then banners).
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
    // A line of event on the date of midnight. index is the event's place in events_,
    // which its first line sets (kNoEvent until then).
    void AddLine(vel::TimeValue midnight, const vel::RecordPtr& event, size_t& index,
                 vel::TimeValue start);

    static constexpr size_t kNoEvent = size_t(-1);

    vel::TimeValue first_ = 0;
    vel::TimeValue last_ = 0;
    std::vector<std::vector<Occurrence>> days_;
    // The event of each line of days_, as its index in events_: the sort reads the
    // order key of each event once rather than once per line.
    std::vector<std::vector<uint32_t>> eventsOfLines_;
    vel::RecordList events_;
    vel::RecordList scratch_;
};

}  // namespace cal
