// The store's queries of a run of dates and OccurrenceSpan against every event of a
// seeded random calendar, each tested on its own with the calendar's occurrence tests;
// and a file written before the interval index existed.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <velcore/HostDatabaseFile.h>
#include <velcore/RecordAccessor.h>

#include "EventFixture.h"
#include "TempDir.h"
#include "core/CalendarStore.h"
#include "core/EventKey.h"
#include "core/LineOrder.h"
#include "core/OccurrenceSpan.h"
#include "core/SpanKey.h"
#include "rules/EventAccessor.h"
#include "rules/EventFields.h"
#include "rules/Recurrence.h"
#include "rules/RuleWalker.h"

namespace cal::test {
namespace {

constexpr vel::TimeValue kDay = vel::kSecondsPerDay;
// This is 49710 days of 86400 seconds. Only 23295 more seconds fit in 32 bits, less than a day, so
// no later midnight exists.
constexpr vel::TimeValue kLastMidnight = 4294944000;  // the last date a time value holds

// Where the calendar crowds its events, so that the runs of the table find many.
const vel::TimeValue kCrowded[] = {Day(2026, 12, 20), Day(2000, 1, 1), Day(2000, 7, 1),
                                   vel::kFirstValidTime, vel::kLastValidDate};

// A calendar of every kind and rule, the same for a seed: one-time events (some
// outside the valid dates), banners from no length to ones whose end passes the
// largest time, series of every type with open and closed rules, rules that end
// before they begin, exclusions, additions before and after the rule, entries and
// blobs that are damaged. Additions are dates, as the calendar makes them.
class RandomCalendar {
public:
    explicit RandomCalendar(uint32_t seed) : random_(seed) {}

    // One update encloses the commits. The edge events come on top of count: six one-time events,
    // four banners and five series, so a calendar of 3000 holds 3015. Of the random ones, four in
    // ten are one-time, two banners and four series.
    void Fill(vel::HostDatabaseFile& store, int count) {
        vel::StoreUpdate update(store);
        ASSERT_EQ(update.Status(), 0);
        AddEdges(store);
        for (int i = 0; i < count; ++i) {
            const uint64_t kind = Uniform(0, 9);
            if (kind < 4) {
                OneTime(store, Date() + vel::TimeValue(Uniform(0, kDay - 1)));
            } else if (kind < 6) {
                const vel::TimeValue start = Date() + vel::TimeValue(Uniform(0, kDay - 1));
                Banner(store, start, BannerLength(start));
            } else {
                RandomSeries(store);
            }
        }
        ASSERT_EQ(update.End(), 0);
    }

private:
    // Both ends are inclusive. Each call advances the shared engine, so a draw added anywhere
    // changes the events made after it, and with them the counts that the tests require.
    uint64_t Uniform(uint64_t low, uint64_t high) {
        return std::uniform_int_distribution<uint64_t>(low, high)(random_);
    }
    // A midnight: mostly valid dates, two in five near a crowded date, a few in 1904
    // and after 2038.
    vel::TimeValue Date() {
        // The thresholds are cumulative percentages: 40 near a crowded date, 54 across the valid
        // dates, 3 before them and 3 after.
        const uint64_t r = Uniform(0, 99);
        int64_t day = 0;
        if (r < 40) {
            // The offset runs from 60 days before the crowded date to 60 days after it. The sum is
            // signed because it may fall below zero for small dates, which the clamp then catches.
            day = int64_t(kCrowded[Uniform(0, 4)] / kDay) + int64_t(Uniform(0, 120)) - 60;
        } else if (r < 94) {
            day = int64_t(Uniform(vel::kFirstValidTime / kDay, vel::kLastValidDate / kDay));
        } else if (r < 97) {
            day = int64_t(Uniform(1, vel::kFirstValidTime / kDay - 1));
        } else {
            day = int64_t(Uniform(vel::kFirstInvalidHigh / kDay, kLastMidnight / kDay));
        }
        // Day 0 is excluded because 0 stands for no date in rules and exceptions, and because
        // RandomSeries starts its walk at first - 1, which would wrap around from 0.
        return vel::TimeValue(std::clamp<int64_t>(day, 1, kLastMidnight / kDay) * kDay);
    }
    vel::TimeValue BannerLength(vel::TimeValue start) {
        // Cumulative percentages again. Exactly one day has a share of its own, as the width at
        // which the length class of the key steps from 0 to 1.
        const uint64_t r = Uniform(0, 99);
        const uint64_t year = 365 * uint64_t(kDay);
        uint64_t length = 0;
        if (r < 15) {
            length = 0;
        } else if (r < 35) {
            length = Uniform(1, kDay - 1);
        } else if (r < 45) {
            length = kDay;
        } else if (r < 65) {
            length = Uniform(kDay, 10 * kDay);
        } else if (r < 80) {
            length = Uniform(10 * kDay, 100 * kDay);
        } else if (r < 90) {
            length = Uniform(100 * kDay, 5 * year);
        } else if (r < 95) {
            length = Uniform(5 * year, 60 * year);
        } else if (r < 97) {
            length = vel::kNoLimit;
        } else {
            // Damaged: the end passes the largest time.
            length = uint64_t(vel::kNoLimit - start) + Uniform(1, 100000);
        }
        // With an early start the damaged length itself outgrows a time value and is cut to
        // kNoLimit. For a start above 0 the end still passes the largest time, as start + kNoLimit
        // does.
        return vel::TimeValue(std::min<uint64_t>(length, vel::kNoLimit));
    }

    // Returns a record that is not yet committed. The caller first adds the fields of its kind and
    // then commits, since the keys are built from what the record holds.
    vel::RecordPtr Event(vel::HostDatabaseFile& store, int16_t kind, vel::TimeValue start) {
        // Texts that differ only in case, one that begins another and an empty one give the line
        // order close calls and ties to settle.
        static const char* const kTexts[] = {"Gym", "gym", "Lunch", "Lunch with Ann", "", "Zoo"};
        vel::RecordPtr record = store.NewRecord();
        EventAccessor event(record);
        const bool timed = Uniform(0, 1) == 1;
        event.InitEvent(kind, start, 0, 0, timed ? EventAccessor::kTimedFlag : 0);
        event.SetFieldText(vel::kTextTag, kTexts[Uniform(0, 5)]);
        return record;
    }
    void OneTime(vel::HostDatabaseFile& store, vel::TimeValue start) {
        store.CommitRecord(*Event(store, kOneTimeEvent, start));
    }
    void Banner(vel::HostDatabaseFile& store, vel::TimeValue start, vel::TimeValue length) {
        const vel::RecordPtr record = Event(store, kBannerEvent, start);
        // The duration has to be in place before the commit, because the banner's key in the
        // interval index contains its end.
        EventAccessor(record).SetDuration(length);
        store.CommitRecord(*record);
    }
    // Takes first and last as they are to be stored in the rule, so a caller can pass a date off
    // its midnight or an end before the beginning. The event's own start is put on the midnight of
    // first plus a time of day.
    void Series(vel::HostDatabaseFile& store, int16_t type, vel::TimeValue first,
                vel::TimeValue last, const ExceptionList& entries) {
        // About a third of the series start at midnight itself, where the start of a line equals
        // its date.
        const vel::TimeValue timeOfDay =
            Uniform(0, 2) == 0 ? 0 : vel::TimeValue(Uniform(0, kDay - 1));
        // Summed in 64 bits and then cut: on the last midnight a time of day above 23295 seconds
        // would pass the largest time.
        const uint64_t start = uint64_t(vel::Midnight(first)) + timeOfDay;
        const vel::RecordPtr record =
            Event(store, kRepeatingEvent, vel::TimeValue(std::min<uint64_t>(start, vel::kNoLimit)));
        vel::RecordAccessor fields(record);
        fields.SetFieldBytes(kRuleTag, RuleBlob(type, first, last));
        // A series without entries gets no exceptions field rather than an empty one.
        if (!entries.empty()) {
            fields.SetFieldBytes(kExceptionsTag, ExceptionBlob(entries));
        }
        store.CommitRecord(*record);
    }

    void RandomSeries(vel::HostDatabaseFile& store) {
        const uint64_t t = Uniform(0, 99);
        // Mostly the rules, then Special, no repeat, and a type that is no rule.
        int16_t type = int16_t(Uniform(kRepeatDaily, kRepeatNthWeekdayOfYear));
        // Of a hundred series 85 keep one of the repeating rules, 8 become Special, 3 do not
        // repeat and 4 have type 42. The first draw is made in either case.
        if (t >= 85) {
            type = t < 93 ? int16_t(kRepeatSpecial) : int16_t(t < 96 ? kRepeatNone : 42);
        }
        const vel::TimeValue first = Date();
        // A first date written off its midnight now and then.
        const vel::TimeValue stored =
            Uniform(0, 9) == 0 ? first + vel::TimeValue(Uniform(1, kDay - 1)) : first;
        // Half of the series end on a whole date up to 20000 days on, 5 in a hundred end in the
        // middle of a day, and up to 7 end before they begin. The rest keep kNoLimit and are open.
        const uint64_t l = Uniform(0, 99);
        static const uint64_t kScales[] = {10, 100, 1000, 20000};
        uint64_t last = vel::kNoLimit;
        if (l < 50) {
            last = first + Uniform(0, kScales[Uniform(0, 3)]) * kDay;
        } else if (l < 55) {
            // The extra seconds put the end off its midnight, so the last date has to be found
            // from a time within it.
            last = first + Uniform(0, 300) * kDay + Uniform(1, kDay - 1);
        } else if (l < 62 && first > 100 * kDay) {
            last = first - Uniform(1, 100) * kDay;  // damaged: ends before it begins
        }
        // A late first date plus up to 20000 days can pass the largest time. Cut to kNoLimit, such
        // a rule becomes an open one.
        last = std::min<uint64_t>(last, vel::kNoLimit);

        ExceptionList entries;
        // Walks the bare rule, without exceptions, so the exclusions picked below are dates the
        // rule really has and removing them changes what shows.
        const RuleWalker rule(type, first, vel::TimeValue(last));
        // NextAfter gives dates strictly later than its argument, so starting a second early lets
        // the first date itself be found.
        vel::TimeValue from = first - 1;
        for (int i = 0; i < 12; ++i) {
            const vel::TimeValue next = rule.NextAfter(from);
            // 0 means the rule has no further date. Rules that end early or yield nothing leave
            // the loop here.
            if (next == 0) {
                break;
            }
            // About one in four of the first twelve dates is removed.
            if (Uniform(0, 3) == 0) {
                entries.push_back({next, 0});
            }
            from = next;
        }
        const vel::TimeValue crowded = kCrowded[Uniform(0, 4)];
        // Half the time the first date on or after a crowded date is removed as well, so that
        // exclusions fall inside the runs of the table too. It may repeat an exclusion already in
        // the list.
        if (const vel::TimeValue near = rule.NextAfter(crowded - 1); near != 0 && Uniform(0, 1)) {
            entries.push_back({near, 0});
        }
        // Up to three additions: before the rule, after its end, within ten days of a crowded
        // date, or on a random date. The first two widen the interval beyond the rule.
        for (uint64_t n = Uniform(0, 3); n > 0; --n) {
            int64_t added = 0;
            switch (Uniform(0, 3)) {
                case 0:
                    added = int64_t(first) - int64_t(Uniform(1, 400) * kDay);
                    break;
                case 1:
                    // For an open rule last is kNoLimit, so this lands past the last midnight and
                    // the clamp brings it back there.
                    added = int64_t(vel::Midnight(vel::TimeValue(last))) +
                            int64_t(Uniform(1, 400) * kDay);
                    break;
                case 2:
                    added = int64_t(crowded) + (int64_t(Uniform(0, 20)) - 10) * kDay;
                    break;
                default:
                    added = Date();
            }
            // Both limits are midnights, so a clamped addition is still a date, and the lower one
            // keeps it from becoming 0, which would add nothing.
            entries.push_back({0, vel::TimeValue(std::clamp<int64_t>(added, kDay, kLastMidnight))});
        }
        // One series in twenty gets entries that must add no date: one with a removed and an added
        // date, which counts as an exclusion, an empty one, and one that adds the largest time.
        if (Uniform(0, 19) == 0) {
            entries.push_back({first + 3 * kDay, first + 5 * kDay});
            entries.push_back({0, 0});
            entries.push_back({0, vel::kNoLimit});
        }
        const uint64_t damage = Uniform(0, 99);
        if (damage == 0) {
            // No rule at all: nothing shows, not even the additions.
            const vel::RecordPtr record = Event(store, kRepeatingEvent, first);
            vel::RecordAccessor(record).SetFieldBytes(kExceptionsTag, ExceptionBlob(entries));
            store.CommitRecord(*record);
            return;
        }
        // The rule loses its first byte and the exceptions their first four. The entry added here
        // makes sure that there is something to cut even when the list was empty.
        if (damage == 1) {
            entries.push_back({0, 0});
            const vel::RecordPtr record = Event(store, kRepeatingEvent, first);
            vel::RecordAccessor fields(record);
            fields.SetFieldBytes(kRuleTag, RuleBlob(type, first, vel::TimeValue(last)).substr(1));
            fields.SetFieldBytes(kExceptionsTag, ExceptionBlob(entries).substr(4));
            store.CommitRecord(*record);
            // Returning here keeps Series from writing a second, intact event.
            return;
        }
        // The stored first date may be off its midnight, while the exclusions were worked out from
        // the midnight. Both must describe the same dates.
        Series(store, type, stored, vel::TimeValue(last), entries);
    }

    // Events at the ends of what a time value holds and of the valid dates.
    void AddEdges(vel::HostDatabaseFile& store) {
        // On either side of each limit: a second before the first valid time and that time itself,
        // then the last second of the last valid date and the first time beyond.
        for (const vel::TimeValue start :
             {vel::TimeValue(0), vel::kFirstValidTime - 1, vel::kFirstValidTime,
              vel::kLastValidDate + kDay - 1, vel::kFirstInvalidHigh, vel::kNoLimit}) {
            OneTime(store, start);
        }
        Banner(store, 0, vel::kNoLimit);
        Banner(store, vel::kLastValidDate, 0xFFFFFFFF);
        Banner(store, vel::kFirstValidTime - 1, 1);   // ends on the first valid date
        Banner(store, Day(2000, 1, 1) - 3600, 3600);  // ends at a midnight
        // This series and the next show on the same valid dates, but the first is open and the
        // second closed, so their keys lie in different classes and both have to be found.
        Series(store, kRepeatDaily, vel::kFirstValidTime, vel::kNoLimit, {});
        Series(store, kRepeatDaily, vel::kFirstValidTime, vel::kLastValidDate, {});
        Series(store, kRepeatWeekly, Day(1904, 12, 25), vel::kNoLimit, {});
        Series(store, kRepeatDaily, 0xFFFFFFF0, vel::kNoLimit, {});
        // The addition of 1905 begins the interval more than a century before the rule's first
        // date, so a run between the two meets the interval though nothing shows there.
        Series(store, kRepeatYearly, vel::kLastValidDate, vel::kNoLimit, {{0, Day(1905, 1, 2)}});
    }

    std::mt19937 random_;
};

struct Line {
    // The defaulted comparison goes by date, then id, then start, in the order the members are
    // declared. Sorting and equality of whole listings both rest on it.
    vel::TimeValue date;
    vel::RecordId id;
    vel::TimeValue start;
    friend auto operator<=>(const Line&, const Line&) = default;
};

std::string Describe(const std::vector<Line>& lines) {
    std::string text;
    for (const Line& line : lines) {
        text += Iso(line.date) + " #" + std::to_string(line.id) + " at " + Iso(line.start) + "\n";
    }
    return text;
}

// The dates of a run as OccurrenceSpan and the store hold them.
struct Dates {
    vel::TimeValue first;
    vel::TimeValue last;
    // A run turned around, or one entirely outside the valid dates, ends up with first after last.
    bool Empty() const { return first > last; }
};
// Each end is limited on one side only. From 0 to two days past the first valid date becomes a run
// of three dates, while 20 to 19 December stays reversed and is therefore empty.
Dates ValidRun(vel::TimeValue first, vel::TimeValue last) {
    return {std::max(vel::Midnight(first), vel::kFirstValidTime),
            std::min(vel::Midnight(last), vel::kLastValidDate)};
}

// Every event of a file, each tested on its own.
class Oracle {
public:
    // Keeps one iterator per series so that it is set up once for all runs. The other kinds get a
    // null entry, which keeps series_ and events_ in step by index.
    explicit Oracle(vel::RecordList events) : events_(std::move(events)) {
        for (const vel::RecordPtr& event : events_) {
            series_.push_back(EventAccessor(event).Kind() == kRepeatingEvent
                                  ? std::make_unique<RecurrenceIterator>(event)
                                  : nullptr);
        }
    }

    const vel::RecordList& Events() const { return events_; }

    // Whether event i shows on a date of the run.
    bool Shows(size_t i, Dates run) const {
        // The comparisons below do not notice a reversed run: with first on the 20th and last on
        // the 19th, a banner from the 18th to the 21st would pass both of its tests.
        if (run.Empty()) {
            return false;
        }
        const EventAccessor event(events_[i]);
        const uint64_t lastSecond = uint64_t(run.last) + kDay - 1;
        switch (event.Kind()) {
            case kOneTimeEvent:
                return event.Start() >= run.first && event.Start() <= lastSecond;
            case kBannerEvent:
                // The end is summed in 64 bits, because a damaged length would otherwise wrap
                // around and seem to end before it starts. An end exactly at midnight still counts
                // for that date.
                return event.Start() <= lastSecond &&
                       uint64_t(event.Start()) + event.Duration() >= run.first;
            case kRepeatingEvent: {
                // One step tells whether the series shows: the first date on or after run.first
                // either lies in the run or none does. 0 and kNoLimit both stand for no date.
                const vel::TimeValue next = series_[i]->NextAfter(run.first - 1);
                return next != 0 && next != vel::kNoLimit && next <= run.last;
            }
            default:
                return false;
        }
    }

    // The lines of the run, as (date, id, start), sorted.
    std::vector<Line> Lines(Dates run) const {
        std::vector<Line> lines;
        if (run.Empty()) {
            return lines;
        }
        for (size_t i = 0; i < events_.size(); ++i) {
            const EventAccessor event(events_[i]);
            const vel::RecordId id = event.GetRecordId();
            const vel::TimeValue start = event.Start();
            switch (event.Kind()) {
                case kOneTimeEvent: {
                    const vel::TimeValue date = vel::Midnight(start);
                    // The calendar's own OccursOn has to agree before the event is listed, so the
                    // comparison of dates is not trusted alone.
                    if (date >= run.first && date <= run.last && OccursOn(events_[i], date)) {
                        lines.push_back({date, id, start});
                    }
                    break;
                }
                case kBannerEvent: {
                    // The banner's dates: from that of its start to that of its end.
                    const uint64_t end = uint64_t(start) + event.Duration();
                    // Starts at the later of the banner's first date and the run's, and gives a
                    // line for each date up to the earlier end. A banner from 23:00 on 31 December
                    // lasting 3600 seconds ends at midnight and gets two lines, the second on 1
                    // January.
                    for (uint64_t date = std::max(vel::Midnight(start), run.first);
                         date <= std::min<uint64_t>(end, run.last); date += kDay) {
                        lines.push_back({vel::TimeValue(date), id, start});
                    }
                    break;
                }
                case kRepeatingEvent: {
                    const RecurrenceIterator& series = *series_[i];
                    for (vel::TimeValue date = series.NextAfter(run.first - 1);
                         date != 0 && date != vel::kNoLimit && date <= run.last;
                         date = series.NextAfter(date)) {
                        // The start of a line is its date plus the event's time of day, so a date
                        // off its midnight would count part of the day twice.
                        EXPECT_EQ(vel::Midnight(date), date) << "additions are dates";
                        lines.push_back({date, id, date + vel::TimeOfDay(start)});
                    }
                    break;
                }
                default:
                    break;
            }
        }
        // The lines were gathered event by event. Sorting puts them in the same order as LinesOf
        // does, so the two lists can be compared directly.
        std::sort(lines.begin(), lines.end());
        return lines;
    }

private:
    vel::RecordList events_;
    std::vector<std::unique_ptr<RecurrenceIterator>> series_;
};

// Sorting gives up the order within a date as the span holds it, so comparing these lists checks
// which lines there are but not how they are arranged.
std::vector<Line> LinesOf(const OccurrenceSpan& span) {
    std::vector<Line> lines;
    for (size_t i = 0; i < span.DateCount(); ++i) {
        for (const Occurrence& line : span.LinesOn(i)) {
            lines.push_back({span.DateAt(i), line.event->Id(), line.start});
        }
    }
    std::sort(lines.begin(), lines.end());
    return lines;
}

// Builds a new span for each call, so no lines carry over from one run to the next. The caller's
// dates go in as they are, and cutting them to the valid ones is left to the span.
std::vector<Line> Fill(CalendarStore& store, vel::TimeValue first, vel::TimeValue last,
                       bool withBanners) {
    OccurrenceSpan span(first, last);
    EXPECT_EQ(span.Fill(store, withBanners), 0);
    return LinesOf(span);
}

// Keeps the order of the records, so that comparing the ids also checks the order in which a query
// gives them.
std::vector<vel::RecordId> Ids(const vel::RecordList& records) {
    std::vector<vel::RecordId> ids;
    for (const vel::RecordPtr& record : records) {
        ids.push_back(record->Id());
    }
    return ids;
}

struct RunCase {
    std::string name;
    vel::TimeValue first;
    vel::TimeValue last;
    bool fill = true;         // also through OccurrenceSpan
    bool dateByDate = false;  // and against OccursOn of each event on each date
};

// One calendar for the suite: the tests only read it.
class SpanQueryTest : public ::testing::Test {
protected:
    // The random events only; the tests also use it as the least number of finds that makes their
    // comparisons worthwhile.
    static constexpr int kEvents = 3000;

    // Creates the file, opens it, fills it and only then reads it back for the oracle, which
    // therefore judges the events as the store returns them and in the order of QueryAll.
    static void SetUpTestSuite() {
        folder = new vel::test::TempDir;
        store = new CalendarStore(folder->File("Random.CL"));
        ASSERT_EQ(store->StoreCreate(), 0);
        ASSERT_EQ(store->OpenDatabaseFile(), 0);
        RandomCalendar(20261220).Fill(*store, kEvents);
        vel::RecordList all;
        ASSERT_EQ(store->QueryAll(all), 0);
        oracle = new Oracle(std::move(all));
    }
    // The store goes before the folder that holds its file.
    static void TearDownTestSuite() {
        delete oracle;
        delete store;
        delete folder;
    }

    std::vector<RunCase> Runs() const {
        std::vector<RunCase> runs = {
            {"a day", Day(2026, 12, 20), Day(2026, 12, 20), true, true},
            {"a month's grid", Day(2026, 11, 29), Day(2027, 1, 9)},
            {"a week across a new year", Day(1999, 12, 26), Day(2000, 1, 1), true, true},
            {"a year", Day(2000, 1, 1), Day(2000, 12, 31)},
            {"the first valid dates", vel::kFirstValidTime, vel::kFirstValidTime + 6 * kDay, true,
             true},
            {"from before the first valid date", 0, vel::kFirstValidTime + 2 * kDay},
            {"the last valid dates", vel::kLastValidDate - 6 * kDay, vel::kLastValidDate, true,
             true},
            {"past the last valid date", vel::kLastValidDate - kDay, vel::kNoLimit},
            {"a run that ends before it begins", Day(2026, 12, 20), Day(2026, 12, 19)},
            {"every valid date", vel::kFirstValidTime, vel::kLastValidDate, false},
        };
        // The first and last dates of some banners' and series' intervals, and the
        // dates just outside them.
        int banners = 0;
        int series = 0;
        for (const vel::RecordPtr& event : oracle->Events()) {
            // Bounds are reduced to their midnights because a run is made of dates.
            const int16_t kind = event->Data().Kind();
            const SpanKey::Interval interval = SpanKey::IntervalOf(event->Data());
            const vel::TimeValue lo = vel::Midnight(interval.lo);
            const vel::TimeValue hi = vel::Midnight(interval.hi);
            // An open interval has no last date to test. The margin of a day keeps the dates just
            // outside the interval valid, and a length of two days or more keeps its first and
            // last dates apart.
            const bool inside = !interval.open && lo > vel::kFirstValidTime + kDay &&
                                hi < vel::kLastValidDate - kDay && hi - lo >= 2 * kDay;
            int& taken = kind == kBannerEvent ? banners : series;
            // At most four are taken for each of the two counters, six runs apiece, so the table
            // grows by no more than 48 runs.
            if (!inside || taken == 4) {
                continue;
            }
            ++taken;
            const std::string name =
                std::string("#").append(std::to_string(event->Id())).append(" ");
            runs.push_back({name + "first date", lo, lo});
            runs.push_back({name + "day before", lo - kDay, lo - kDay});
            runs.push_back({name + "last date", hi, hi});
            runs.push_back({name + "day after", hi + kDay, hi + kDay});
            // These two runs touch the interval by a single date at one end, where a comparison
            // off by one would lose the event.
            runs.push_back({name + "ending on its first date", lo - 40 * kDay, lo});
            runs.push_back({name + "beginning on its last date", hi, hi + 40 * kDay});
        }
        return runs;
    }

    // Static because the suite's set-up is static and a new fixture object is made for each test,
    // while the calendar is built once.
    static vel::test::TempDir* folder;
    static CalendarStore* store;
    static Oracle* oracle;
};
vel::test::TempDir* SpanQueryTest::folder = nullptr;
CalendarStore* SpanQueryTest::store = nullptr;
Oracle* SpanQueryTest::oracle = nullptr;

TEST_F(SpanQueryTest, TheQueriesOfARunFindWhatShowsThereInTheOrderOfIndexOne) {
    size_t found = 0;
    for (const RunCase& c : Runs()) {
        SCOPED_TRACE(c.name);
        const Dates run = ValidRun(c.first, c.last);
        // What each query must give: the events of its kind in the file's order (index
        // 1) that show on the run, and for series those whose interval meets it.
        std::vector<vel::RecordId> oneTime, banners, series, meeting;
        // Going through the events in the oracle's order makes the expected ids a check of the
        // order as well as of the content.
        for (size_t i = 0; i < oracle->Events().size(); ++i) {
            const vel::RecordPtr& event = oracle->Events()[i];
            const bool shows = oracle->Shows(i, run);
            const int16_t kind = event->Data().Kind();
            if (shows) {
                (kind == kOneTimeEvent  ? oneTime
                 : kind == kBannerEvent ? banners
                                        : series)
                    .push_back(event->Id());
            }
            // Series are held to their interval, not to their dates: a yearly rule from 2000 to
            // 2010 meets a run of one day in between on which it does not show.
            if (kind == kRepeatingEvent && !run.Empty() &&
                SpanKey::Meets(SpanKey::IntervalOf(event->Data()), run.first, run.last)) {
                meeting.push_back(event->Id());
            }
        }
        vel::RecordList got;
        // The queries get the dates of the case, not the ones cut by ValidRun, so the store itself
        // has to deal with reversed runs and invalid dates.
        ASSERT_EQ(store->QueryOneTime(c.first, c.last, got), 0);
        EXPECT_EQ(Ids(got), oneTime);
        got.clear();
        ASSERT_EQ(store->QueryBanners(c.first, c.last, got), 0);
        EXPECT_EQ(Ids(got), banners);
        got.clear();
        ASSERT_EQ(store->QueryRepeating(c.first, c.last, got), 0);
        EXPECT_EQ(Ids(got), meeting);
        // Every series that shows is among them.
        const std::set<vel::RecordId> met(meeting.begin(), meeting.end());
        // The wider answer is useful only if it leaves out no series that does show; whoever uses
        // it then tests the dates.
        for (const vel::RecordId id : series) {
            EXPECT_TRUE(met.contains(id)) << id;
        }
        found += oneTime.size() + banners.size() + series.size();
    }
    EXPECT_GT(found, size_t(kEvents)) << "the runs find enough to mean something";
}

TEST_F(SpanQueryTest, AFilledSpanHasTheLinesOfEveryEventTestedOnItsOwn) {
    size_t lines = 0;
    for (const RunCase& c : Runs()) {
        if (!c.fill) {
            continue;
        }
        SCOPED_TRACE(c.name);
        const Dates run = ValidRun(c.first, c.last);
        const std::vector<Line> expected = oracle->Lines(run);
        const std::vector<Line> filled = Fill(*store, c.first, c.last, true);
        EXPECT_EQ(filled, expected) << "filled:\n"
                                    << Describe(filled) << "expected:\n"
                                    << Describe(expected);
        // The listing without banners is derived from the full one by looking up each line's kind,
        // so leaving banners out must not disturb the other lines.
        std::vector<Line> withoutBanners = expected;
        std::erase_if(withoutBanners, [](const Line& line) {
            return store->FindRecordById(line.id)->Data().Kind() == kBannerEvent;
        });
        EXPECT_EQ(Fill(*store, c.first, c.last, false), withoutBanners);
        lines += expected.size();
        if (!c.dateByDate) {
            continue;
        }
        // A set of date and id pairs, since the check below asks for each pair of event and date
        // whether it was listed.
        std::set<std::pair<vel::TimeValue, vel::RecordId>> listedOn;
        for (const Line& line : expected) {
            listedOn.insert({line.date, line.id});
        }
        for (vel::TimeValue date = run.first; date <= run.last; date += kDay) {
            for (const vel::RecordPtr& event : oracle->Events()) {
                // Works in both directions: a date listed without an occurrence fails just as an
                // occurrence that was not listed. For a week this makes about 21000 checks, which
                // is why only short runs ask for it.
                ASSERT_EQ(listedOn.contains({date, event->Id()}), OccursOn(event, date))
                    << Iso(date) << " #" << event->Id();
            }
        }
    }
    EXPECT_GT(lines, size_t(kEvents));
}

TEST_F(SpanQueryTest, SortedLinesKeepTheirEventsAndFollowTheDayCellOrder) {
    OccurrenceSpan span(Day(2026, 11, 29), Day(2027, 1, 9));
    ASSERT_EQ(span.Fill(*store, true), 0);
    const std::vector<Line> before = LinesOf(span);
    span.SortLines();
    // Both sides are sorted by LinesOf, so this shows that sorting neither lost a line nor gave
    // one another event or start.
    EXPECT_EQ(LinesOf(span), before);
    for (size_t i = 0; i < span.DateCount(); ++i) {
        const std::vector<Occurrence>& lines = span.LinesOn(i);
        for (size_t k = 1; k < lines.size(); ++k) {
            // Compares neighbours the wrong way round and expects false, which lets events with
            // equal keys stand in either order.
            EXPECT_FALSE(LineOrder::Before(LineOrder::KeyOf(lines[k].event),
                                           LineOrder::KeyOf(lines[k - 1].event)))
                << Iso(span.DateAt(i)) << " line " << k;
        }
    }
}

TEST(SpanIndexTest, OneTimeEventsStayOutOfTheIntervalIndex) {
    vel::test::TempDir folder;
    CalendarStore store(folder.File("Keys.CL"));
    ASSERT_EQ(store.StoreCreate(), 0);
    ASSERT_EQ(store.OpenDatabaseFile(), 0);
    // One-time events get the three days of duration too, so it must be the kind and not a missing
    // length that keeps them out of the index.
    const auto record = [&](int16_t kind) {
        vel::RecordPtr event = store.NewRecord();
        EventAccessor(event).InitEvent(kind, Day(2026, 12, 20), 0, 0, 0);
        EventAccessor(event).SetDuration(3 * kDay);
        store.CommitRecord(*event);
        return event;
    };
    SpanKey::Bytes key{};
    EXPECT_FALSE(store.BuildKey(CalendarStore::kSpanIndex, *record(kOneTimeEvent), key));
    EXPECT_FALSE(store.BuildKey(CalendarStore::kSpanIndex, *record(7), key));
    const vel::RecordPtr banner = record(kBannerEvent);
    ASSERT_TRUE(store.BuildKey(CalendarStore::kSpanIndex, *banner, key));
    SpanKey::Bytes expected{};
    // Three days from 20 December end at the midnight of the 23rd, and the key carries that end
    // and the banner's own id.
    SpanKey::Build(kBannerEvent, {Day(2026, 12, 20), Day(2026, 12, 23), false}, banner->Id(),
                   expected);
    EXPECT_EQ(key, expected);
    // Index 1 keeps every event, as before.
    EventKey::Bytes eventKey{};
    EXPECT_TRUE(store.BuildKey(CalendarStore::kEventIndex, *record(kOneTimeEvent), eventKey));
}

// A calendar store as files were written before the interval index: index 1 alone.
class IndexOneStore : public CalendarStore {
public:
    using CalendarStore::CalendarStore;
    // Only the set of indexes differs from CalendarStore, so the records themselves are written by
    // the same code as in a current file.
    void DefineIndexes() override { DefineIndex(EventKey::kLength, 1); }
};

// A file of the random calendar written with index 1 alone, closed, and what the
// oracle lists of it over a few runs.
class OldLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Everything the tests compare with is worked out while this store is open, before a store
        // with both indexes touches the file.
        IndexOneStore old(path);
        ASSERT_EQ(old.StoreCreate(), 0);
        ASSERT_EQ(old.OpenDatabaseFile(), 0);
        RandomCalendar(7).Fill(old, 800);
        vel::RecordList all;
        ASSERT_EQ(old.QueryAll(all), 0);
        const Oracle oracle(std::move(all));
        for (const RunCase& c : kRuns) {
            expected.push_back(oracle.Lines(ValidRun(c.first, c.last)));
            // An empty expectation would also be met by a store that finds nothing.
            ASSERT_FALSE(expected.back().empty()) << c.name;
        }
        // Closed so that the test can open the same path with a store of its own.
        old.CloseDatabaseFile();
    }

    // The store lives only for this call, so a second call opens the file as the first one left
    // it.
    void ExpectSameListing(vel::HostDatabaseFile::OpenMode mode) {
        CalendarStore store(path);
        ASSERT_EQ(store.OpenDatabaseFile(mode), 0);
        // expected was filled in the order of kRuns, so one index serves both.
        for (size_t i = 0; i < std::size(kRuns); ++i) {
            SCOPED_TRACE(kRuns[i].name);
            EXPECT_EQ(Fill(store, kRuns[i].first, kRuns[i].last, true), expected[i]);
        }
    }

    const RunCase kRuns[3] = {
        {"a month's grid", Day(2026, 11, 29), Day(2027, 1, 9)},
        {"a year", Day(2000, 1, 1), Day(2000, 12, 31)},
        {"the last valid dates", vel::kLastValidDate - 6 * kDay, vel::kLastValidDate},
    };
    vel::test::TempDir folder;
    // Members are initialised in the order of declaration, so the folder has to stand before the
    // path taken from it.
    const std::string path = folder.File("Old.CL");
    std::vector<std::vector<Line>> expected;
};

TEST_F(OldLayoutTest, ReadOnlyItListsTheSameEventsOpenedWithBothIndexes) {
    // In this mode the file keeps its old layout, so the interval queries must find their events
    // although no such keys were written to it.
    ExpectSameListing(vel::HostDatabaseFile::OpenMode::kReadOnly);
}

// Opened for writing the store rebuilds the keys in the file, which then reads as it
// is; the backup of the old layout is brought up to date first.
TEST_F(OldLayoutTest, OpenedForWritingItListsTheSameEventsWithItsKeysRebuilt) {
    // The order matters: the first call opens the old file for writing, and the second then has to
    // get the same lines from the result without being able to change it.
    ExpectSameListing(vel::HostDatabaseFile::OpenMode::kReadWrite);
    ExpectSameListing(vel::HostDatabaseFile::OpenMode::kReadOnly);
}

}  // namespace
}  // namespace cal::test
