// The intervals banners and series are indexed by, the keys of index 2 and the key
// ranges of a run of dates.
#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include <velcore/ByteOrder.h>

#include "EventFixture.h"
#include "core/SpanKey.h"
#include "rules/EventFields.h"
#include "rules/Recurrence.h"

namespace cal::test {
namespace {

constexpr vel::TimeValue kDay = vel::kSecondsPerDay;
constexpr vel::TimeValue kHour = vel::kSecondsPerHour;

// Four bytes, least significant first, the form in which the start and duration fields below are
// stored. The cast is needed because a string holds char while StoreLE32 writes uint8_t.
std::string Le32(uint32_t value) {
    std::string bytes(4, '\0');
    vel::StoreLE32(reinterpret_cast<uint8_t*>(bytes.data()), value);
    return bytes;
}

// Sets only the fields an interval is made from. With nullopt the duration tag stays absent, which
// is a different record from one whose duration is zero; the cases expect both to give an interval
// that ends where it starts.
vel::RecordData Banner(vel::TimeValue start, std::optional<vel::TimeValue> duration) {
    vel::RecordData data;
    data.SetKind(kBannerEvent);
    data.Set(kStartTag, Le32(start));
    if (duration) {
        data.Set(kDurationTag, Le32(*duration));
    }
    return data;
}

// With nullopt the record has no rule field at all, and with an empty list it has no exceptions
// field, so the cases can tell an absent field from a damaged one.
vel::RecordData Series(std::optional<std::string> rule, const ExceptionList& entries = {}) {
    vel::RecordData data;
    data.SetKind(kRepeatingEvent);
    if (rule) {
        data.Set(kRuleTag, *rule);
    }
    if (!entries.empty()) {
        data.Set(kExceptionsTag, ExceptionBlob(entries));
    }
    return data;
}

SpanKey::Bytes KeyOf(int16_t kind, const SpanKey::Interval& interval, vel::RecordId id) {
    SpanKey::Bytes key{};
    SpanKey::Build(kind, interval, id, key);
    return key;
}

// Both ends belong to a range, so a key equal to low or high counts as found. The ranges may come
// in whatever order, since the first one that holds the key decides.
bool InRanges(const SpanKey::Bytes& key, const SpanKey::Ranges& ranges) {
    for (const SpanKey::Range& range : ranges) {
        if (range.low <= key && key <= range.high) {
            return true;
        }
    }
    return false;
}

TEST(SpanKeyTest, IntervalsOfBannersAndSeriesIncludingDamagedOnes) {
    // A midnight, so cases that add whole days stay on dates and only those that add hours or
    // seconds leave them.
    const vel::TimeValue s = Day(2026, 12, 14);
    struct Case {
        const char* name;
        vel::RecordData data;
        // Both bounds are inclusive. The loop does not compare hi when open is set, so the open
        // cases simply write 0 there.
        vel::TimeValue lo, hi;
        bool open;
        // The number of binary digits in the count of whole days from lo to hi. A day less a
        // second holds 0 whole days and is class 0, one day is 1, four days are 3, and the 802
        // days of the case with additions on both sides are 10, as 512 <= 802 < 1024.
        uint8_t lengthClass;
    };
    // The bounds of a series are its rule's dates widened by its additions; exclusions do not
    // narrow them. Where additions lie on both sides, removing s + 365 days changes nothing, while
    // the additions move lo to s - 2 days and hi to s + 800 days. A rule that ends before it
    // begins leaves the additions to set the bounds alone, and without a usable rule the interval
    // is 0 to 0.
    const Case cases[] = {
        {"a banner of no length", Banner(s + 9 * kHour, 0), s + 9 * kHour, s + 9 * kHour, false, 0},
        {"a banner without a duration", Banner(s, std::nullopt), s, s, false, 0},
        {"a day less a second", Banner(s, kDay - 1), s, s + kDay - 1, false, 0},
        {"a day", Banner(s, kDay), s, s + kDay, false, 1},
        {"four days", Banner(s, 4 * kDay), s, s + 4 * kDay, false, 3},
        {"an end past the largest time", Banner(vel::kLastValidDate, 0xFFFFFFFF),
         vel::kLastValidDate, vel::kNoLimit, false, 9},
        {"every time there is", Banner(0, vel::kNoLimit), 0, vel::kNoLimit, false, 16},
        {"a series of a month", Series(RuleBlob(kRepeatDaily, s, s + 30 * kDay)), s, s + 30 * kDay,
         false, 5},
        {"a first date read as its midnight",
         Series(RuleBlob(kRepeatWeekly, s + 5 * kHour, s + 10 * kDay)), s, s + 10 * kDay, false, 4},
        {"an open series", Series(RuleBlob(kRepeatDaily, s, vel::kNoLimit)), s, 0, true,
         SpanKey::kOpenClass},
        {"an open series that an addition begins",
         Series(RuleBlob(kRepeatMonthly, s, vel::kNoLimit), {{0, s - 40 * kDay}}), s - 40 * kDay, 0,
         true, SpanKey::kOpenClass},
        {"additions before and after the rule",
         Series(RuleBlob(kRepeatYearly, s, s + 365 * kDay),
                {{s + 365 * kDay, 0}, {0, s + 800 * kDay}, {0, s - 2 * kDay}}),
         s - 2 * kDay, s + 800 * kDay, false, 10},
        {"a rule that ends before it begins", Series(RuleBlob(kRepeatDaily, s, s - kDay)), 0, 0,
         false, 0},
        {"the same with an addition",
         Series(RuleBlob(kRepeatDaily, s, s - kDay), {{0, s + 3 * kDay}}), s + 3 * kDay,
         s + 3 * kDay, false, 0},
        {"a special series shows its additions only",
         Series(RuleBlob(kRepeatSpecial, s, vel::kNoLimit), {{0, s + 9 * kDay}, {0, s + kDay}}),
         s + kDay, s + 9 * kDay, false, 4},
        {"a type that is no rule", Series(RuleBlob(42, s, vel::kNoLimit)), 0, 0, false, 0},
        {"no rule, so no additions either", Series(std::nullopt, {{0, s}}), 0, 0, false, 0},
        {"a rule of the wrong length", Series(std::string(9, '\x01')), 0, 0, false, 0},
        {"an entry with a removed date is an exclusion; the largest time adds nothing",
         Series(RuleBlob(kRepeatDaily, s, s + 2 * kDay),
                {{s + 10 * kDay, s + 20 * kDay}, {0, vel::kNoLimit}, {0, 0}}),
         s, s + 2 * kDay, false, 2},
        {"the largest first date", Series(RuleBlob(kRepeatDaily, 0xFFFFFFF0, vel::kNoLimit)),
         vel::Midnight(0xFFFFFFF0), 0, true, SpanKey::kOpenClass},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SpanKey::Interval interval = SpanKey::IntervalOf(c.data);
        EXPECT_EQ(interval.open, c.open);
        EXPECT_EQ(Iso(interval.lo), Iso(c.lo));
        if (!c.open) {
            EXPECT_EQ(Iso(interval.hi), Iso(c.hi));
        }
        EXPECT_EQ(int(SpanKey::ClassOf(interval)), int(c.lengthClass));
    }
    // Exceptions of the wrong length are read as none, as the iterator reads them.
    vel::RecordData odd = Series(RuleBlob(kRepeatDaily, s, s + 2 * kDay));
    // The rule stays readable, so the upper bound has to remain the rule's own last date.
    odd.Set(kExceptionsTag, std::string(12, '\x02'));
    EXPECT_EQ(SpanKey::IntervalOf(odd).hi, s + 2 * kDay);
}

TEST(SpanKeyTest, LaysOutKindClassBoundsAndIdMostSignificantByteFirst) {
    // Two bytes of kind, one of class, then four each of hi, lo and id make 15. With the end ahead
    // of the start, the keys of one class sort by where their intervals end, so a range can begin
    // at a run's first second and stop a class width past the run.
    const SpanKey::Bytes closed =
        KeyOf(kRepeatingEvent, {0x01020304, 0x05060708, false}, 0x0A0B0C0D);
    // 0x04040404 seconds are 780 days: class 10.
    const SpanKey::Bytes closedExpected = {0x03, 0xEA, 0x0A, 0x05, 0x06, 0x07, 0x08, 0x01,
                                           0x02, 0x03, 0x04, 0x0A, 0x0B, 0x0C, 0x0D};
    EXPECT_EQ(closed, closedExpected);
    // An open interval has no end to sort by, so its start takes that place and four zero bytes
    // follow. The open keys that begin by a run's last second then lie side by side.
    const SpanKey::Bytes open = KeyOf(kBannerEvent, {0x01020304, 0, true}, 7);
    const SpanKey::Bytes openExpected = {0x03, 0xE9, 0xFF, 0x01, 0x02, 0x03, 0x04, 0x00,
                                         0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x07};
    EXPECT_EQ(open, openExpected);
}

// Every interval that meets a run has its key in one of the run's ranges; every key in
// them belongs to an interval that has not ended before the run and begins no later
// than its class's width after it.
TEST(SpanKeyTest, TheRangesOfARunHoldWhatMeetsItAndLittleElse) {
    // The fixed seed repeats the same cases on each execution with one standard library. All draws
    // advance this one engine, so adding or moving a draw changes the cases after it.
    std::mt19937 random(20261214);
    const auto uniform = [&](uint64_t low, uint64_t high) {
        return vel::TimeValue(std::uniform_int_distribution<uint64_t>(low, high)(random));
    };
    // These ten take indexes 0 to 9, and the loop that adds runs of one date starts at index 10 to
    // pass over them, so the two have to change together.
    std::vector<SpanKey::Interval> intervals = {
        {0, 0, false},
        {0, vel::kNoLimit, false},
        {vel::kNoLimit, vel::kNoLimit, false},
        {vel::kFirstValidTime, vel::kFirstValidTime, false},
        {vel::kLastValidDate + kDay - 1, vel::kLastValidDate + kDay - 1, false},
        {vel::kLastValidDate, vel::kNoLimit, false},
        {0, 0, true},
        {vel::kFirstValidTime, 0, true},
        {vel::kLastValidDate + kDay - 1, 0, true},
        {vel::Midnight(0xFFFFFFF0), 0, true},
    };
    for (int i = 0; i < 300; ++i) {
        const vel::TimeValue lo = uniform(0, vel::kNoLimit);
        // Widths of every class, and some just below and at its limits.
        const int c = int(uniform(0, 8));
        // The limits are powers of four in days: 1, 4, 16, up to 65536. With c = 1 a width of 4
        // days is class 3 and a second less is class 2, so even and odd classes both turn up at
        // their edges.
        const uint64_t limit = (uint64_t(1) << (2 * c)) * kDay;
        const uint64_t width = i % 3 == 0 ? limit - uniform(0, 1) : uniform(0, limit);
        // The end is added in 64 bits and cut at kNoLimit, since lo plus 65536 days would not fit
        // a time value. One in seven is open yet keeps its hi, which must then have no effect on
        // whether it meets a run.
        intervals.push_back(
            {lo, vel::TimeValue(std::min<uint64_t>(uint64_t(lo) + width, vel::kNoLimit)),
             i % 7 == 0});
    }
    struct Run {
        vel::TimeValue first, last;
    };
    std::vector<Run> runs = {
        {vel::kFirstValidTime, vel::kFirstValidTime},
        {vel::kLastValidDate, vel::kLastValidDate},
        {vel::kFirstValidTime, vel::kLastValidDate},
        {Day(2026, 11, 29), Day(2027, 1, 9)},
    };
    for (int i = 0; i < 40; ++i) {
        const vel::TimeValue first =
            vel::Midnight(uniform(vel::kFirstValidTime, vel::kLastValidDate));
        const uint64_t days = uniform(0, i % 2 == 0 ? 40 : 3000);
        runs.push_back({first, std::min(vel::TimeValue(first + days * kDay), vel::kLastValidDate)});
    }
    // Runs of one date: an interval's first and last dates, and the dates either side.
    const auto date = [](vel::TimeValue t) {
        // Edges outside the valid dates move to the nearest valid one.
        return std::clamp(vel::Midnight(t), vel::kFirstValidTime, vel::kLastValidDate);
    };
    for (size_t i = 10; i < 40; ++i) {
        const SpanKey::Interval& interval = intervals[i];
        for (const vel::TimeValue edge : {date(interval.lo), date(interval.hi)}) {
            runs.push_back({edge, edge});
            if (edge > vel::kFirstValidTime) {
                runs.push_back({edge - kDay, edge - kDay});
            }
            if (edge < vel::kLastValidDate) {
                runs.push_back({edge + kDay, edge + kDay});
            }
        }
    }
    int met = 0;
    int missed = 0;
    for (const Run& run : runs) {
        const SpanKey::Ranges ranges = SpanKey::RangesOf(kRepeatingEvent, run.first, run.last);
        // run.last is the midnight of the last date, and an interval that begins later on that
        // date still meets the run.
        const uint64_t lastSecond = uint64_t(run.last) + kDay - 1;
        for (size_t i = 0; i < intervals.size(); ++i) {
            const SpanKey::Interval& interval = intervals[i];
            // Spelled out here rather than taken from Meets, so that Meets and the ranges are both
            // held against the same plain comparison.
            const bool meets =
                interval.lo <= lastSecond && (interval.open || interval.hi >= run.first);
            ASSERT_EQ(SpanKey::Meets(interval, run.first, run.last), meets);
            const bool inRanges =
                InRanges(KeyOf(kRepeatingEvent, interval, vel::RecordId(i)), ranges);
            // The text is built only when an assertion fails, which spares the work for each pair
            // of run and interval.
            const auto describe = [&] {
                return Iso(run.first) + ".." + Iso(run.last) + " [" + Iso(interval.lo) + ", " +
                       (interval.open ? "open" : Iso(interval.hi)) + "]";
            };
            if (meets) {
                // A key outside the ranges would be an event lost to a query, while one too many
                // can still be dropped by testing its interval.
                ASSERT_TRUE(inRanges) << describe();
                ++met;
            } else if (inRanges) {
                // A miss begins after the run, less than its class's width after it.
                ASSERT_FALSE(interval.open) << describe();
                ASSERT_GE(interval.hi, run.first) << describe();
                const int c = SpanKey::ClassOf(interval);
                // For class 3 the start lies less than 8 days past the run's last second, for
                // class 0 less than one day.
                ASSERT_LT(uint64_t(interval.lo), lastSecond + (uint64_t(1) << c) * kDay)
                    << describe();
                ++missed;
            }
            // Another kind's ranges never hold the key.
            ASSERT_FALSE(InRanges(KeyOf(kBannerEvent, interval, vel::RecordId(i)), ranges))
                << describe();
        }
    }
    EXPECT_GT(met, 1000) << "the cases meet their runs often enough to mean something";
    // Without such misses the bounds asserted in the branch above would never have been put to
    // use.
    EXPECT_GT(missed, 10);
}

}  // namespace
}  // namespace cal::test
