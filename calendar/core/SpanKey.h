#pragma once

#include <array>
#include <cstdint>
#include <span>

#include <velcore/RecordData.h>
#include <velcore/TimeValue.h>

namespace cal {

// The key of the calendar's second index, which holds the banners and the repeating
// events by the times on which they may show, so that a run of dates finds them
// without reading those that ended before it or begin long after it, however much
// history the file holds.
//
// An event's interval [lo, hi] holds every time it may show at: a banner's from its
// start to its end (start + duration, held to the largest time value when a damaged
// duration passes it); a series' from the earliest to the latest of its rule's dates
// (first to last, when the rule has a type that generates dates and last is not
// before first) and its added dates. A series whose rule has no last date
// (4294967295) is open: it has no hi. An event that can show nowhere (a series
// without a readable rule, or with neither rule dates nor additions) has [0, 0],
// before every valid date.
//
// 15 bytes, every number most significant byte first: kind (2), class (1), bound (4),
// other bound (4), record id (4).
// - A closed interval goes into class c, the smallest in 0-16 for which hi - lo is
//   less than 2^c days (class 16 holds every interval of 32-bit times); its bound is hi
//   and the other bound lo. Classes that double keep the misses below (about the
//   length of the intervals of a class after the run): a calendar of decades has many
//   series of some years' length, all of which a wider class would read for a month.
// - An open series goes into class kOpenClass with lo as its bound (other bound 0).
//
// A run of dates a..b, whose times are [a, b + 86399], meets [lo, hi] when hi >= a and
// lo <= b + 86399. In class c lo is greater than hi - 2^c days, so the events of the
// run have hi in [a, b + 86399 + 2^c days]: one key range per class, in which an event
// that begins after the run is read and dropped. Such misses begin within the width of
// their class after the run, however long the history. The open class is the exact
// range of bounds [0, b + 86399].
class SpanKey {
public:
    static constexpr int kLength = 15;
    static constexpr int kClasses = 17;  // the closed classes 0-16
    static constexpr uint8_t kOpenClass = 0xFF;
    using Bytes = std::array<uint8_t, kLength>;

    struct Interval {
        vel::TimeValue lo = 0;
        vel::TimeValue hi = 0;  // meaningless when open
        bool open = false;
    };

    // One key range of a run: low and high bounds for a range query of the index.
    struct Range {
        Bytes low{};
        Bytes high{};
    };
    // The ranges of a run for one kind: the closed classes in order, then the open one.
    using Ranges = std::array<Range, kClasses + 1>;

    // The interval of a banner or a repeating event from its stored fields, read as
    // OccurrenceSpan and the recurrence iterator read them.
    static Interval IntervalOf(const vel::RecordData& data);
    // The class of a closed interval, or kOpenClass.
    static uint8_t ClassOf(const Interval& interval);
    static void Build(int16_t kind, const Interval& interval, vel::RecordId id,
                      std::span<uint8_t> key);
    // The key ranges of the dates first..last (midnights, first <= last).
    static Ranges RangesOf(int16_t kind, vel::TimeValue first, vel::TimeValue last);
    // Whether the interval holds a time of the dates first..last: what a range query
    // keeps of what it reads.
    static bool Meets(const Interval& interval, vel::TimeValue first, vel::TimeValue last);
};

}  // namespace cal
