// The recurrence iterator: the edge cases of the rules, the exception operations,
// SetRule's pruning, and records whose recurrence fields are damaged.

#include <gtest/gtest.h>

#include <velcore/Diagnostics.h>

#include "EventFixture.h"
#include "rules/EventAccessor.h"
#include "rules/Recurrence.h"

namespace cal::test {
namespace {

using RecurrenceTest = EventFixture;

// Keeps the order and any duplicates, so comparing two such lists checks sequence as well as
// content, and a failed expectation prints dates instead of seconds.
std::vector<std::string> IsoDates(const std::vector<vel::TimeValue>& dates) {
    std::vector<std::string> out;
    for (const vel::TimeValue date : dates) {
        out.push_back(Iso(date));
    }
    return out;
}

// The first n occurrences of a series.
std::vector<std::string> FirstOccurrences(const vel::RecordPtr& event, size_t n) {
    // NextAfter gives the first occurrence strictly after its argument. Starting from First() - 1
    // therefore lets the first date itself come out, while passing t back in moves on to the next
    // one. The first date need not be an occurrence: a weekday series from Saturday 3 January 2026
    // yields 5 January first.
    const RecurrenceIterator series(event);
    std::vector<vel::TimeValue> dates;
    // Two things end the loop: kNoLimit, which NextAfter returns when nothing is left, and the
    // count n, without which a series with no last date would run on to the end of the time range.
    for (vel::TimeValue t = series.NextAfter(series.First() - 1);
         t != vel::kNoLimit && dates.size() < n; t = series.NextAfter(t)) {
        dates.push_back(t);
    }
    return IsoDates(dates);
}

TEST_F(RecurrenceTest, RuleEdgeCases) {
    struct Case {
        const char* name;
        int16_t type;
        vel::TimeValue first;
        std::vector<std::string> expected;
    };
    // The day comes from the first date, not from the previous occurrence. Monthly from 31 January
    // gives 28 February and then 31 March again; stepping from February's result would stick at
    // 28. Monthly and yearly differ on a missing day: monthly clamps back to the month's end,
    // while yearly from 29 February moves on to 1 March and returns to 29 February in 2028.
    const Case cases[] = {
        {"weekdays from a Saturday start on the Monday",
         kRepeatWeekdays,
         Day(2026, 1, 3),
         {"2026-01-05", "2026-01-06", "2026-01-07", "2026-01-08", "2026-01-09", "2026-01-12"}},
        {"MWF/TTH from a Thursday: Tuesdays and Thursdays",
         kRepeatMwfTth,
         Day(2026, 1, 8),
         {"2026-01-08", "2026-01-13", "2026-01-15", "2026-01-20", "2026-01-22"}},
        {"MWF/TTH from a Friday: Mondays, Wednesdays, Fridays",
         kRepeatMwfTth,
         Day(2026, 1, 9),
         {"2026-01-09", "2026-01-12", "2026-01-14", "2026-01-16", "2026-01-19"}},
        {"monthly from 31 January clamps to each month's end",
         kRepeatMonthly,
         Day(2026, 1, 31),
         {"2026-01-31", "2026-02-28", "2026-03-31", "2026-04-30", "2026-05-31"}},
        {"monthly from 31 January in a leap year",
         kRepeatMonthly,
         Day(2028, 1, 31),
         {"2028-01-31", "2028-02-29", "2028-03-31", "2028-04-30"}},
        {"yearly from 29 February falls on 1 March in other years",
         kRepeatYearly,
         Day(2024, 2, 29),
         {"2024-02-29", "2025-03-01", "2026-03-01", "2027-03-01", "2028-02-29"}},
        // 29 June 2026 is a fifth Monday; July and September have four Mondays.
        {"fifth Monday: the last Monday of months with four",
         kRepeatNthWeekdayOfMonth,
         Day(2026, 6, 29),
         {"2026-06-29", "2026-07-27", "2026-08-31", "2026-09-28"}},
        {"2nd Tuesday of March each year",
         kRepeatNthWeekdayOfYear,
         Day(2026, 3, 10),
         {"2026-03-10", "2027-03-09", "2028-03-14"}},
        {"fortnightly",
         kRepeatFortnightly,
         Day(2026, 12, 24),
         {"2026-12-24", "2027-01-07", "2027-01-21"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The series have no last date, so exactly as many occurrences are fetched as the row
        // lists. A series that ended too early would give a shorter list and fail too.
        EXPECT_EQ(FirstOccurrences(NewSeries(c.type, c.first, vel::kNoLimit), c.expected.size()),
                  c.expected);
    }
}

TEST_F(RecurrenceTest, SeriesWithoutOccurrencesAreEmpty) {
    struct Case {
        const char* name;
        int16_t type;
        vel::TimeValue first, last;
        // An entry is a pair of removed date and added date, with 0 in the half that is not used:
        // {jan5, 0} excludes 5 January, {0, jan5} adds it.
        ExceptionList entries;
        bool empty;
    };
    const vel::TimeValue jan5 = Day(2026, 1, 5);
    // Emptiness is judged after the exceptions. Weekly from 5 to 12 January has two occurrences:
    // excluding both leaves nothing, excluding only the 5th leaves the 12th. Additions count by
    // themselves, even for a rule that ends before it starts (jan5 - 1 is the last second of 4
    // January) and even when the added date, 1 December 2025, lies before the first date.
    const Case cases[] = {
        {"last date before the first", kRepeatWeekly, jan5, jan5 - 1, {}, true},
        {"every occurrence excluded",
         kRepeatWeekly,
         jan5,
         Day(2026, 1, 12),
         {{jan5, 0}, {Day(2026, 1, 12), 0}},
         true},
        {"special without additions", kRepeatSpecial, jan5, vel::kNoLimit, {}, true},
        {"special with an addition",
         kRepeatSpecial,
         jan5,
         vel::kNoLimit,
         {{0, jan5 + 7 * 86400}},
         false},
        {"ended rule, addition before the first date",
         kRepeatWeekly,
         jan5,
         jan5 - 1,
         {{0, Day(2025, 12, 1)}},
         false},
        {"one occurrence left", kRepeatWeekly, jan5, Day(2026, 1, 12), {{jan5, 0}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RecurrenceIterator(NewSeries(c.type, c.first, c.last, c.entries)).IsSeriesEmpty(),
                  c.empty);
    }
}

TEST_F(RecurrenceTest, ExcludeAndIncludeUndoEachOtherInsteadOfPilingUpEntries) {
    // 5 and 12 January 2026 are Mondays and so dates of the rule; 7 January is a Wednesday and can
    // only be in the series as an addition.
    const vel::TimeValue jan5 = Day(2026, 1, 5), jan7 = Day(2026, 1, 7), jan12 = Day(2026, 1, 12);
    const vel::RecordPtr event = NewSeries(kRepeatWeekly, jan5, vel::kNoLimit);
    RecurrenceIterator series(event);

    series.IncludeDate(jan7 + 3600);  // any time of the day names the date
    series.ExcludeDate(jan12);
    EXPECT_EQ(series.Exceptions(), (ExceptionList{{0, jan7}, {jan12, 0}}));
    // A second iterator built on the same record reads the fields afresh, so this compares what
    // was stored with what the editing iterator holds.
    EXPECT_EQ(RecurrenceIterator(event).Exceptions(), series.Exceptions()) << "written through";

    // Excluding the added date removes the addition; including the excluded rule
    // date removes the exclusion; a date already in the series, or already out, is
    // left alone.
    series.ExcludeDate(jan7);
    // The list is back to empty after this call: the exclusion of 12 January is dropped, and no
    // addition is stored for a date the rule already gives.
    series.IncludeDate(jan12);
    EXPECT_TRUE(series.Exceptions().empty());
    EXPECT_FALSE(vel::RecordAccessor(event).HasField(kExceptionsTag)) << "empty list removed";
    series.IncludeDate(jan12);
    // 8 January is a Thursday, which the weekly rule does not give, yet the first call still
    // stores an exclusion for it. The second call finds that entry and adds no duplicate.
    series.ExcludeDate(Day(2026, 1, 8));
    series.ExcludeDate(Day(2026, 1, 8));
    EXPECT_EQ(series.Exceptions(), (ExceptionList{{Day(2026, 1, 8), 0}}));
    // The range of Walk leaves out its start and takes in its end, hence jan5 - 1 to get 5 January
    // while 19 January is reached as given. The stored exclusion of the 8th takes nothing away
    // from the Mondays.
    EXPECT_EQ(IsoDates(Walk(series, jan5 - 1, Day(2026, 1, 19))),
              (std::vector<std::string>{"2026-01-05", "2026-01-12", "2026-01-19"}));
}

TEST_F(RecurrenceTest, NearestRuleOccurrence) {
    const vel::TimeValue jan5 = Day(2026, 1, 5);
    const RecurrenceIterator weekly(NewSeries(kRepeatWeekly, jan5, vel::kNoLimit));
    const RecurrenceIterator ended(NewSeries(kRepeatWeekly, jan5, Day(2026, 1, 19)));
    // The first date lies far back so that the month arithmetic has to span 133 years and still
    // take the day from the 31st, clamped to 28 February in 2038.
    const RecurrenceIterator monthly(NewSeries(kRepeatMonthly, Day(1905, 1, 31), vel::kNoLimit));
    struct Case {
        const char* name;
        // The rows refer to the iterators above instead of holding their own, so those must stay
        // declared before the table and outlive it.
        const RecurrenceIterator& series;
        vel::TimeValue t;
        vel::TimeValue expected;
    };
    const vel::TimeValue halfDay = vel::kSecondsPerDay / 2;
    // Occurrences lie seven days apart, so the midpoint between Monday 12 and Monday 19 January is
    // 15 January at noon. A tie goes to the earlier date and one second more tips it to the later.
    // Outside the series the answer is its nearest end: the first date for June 2025, and the last
    // date, 19 January, for the ended series.
    const Case cases[] = {
        {"midway (3.5 days each way): the earlier", weekly, Day(2026, 1, 15) + halfDay,
         Day(2026, 1, 12)},
        {"a second later: the later", weekly, Day(2026, 1, 15) + halfDay + 1, Day(2026, 1, 19)},
        {"an occurrence itself", weekly, Day(2026, 1, 19), Day(2026, 1, 19)},
        {"before the first date", weekly, Day(2025, 6, 1), jan5},
        {"after the last date", ended, Day(2026, 6, 1), Day(2026, 1, 19)},
        {"far from the first date", weekly, Day(2038, 7, 1), Day(2038, 6, 28)},
        {"a month end 133 years on", monthly, Day(2038, 3, 2), Day(2038, 2, 28)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Iso(c.series.NearestRuleOccurrence(c.t)), Iso(c.expected));
    }
}

TEST_F(RecurrenceTest, SetRulePrunesEntriesAgainstTheNewRule) {
    const vel::TimeValue jan5 = Day(2026, 1, 5);
    const ExceptionList entries = {
        {Day(2026, 1, 12), 0},  // a rule date, excluded
        {0, Day(2026, 1, 14)},  // an added Wednesday
        {Day(2026, 3, 2), 0},   // excluded, late
        {0, Day(2026, 3, 4)},   // added, late
        {Day(2026, 1, 13), 0},  // excluded, but not a Monday
    };
    struct Case {
        const char* name;
        int16_t type;
        // addLow and addHigh bound the added dates that SetRule keeps. Exclusions are not measured
        // against them but against the new rule and its last date.
        vel::TimeValue last, addLow, addHigh;
        ExceptionList expected;
    };
    // The kept entries stay in their old order. With the weekly rule the exclusion of Tuesday 13
    // January goes, because the rule does not give that date; under the daily rule it does, so the
    // exclusion stays and the additions of 14 January and 4 March go as redundant. A range of 0 to
    // 0 is the special case that drops exclusions along with additions.
    const Case cases[] = {
        {"no range empties the list", kRepeatWeekly, vel::kNoLimit, 0, 0, {}},
        {"same rule, everything in range",
         kRepeatWeekly,
         vel::kNoLimit,
         0,
         vel::kNoLimit,
         {{Day(2026, 1, 12), 0},
          {0, Day(2026, 1, 14)},
          {Day(2026, 3, 2), 0},
          {0, Day(2026, 3, 4)}}},
        {"ended: exclusions after the last date go",
         kRepeatWeekly,
         Day(2026, 2, 1),
         0,
         Day(2026, 2, 1),
         {{Day(2026, 1, 12), 0}, {0, Day(2026, 1, 14)}}},
        {"additions outside the range go",
         kRepeatWeekly,
         vel::kNoLimit,
         Day(2026, 2, 1),
         vel::kNoLimit,
         {{Day(2026, 1, 12), 0}, {Day(2026, 3, 2), 0}, {0, Day(2026, 3, 4)}}},
        {"daily: additions now generated go, and so does nothing else",
         kRepeatDaily,
         vel::kNoLimit,
         0,
         vel::kNoLimit,
         {{Day(2026, 1, 12), 0}, {Day(2026, 3, 2), 0}, {Day(2026, 1, 13), 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row needs its own record, since SetRule rewrites the rule and prunes the stored
        // list.
        const vel::RecordPtr event = NewSeries(kRepeatWeekly, jan5, vel::kNoLimit, entries);
        RecurrenceIterator series(event);
        series.SetRule(c.type, vel::kNoLimit, c.last, c.addLow, c.addHigh);
        EXPECT_EQ(series.Exceptions(), c.expected);
        // Reads the record again, so pruning only the iterator's own list would fail here.
        EXPECT_EQ(RecurrenceIterator(event).Exceptions(), c.expected);
        EXPECT_EQ(series.First(), jan5) << "4294967295 keeps the first date";
    }
}

TEST_F(RecurrenceTest, SetRuleSetsTheKindAndTheFirstDateAsAMidnight) {
    const vel::RecordPtr event = NewEvent(kOneTimeEvent, Day(2026, 1, 5) + 9 * 3600);
    RecurrenceIterator series(event);
    EXPECT_EQ(series.Type(), kRepeatNone);
    // The first date is passed with its nine hours on purpose: the stored rule must hold the
    // midnight of that day. The low bound of 1 keeps the range from being the 0 to 0 that empties
    // the list.
    series.SetRule(kRepeatWeekly, Day(2026, 1, 5) + 9 * 3600, vel::kNoLimit, 1, vel::kNoLimit);
    EXPECT_EQ(EventAccessor(event).Kind(), kRepeatingEvent);
    EXPECT_EQ(vel::RecordAccessor(event).GetFieldBytes(kRuleTag),
              RuleBlob(kRepeatWeekly, Day(2026, 1, 5), vel::kNoLimit))
        << "big-endian, first date at midnight";
    // Gives the record an exceptions field, so that its absence after the next SetRule shows a
    // removal and not that it was never there.
    series.IncludeDate(Day(2026, 1, 7));

    series.SetRule(kRepeatNone, vel::kNoLimit, vel::kNoLimit, 1, vel::kNoLimit);
    EXPECT_EQ(EventAccessor(event).Kind(), kOneTimeEvent);
    EXPECT_FALSE(vel::RecordAccessor(event).HasField(kRuleTag));
    EXPECT_FALSE(vel::RecordAccessor(event).HasField(kExceptionsTag));
    // The iterator that made the change must have dropped the rule and the addition of 7 January
    // as well, not just the record.
    EXPECT_EQ(series.NextAfter(0), vel::kNoLimit);
}

TEST_F(RecurrenceTest, CopiedExceptionsWriteBackForUndo) {
    const ExceptionList entries = {{Day(2026, 1, 12), 0}, {0, Day(2026, 1, 14)}};
    const vel::RecordPtr event = NewSeries(kRepeatWeekly, Day(2026, 1, 5), vel::kNoLimit, entries);
    RecurrenceIterator series(event);
    // The copy has to be taken before SetRule, whose 0 to 0 range empties the list and removes the
    // field.
    const ExceptionList saved = series.CopyExceptions();
    series.SetRule(kRepeatWeekly, vel::kNoLimit, vel::kNoLimit, 0, 0);
    EXPECT_FALSE(vel::RecordAccessor(event).HasField(kExceptionsTag));
    series.WriteExceptions(saved);
    // Compares the raw bytes, so the entries must come back with the same values in the same
    // order.
    EXPECT_EQ(vel::RecordAccessor(event).GetFieldBytes(kExceptionsTag), ExceptionBlob(entries));
    // The iterator has to use the restored list at once: 12 January is excluded again, so the next
    // date after the 11th is the added 14th.
    EXPECT_EQ(series.NextAfter(Day(2026, 1, 11)), Day(2026, 1, 14));
}

TEST_F(RecurrenceTest, AReadOnlySeriesAnswersAsTheSeriesOfItsRecord) {
    const ExceptionList entries = {{Day(2026, 1, 12), 0}, {0, Day(2026, 1, 14)}};
    const vel::RecordPtr event =
        NewSeries(kRepeatWeekly, Day(2026, 1, 5), Day(2026, 3, 30), entries);
    // Only a reference to the record; event has to stay in scope for as long as the read-only
    // series is used.
    const vel::HostRecord& held = *event;
    const ConstRecurrenceIterator read{ConstEventAccessor(&held)};
    const RecurrenceIterator series(event);
    EXPECT_EQ(read.Type(), kRepeatWeekly);
    EXPECT_EQ(read.First(), Day(2026, 1, 5));
    EXPECT_EQ(read.Last(), Day(2026, 3, 30));
    EXPECT_EQ(read.Exceptions(), entries);
    // A walk without an upper limit ends here because the rule's last date is 30 March 2026.
    EXPECT_EQ(Walk(read, 0, vel::kNoLimit), Walk(series, 0, vel::kNoLimit));
    // NearestRuleOccurrence looks at the rule alone. It answers 12 January although that date is
    // excluded, and passes over the added 14 January, which is just as near to the 13th.
    EXPECT_EQ(read.NearestRuleOccurrence(Day(2026, 1, 13)), Day(2026, 1, 12));
}

TEST_F(RecurrenceTest, RecordsThatAreNotSeriesReadAsTypeNone) {
    const vel::TimeValue jan5 = Day(2026, 1, 5);
    struct Case {
        const char* name;
        int16_t kind;
        std::optional<std::string> rule;
        std::optional<std::string> exceptions;
    };
    // A valid rule takes 10 bytes, so the blobs of 9 and 11 miss by one on each side. The first
    // row has a valid blob but the wrong kind, which shows that the kind is checked too.
    const Case cases[] = {
        {"one-time event with a rule blob", kOneTimeEvent, RuleBlob(kRepeatDaily, jan5, 0xFFFFFFFF),
         std::nullopt},
        {"series without a rule", kRepeatingEvent, std::nullopt, std::nullopt},
        {"rule of 9 bytes", kRepeatingEvent, RuleBlob(kRepeatDaily, jan5, 0xFFFFFFFF).substr(0, 9),
         std::nullopt},
        {"rule of 11 bytes", kRepeatingEvent, RuleBlob(kRepeatDaily, jan5, 0xFFFFFFFF) + "x",
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const vel::RecordPtr event = NewEvent(c.kind, jan5);
        vel::RecordAccessor fields(event);
        if (c.rule) {
            fields.SetFieldBytes(kRuleTag, *c.rule);
        }
        // All rows get a well-formed addition on 5 January. If the list were read without a usable
        // rule, that date would appear as an occurrence and the checks below would fail.
        fields.SetFieldBytes(kExceptionsTag, ExceptionBlob({{0, jan5}}));
        const RecurrenceIterator series(event);
        // Started at 0 so that finding kNoLimit afterwards proves GetRule wrote both, even though
        // it returns no rule.
        vel::TimeValue first = 0, last = 0;
        EXPECT_EQ(series.GetRule(first, last), kRepeatNone);
        EXPECT_EQ(first, vel::kNoLimit);
        EXPECT_EQ(last, vel::kNoLimit);
        EXPECT_TRUE(series.Exceptions().empty());
        EXPECT_EQ(series.NextAfter(0), vel::kNoLimit);
        EXPECT_TRUE(series.IsSeriesEmpty());
        // A one-time event still occurs on the day it starts, whatever blob it carries. A
        // repeating event without a usable rule occurs on no day, not even that of its start.
        EXPECT_EQ(OccursOn(event, jan5), c.kind == kOneTimeEvent) << "by its start alone";
    }
}

TEST_F(RecurrenceTest, DamagedRecurrenceFieldsNeverCrashOrLoop) {
    const vel::TimeValue jan5 = Day(2026, 1, 5);
    struct Case {
        const char* name;
        int16_t type;
        vel::TimeValue first, last;
    };
    // The dates press on the ends of the 32-bit range. 4294944000 is 49710 whole days, and only
    // 23295 seconds remain above it, so adding one more day would wrap around to a small value.
    const Case cases[] = {
        {"type 0", 0, jan5, vel::kNoLimit},
        {"type 12", 12, jan5, vel::kNoLimit},
        {"type -1", -1, jan5, vel::kNoLimit},
        {"type 32767", 32767, jan5, vel::kNoLimit},
        {"first date 0 (1904)", kRepeatDaily, 0, vel::kNoLimit},
        {"first date in 2040", kRepeatMonthly, 4290000000u, vel::kNoLimit},
        {"first date at the largest midnight", kRepeatNthWeekdayOfYear, 4294944000u, vel::kNoLimit},
        {"first date not a midnight", kRepeatYearly, jan5 + 5000, vel::kNoLimit},
        {"last date before the first", kRepeatDaily, jan5, jan5 - 86400},
    };
    for (const Case& c : cases) {
        // The dates of each row also run under two more rule types, so that odd dates meet the
        // weekday search and the nth-weekday search as well as the row's own type.
        for (const int16_t type :
             {c.type, int16_t(kRepeatWeekdays), int16_t(kRepeatNthWeekdayOfMonth)}) {
            SCOPED_TRACE(std::string(c.name) + ", type " + std::to_string(type));
            const vel::RecordPtr event = NewSeries(c.type, c.first, c.last);
            // Writes the rule bytes directly, so that the record holds exactly these values,
            // including types outside the known range.
            vel::RecordAccessor(event).SetFieldBytes(kRuleTag, RuleBlob(type, c.first, c.last));
            RecurrenceIterator series(event);
            // That this walk returns is part of the test: a step that stood still or wrapped
            // around would keep it going.
            const std::vector<vel::TimeValue> walked = Walk(series, 0, vel::kNoLimit);
            // Strictly rising dates rule out both repeats and wrapping. ASSERT stops at the first
            // bad pair, where a long daily series could otherwise report thousands.
            for (size_t i = 1; i < walked.size(); ++i) {
                ASSERT_LT(walked[i - 1], walked[i]);
            }
            for (const vel::TimeValue t : walked) {
                ASSERT_EQ(vel::TimeOfDay(t), 0u) << "occurrences are dates";
            }
            // The answers are not checked here; the calls only have to return for such a record.
            series.NearestRuleOccurrence(vel::kNoLimit);
            series.IsSeriesEmpty();
            series.IncludeDate(0);  // no date: ignored
            series.ExcludeDate(0);
            EXPECT_TRUE(series.Exceptions().empty());
            series.SetRule(type, vel::kNoLimit, c.last, 1, vel::kNoLimit);
        }
    }
}

TEST_F(RecurrenceTest, EntriesOfTwoZerosAreReportedAndPrunedAsExclusions) {
    const vel::TimeValue jan5 = Day(2026, 1, 5);
    const vel::RecordPtr event =
        NewSeries(kRepeatDaily, jan5, vel::kNoLimit, {{0, 0}, {Day(2026, 1, 6), 0}, {0, 0}});
    RecurrenceIterator series(event);
    // Neither kind while walking: the series only loses the excluded date.
    EXPECT_EQ(IsoDates(Walk(series, jan5 - 1, Day(2026, 1, 7))),
              (std::vector<std::string>{"2026-01-05", "2026-01-07"}));
    // Drops the messages collected so far, so that the comparison below sees only what SetRule
    // reports.
    vel::TakeDiagnostics();
    // An entry of two zeros is pruned as an exclusion of date 0. The daily rule from 5 January
    // does not give that date, so both go, while 6 January is a rule date and its exclusion stays.
    // One message is reported for each such entry.
    series.SetRule(kRepeatDaily, vel::kNoLimit, vel::kNoLimit, 0, vel::kNoLimit);
    EXPECT_EQ(vel::TakeDiagnostics(),
              "Unknown exception kind! = 0, 0\nUnknown exception kind! = 0, 0\n");
    EXPECT_EQ(series.Exceptions(), (ExceptionList{{Day(2026, 1, 6), 0}}));
}

TEST_F(RecurrenceTest, ExceptionBlobsOfTheWrongLengthReadAsNoEntries) {
    const vel::TimeValue jan5 = Day(2026, 1, 5);
    // An entry takes 8 bytes, so none of these lengths is a whole number of entries. With 9 or 15
    // bytes the first entry, the exclusion of 5 January, is complete and must still be ignored:
    // the list counts as a whole or not at all, and so 5 January stays an occurrence.
    for (const size_t length : {1u, 7u, 9u, 15u}) {
        SCOPED_TRACE(length);
        const vel::RecordPtr event = NewSeries(kRepeatWeekly, jan5, vel::kNoLimit);
        vel::RecordAccessor(event).SetFieldBytes(
            kExceptionsTag, ExceptionBlob({{jan5, 0}, {0, Day(2026, 1, 6)}}).substr(0, length));
        const RecurrenceIterator series(event);
        EXPECT_TRUE(series.Exceptions().empty());
        EXPECT_EQ(series.NextAfter(jan5 - 1), jan5);
    }
}

}  // namespace
}  // namespace cal::test
