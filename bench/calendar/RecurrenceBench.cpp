// Walking every occurrence of a series from 1905 to 2038 with NextAfter, one
// benchmark per rule, beside libical expanding the equivalent RRULE over the same
// span. The summary puts the two rates side by side.
#include <benchmark/benchmark.h>
#include <libical/ical.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include <velcore/ByteOrder.h>
#include <velcore/RecordAccessor.h>

#include "BenchMain.h"
#include "core/CalendarRecord.h"
#include "rules/EventFields.h"
#include "rules/Recurrence.h"

namespace {

// 10 January 1905, a Tuesday: the second Tuesday of its month.
constexpr vel::TimeValue kFirst = vel::kFirstValidTime + 9 * vel::kSecondsPerDay;

// One rule in both notations. The name ends both benchmark names and is how main finds the results
// again, so no two rows may share one.
struct Rule {
    int16_t type;
    const char* name;
    const char* rrule;  // the same dates for libical
};

// The texts lean on kFirst: 10 January 1905 gives BYMONTHDAY=10, BYMONTH=1, 2TU and the TU,TH
// pair. Moving kFirst means changing them, and the start date in WalkLibical, as well.
const Rule kRules[] = {
    {cal::kRepeatDaily, "daily", "FREQ=DAILY"},
    {cal::kRepeatWeekdays, "weekdays", "FREQ=WEEKLY;BYDAY=MO,TU,WE,TH,FR"},
    {cal::kRepeatMwfTth, "tue-thu", "FREQ=WEEKLY;BYDAY=TU,TH"},
    {cal::kRepeatWeekly, "weekly", "FREQ=WEEKLY"},
    {cal::kRepeatFortnightly, "fortnightly", "FREQ=WEEKLY;INTERVAL=2"},
    {cal::kRepeatMonthly, "monthly-by-day", "FREQ=MONTHLY;BYMONTHDAY=10"},
    {cal::kRepeatYearly, "yearly", "FREQ=YEARLY"},
    {cal::kRepeatNthWeekdayOfMonth, "nth-weekday-of-month", "FREQ=MONTHLY;BYDAY=2TU"},
    {cal::kRepeatNthWeekdayOfYear, "nth-weekday-of-year", "FREQ=YEARLY;BYMONTH=1;BYDAY=2TU"},
};

vel::RecordPtr SeriesRecord(int16_t type) {
    vel::RecordPtr record = std::make_shared<cal::CalendarRecord>();
    vel::RecordAccessor fields(record);
    fields.SetFieldShort(vel::kKindTag, cal::kRepeatingEvent);
    fields.SetFieldLong(cal::kStartTag, kFirst);
    // Ten big-endian bytes: the type in 0-1, the start in 2-5, the end in 6-9. kNoLimit gives the
    // series no end of its own, so WalkOurs has to bound the walk.
    uint8_t rule[10];
    vel::StoreBE16(rule, uint16_t(type));
    vel::StoreBE32(rule + 2, kFirst);
    vel::StoreBE32(rule + 6, vel::kNoLimit);
    fields.SetFieldBytes(cal::kRuleTag, std::string_view(reinterpret_cast<char*>(rule), 10));
    return record;
}

size_t WalkOurs(const cal::RecurrenceIterator& series) {
    size_t count = 0;
    // Starting one unit before kFirst lets the first occurrence count. Each result is fed back in,
    // so the loop relies on NextAfter giving a strictly later time, and it stops at the first one
    // past kLastValidDate.
    for (vel::TimeValue t = series.NextAfter(kFirst - 1); t <= vel::kLastValidDate;
         t = series.NextAfter(t)) {
        ++count;
    }
    return count;
}

size_t WalkLibical(const icalrecurrencetype& recurrence) {
    icaltimetype start = icaltime_from_string("19050110");
    icalrecur_iterator* it = icalrecur_iterator_new(recurrence, start);
    size_t count = 0;
    // The iterator yields a null time once the rule's UNTIL is passed, which is what ends this
    // loop. Making and freeing the iterator is part of the measured walk.
    for (icaltimetype t = icalrecur_iterator_next(it); !icaltime_is_null_time(t);
         t = icalrecur_iterator_next(it)) {
        ++count;
    }
    icalrecur_iterator_free(it);
    return count;
}

icalrecurrencetype LibicalRule(const Rule& rule) {
    // UNTIL includes its own day, so 31 December 2038 is still in range. It has to admit the same
    // last dates as kLastValidDate does in WalkOurs.
    const std::string text = std::string(rule.rrule) + ";UNTIL=20381231";
    return icalrecurrencetype_from_string(text.c_str());
}

void Ours(benchmark::State& state, const Rule& rule) {
    // Built before the loop, so encoding the record is not timed.
    const cal::RecurrenceIterator series(SeriesRecord(rule.type));
    size_t occurrences = 0;
    for (auto _ : state) {
        occurrences += WalkOurs(series);
    }
    state.SetItemsProcessed(int64_t(occurrences));
}

void Libical(benchmark::State& state, const Rule& rule) {
    const icalrecurrencetype recurrence = LibicalRule(rule);
    size_t occurrences = 0;
    for (auto _ : state) {
        occurrences += WalkLibical(recurrence);
    }
    // The total over all iterations, which the library divides by the time. The yearly rule has
    // 134 dates from 1905 to 2038, so 1,000 iterations count 134,000 items.
    state.SetItemsProcessed(int64_t(occurrences));
}

// Both expansions must give the same number of dates, or the comparison says nothing.
bool SameCounts() {
    bool same = true;
    for (const Rule& rule : kRules) {
        const size_t ours = WalkOurs(cal::RecurrenceIterator(SeriesRecord(rule.type)));
        const size_t theirs = WalkLibical(LibicalRule(rule));
        if (ours != theirs) {
            std::fprintf(stderr, "%s: %zu occurrences here, %zu from libical\n", rule.name, ours,
                         theirs);
            // The loop goes on after a mismatch, so one run reports every rule that differs.
            same = false;
        }
    }
    return same;
}

// Gives millions per second with one decimal: 2,500,000 becomes "2.5 M/s". An empty value becomes
// "n/a".
std::string Rate(std::optional<double> perSecond) {
    if (!perSecond) {
        return "n/a";
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.1f M/s", *perSecond / 1e6);
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    for (const Rule& rule : kRules) {
        benchmark::RegisterBenchmark((std::string("NextAfter/") + rule.name).c_str(), Ours, rule)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark((std::string("Libical/") + rule.name).c_str(), Libical, rule)
            ->Unit(benchmark::kMicrosecond);
    }
    // This runs before the arguments are looked at, so every rule is walked once whatever they
    // select, and a mismatch ends the program with status 1 before anything is timed.
    if (!SameCounts()) {
        return 1;
    }
    return bench::RunBenchmarks(argc, argv, [](const bench::Results& results) {
        std::vector<bench::SummaryRow> rows;
        for (const Rule& rule : kRules) {
            // SetItemsProcessed publishes its rate under the name "items_per_second"; the
            // benchmark name must match the one registered above.
            const auto ours =
                results.Counter(std::string("NextAfter/") + rule.name, "items_per_second");
            const auto theirs =
                results.Counter(std::string("Libical/") + rule.name, "items_per_second");
            rows.push_back({std::string("occurrences walked per second, ") + rule.name, Rate(ours),
                            "libical: " + Rate(theirs), bench::Times(ours, theirs), ""});
        }
        return rows;
    });
}
