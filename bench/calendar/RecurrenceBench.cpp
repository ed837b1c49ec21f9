// Walking every occurrence of a series from 1905 to 2038 with NextAfter, one
// benchmark per rule, beside libical expanding the equivalent RRULE over the same
// span. Prints the ratio of the two rates at the end.
#include <benchmark/benchmark.h>
#include <libical/ical.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <velcore/ByteOrder.h>
#include <velcore/RecordAccessor.h>

#include "core/CalendarIds.h"
#include "core/CalendarRecord.h"
#include "core/EventFields.h"
#include "core/Recurrence.h"

namespace {

// 10 January 1905, a Tuesday: the second Tuesday of its month.
constexpr vel::TimeValue kFirst = vel::kFirstValidTime + 9 * vel::kSecondsPerDay;

struct Rule {
    int16_t type;
    const char* name;
    const char* rrule;  // the same dates for libical
};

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
    uint8_t rule[10];
    vel::StoreBE16(rule, uint16_t(type));
    vel::StoreBE32(rule + 2, kFirst);
    vel::StoreBE32(rule + 6, vel::kNoLimit);
    fields.SetFieldBytes(cal::kRuleTag, std::string_view(reinterpret_cast<char*>(rule), 10));
    return record;
}

size_t WalkOurs(const cal::RecurrenceIterator& series) {
    size_t count = 0;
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
    for (icaltimetype t = icalrecur_iterator_next(it); !icaltime_is_null_time(t);
         t = icalrecur_iterator_next(it)) {
        ++count;
    }
    icalrecur_iterator_free(it);
    return count;
}

icalrecurrencetype LibicalRule(const Rule& rule) {
    const std::string text = std::string(rule.rrule) + ";UNTIL=20381231";
    return icalrecurrencetype_from_string(text.c_str());
}

void Ours(benchmark::State& state, const Rule& rule) {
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
            same = false;
        }
    }
    return same;
}

// The console output, and each run's rate kept for the ratios.
class RateReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            const auto rate = run.counters.find("items_per_second");
            if (rate != run.counters.end() && run.run_type == Run::RT_Iteration) {
                rates[run.benchmark_name()] = rate->second.value;
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> rates;
};

}  // namespace

int main(int argc, char** argv) {
    for (const Rule& rule : kRules) {
        benchmark::RegisterBenchmark((std::string("NextAfter/") + rule.name).c_str(), Ours, rule)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark((std::string("Libical/") + rule.name).c_str(), Libical, rule)
            ->Unit(benchmark::kMicrosecond);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    if (!SameCounts()) {
        return 1;
    }
    RateReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::printf("\n%-22s %16s %16s %8s\n", "occurrences/s", "NextAfter", "libical", "ratio");
    for (const Rule& rule : kRules) {
        const auto ours = reporter.rates.find(std::string("NextAfter/") + rule.name);
        const auto theirs = reporter.rates.find(std::string("Libical/") + rule.name);
        if (ours == reporter.rates.end() || theirs == reporter.rates.end()) {
            continue;
        }
        std::printf("%-22s %16.0f %16.0f %7.1fx\n", rule.name, ours->second, theirs->second,
                    ours->second / theirs->second);
    }
    return 0;
}
