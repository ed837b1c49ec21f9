/*
 * Turns the stored fields of a banner or repeating event into the interval of times it may show
 * at, and that interval into an index key. For writing, IntervalOf feeds Build, which picks the
 * class through ClassOf; for reading, RangesOf gives the key ranges of a run of dates, and Meets
 * then drops what was read but begins after the run. Build and RangesOf both go through Key, so
 * stored keys and range bounds share one layout. Sums of times are made in 64 bits and held to the
 * largest 32-bit time.
 */
#include "core/SpanKey.h"

#include <algorithm>
#include <string>

#include <velcore/ByteOrder.h>

#include "rules/EventFields.h"
#include "rules/Recurrence.h"

namespace cal {
namespace {

constexpr size_t kRuleBytes = 10;
constexpr size_t kEntryBytes = 8;
constexpr uint64_t kLargestTime = vel::kNoLimit;

const uint8_t* Bytes(const std::string& field) {
    return reinterpret_cast<const uint8_t*>(field.data());
}

// The width of class c in seconds: 2^c days.
constexpr uint64_t ClassWidth(int c) {
    // Needs 64 bits: class 16 is 65536 days, or 5662310400 seconds, more than a 32-bit time can
    // hold.
    return (uint64_t(1) << c) * vel::kSecondsPerDay;
}

// The last second of the date last, which a 32-bit time still holds for any date.
uint64_t LastSecondOf(vel::TimeValue last) {
    // In 32 bits the sum for a date near the largest time would wrap to a small number, and the
    // run would seem to end before it begins.
    return std::min<uint64_t>(uint64_t(last) + (vel::kSecondsPerDay - 1), kLargestTime);
}

// Only these types generate dates of their own; the others show their additions.
bool RuleGenerates(int16_t type) {
    return type >= kRepeatDaily && type <= kRepeatNthWeekdayOfYear;
}

SpanKey::Bytes Key(uint16_t kind, uint8_t lengthClass, vel::TimeValue bound, vel::TimeValue other,
                   vel::RecordId id) {
    SpanKey::Bytes key{};
    // Most significant byte first makes a bytewise comparison sort by number: 255 (00 00 00 FF)
    // comes before 256 (00 00 01 00). Kind and class lead, so one kind and class form a contiguous
    // stretch ordered by bound.
    vel::StoreBE16(&key[0], kind);
    key[2] = lengthClass;
    vel::StoreBE32(&key[3], bound);
    vel::StoreBE32(&key[7], other);
    vel::StoreBE32(&key[11], id);
    return key;
}

SpanKey::Interval BannerInterval(const vel::RecordData& data) {
    const vel::TimeValue start = ReadStart(data);
    vel::TimeValue duration = 0;
    // A missing duration, or one of another size, counts as 0, which leaves the single time of the
    // start.
    if (const std::string* field = data.Find(kDurationTag); field && field->size() == 4) {
        duration = vel::LoadLE32(Bytes(*field));
    }
    // A bar whose end passes the largest time reaches every later date.
    const uint64_t end = std::min<uint64_t>(uint64_t(start) + duration, kLargestTime);
    return {start, vel::TimeValue(end), false};
}

SpanKey::Interval SeriesInterval(const vel::RecordData& data) {
    const std::string* rule = data.Find(kRuleTag);
    // Without a rule the recurrence iterator reads no additions either.
    if (rule == nullptr || rule->size() != kRuleBytes) {
        return {};
    }
    const int16_t type = int16_t(vel::LoadBE16(Bytes(*rule)));
    const vel::TimeValue first = vel::Midnight(vel::LoadBE32(Bytes(*rule) + 2));
    const vel::TimeValue last = vel::LoadBE32(Bytes(*rule) + 6);
    bool any = false;
    SpanKey::Interval interval;
    // Widens the interval to take in [lo, hi]. The first call must set it outright, since a
    // minimum against the initial lo of 0 would stay 0. Additions on day 10 and then day 5 give
    // [5, 10].
    const auto take = [&](vel::TimeValue lo, vel::TimeValue hi) {
        interval.lo = any ? std::min(interval.lo, lo) : lo;
        interval.hi = any ? std::max(interval.hi, hi) : hi;
        any = true;
    };
    // A rule that generates nothing may still have additions, so the entries below are read in
    // either case. An addition before first lowers lo of an open series too, while its hi no
    // longer counts.
    if (RuleGenerates(type) && first <= last) {
        take(first, last);
        interval.open = last == vel::kNoLimit;
    }
    const std::string* entries = data.Find(kExceptionsTag);
    // A field that is not a whole number of entries is passed over entirely, so the read at + 4
    // stays inside it.
    if (entries != nullptr && entries->size() % kEntryBytes == 0) {
        for (size_t at = 0; at < entries->size(); at += kEntryBytes) {
            const vel::TimeValue removed = vel::LoadBE32(Bytes(*entries) + at);
            const vel::TimeValue added = vel::LoadBE32(Bytes(*entries) + at + 4);
            // An entry naming a removed date is an exclusion, and the largest time
            // reads as no occurrence: neither adds a time.
            if (removed == 0 && added != 0 && added != vel::kNoLimit) {
                take(added, added);
            }
        }
    }
    return any ? interval : SpanKey::Interval{};
}

}  // namespace

SpanKey::Interval SpanKey::IntervalOf(const vel::RecordData& data) {
    switch (data.Kind()) {
        case kBannerEvent:
            return BannerInterval(data);
        case kRepeatingEvent:
            return SeriesInterval(data);
        default:
            return {};
    }
}

uint8_t SpanKey::ClassOf(const Interval& interval) {
    if (interval.open) {
        return kOpenClass;
    }
    // Relies on hi not being below lo; the difference is unsigned and would otherwise become huge.
    const uint64_t width = uint64_t(interval.hi) - interval.lo;
    for (int c = 0; c < kClasses - 1; ++c) {
        // The limit itself belongs to the next class: a width of 86399 gives class 0, 86400 gives
        // class 1, and three days (259200) give class 2. The last class is returned without a
        // test.
        if (width < ClassWidth(c)) {
            return uint8_t(c);
        }
    }
    return kClasses - 1;
}

void SpanKey::Build(int16_t kind, const Interval& interval, vel::RecordId id,
                    std::span<uint8_t> key) {
    const uint8_t lengthClass = ClassOf(interval);
    const Bytes bytes = interval.open
                            ? Key(uint16_t(kind), lengthClass, interval.lo, 0, id)
                            : Key(uint16_t(kind), lengthClass, interval.hi, interval.lo, id);
    // The caller's span must have room for kLength bytes; the copy does not check it.
    std::copy(bytes.begin(), bytes.end(), key.begin());
}

SpanKey::Ranges SpanKey::RangesOf(int16_t kind, vel::TimeValue first, vel::TimeValue last) {
    const uint64_t lastSecond = LastSecondOf(last);
    Ranges ranges;
    for (int c = 0; c < kClasses; ++c) {
        // lo <= lastSecond and hi - lo < width: hi < lastSecond + width.
        const uint64_t highest = std::min(lastSecond + ClassWidth(c) - 1, kLargestTime);
        // The zeros below and the largest values above take in every other bound and id at both
        // ends. For the single date 864000, lastSecond is 950399 and the class 0 bounds run from
        // 864000 to 1036798.
        ranges[size_t(c)] = {
            Key(uint16_t(kind), uint8_t(c), first, 0, 0),
            Key(uint16_t(kind), uint8_t(c), vel::TimeValue(highest), vel::kNoLimit, vel::kNoLimit)};
    }
    // Starts at 0 and not at first, because an open series begun long ago still reaches the run.
    ranges[kClasses] = {
        Key(uint16_t(kind), kOpenClass, 0, 0, 0),
        Key(uint16_t(kind), kOpenClass, vel::TimeValue(lastSecond), vel::kNoLimit, vel::kNoLimit)};
    return ranges;
}

bool SpanKey::Meets(const Interval& interval, vel::TimeValue first, vel::TimeValue last) {
    const uint64_t lastSecond = LastSecondOf(last);
    // With a run of days 10 to 11, a one-hour banner at the midnight of day 12 lies in the class 0
    // range but is dropped here.
    if (interval.lo > lastSecond) {
        return false;
    }
    return interval.open || interval.hi >= first;
}

}  // namespace cal
