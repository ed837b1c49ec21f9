// Filling one month grid of a large calendar: the 42 day queries for the one-time
// events, and every repeating event walked across the 42 dates with its
// next-occurrence operation, as the month window does when it shows a month. The
// calendar is the history calendar of 100,000 events from 1990 to 2035
// (LargeCalendar.h). The parts are measured alone too, to show where the time goes,
// and the day queries beside one query of the whole six weeks.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "BenchMain.h"
#include "HistoryFiles.h"
#include "LargeCalendar.h"
#include "core/CalendarStore.h"
#include "core/EventKey.h"
#include "core/OccurrenceSpan.h"
#include "rules/EventAccessor.h"
#include "rules/EventFields.h"
#include "rules/Recurrence.h"

namespace {

using bench::Date;

constexpr int kGridDates = 42;
constexpr vel::TimeValue kDay = vel::kSecondsPerDay;

// The 100k history calendar, open for reading for the whole run.
class LargeCalendar {
public:
    LargeCalendar() : store_(bench::HistoryCalendar(bench::kHundredThousand)) {
        if (store_.OpenDatabaseFile(vel::HostDatabaseFile::OpenMode::kReadOnly) != 0) {
            std::abort();
        }
    }

    cal::CalendarStore& Store() { return store_; }

private:
    cal::CalendarStore store_;
};

LargeCalendar& Calendar() {
    static LargeCalendar calendar;
    return calendar;
}

// The grid of June 2026: six weeks from Sunday 31 May.
vel::TimeValue GridStart() {
    return Date("2026-05-31");
}

void BM_MonthFill(benchmark::State& state) {
    cal::CalendarStore& store = Calendar().Store();
    cal::OccurrenceSpan grid(GridStart(), GridStart() + (kGridDates - 1) * kDay);
    for (auto _ : state) {
        if (grid.Fill(store, false) != 0) {
            state.SkipWithError("fill failed");
        }
        benchmark::DoNotOptimize(grid.LineCount());
    }
    state.counters["lines"] = double(grid.LineCount());
}
BENCHMARK(BM_MonthFill)->Unit(benchmark::kMillisecond);

// The same, with every date's lines in the order a day cell lists them.
void BM_MonthFillSorted(benchmark::State& state) {
    cal::CalendarStore& store = Calendar().Store();
    cal::OccurrenceSpan grid(GridStart(), GridStart() + (kGridDates - 1) * kDay);
    for (auto _ : state) {
        if (grid.Fill(store, false) != 0) {
            state.SkipWithError("fill failed");
        }
        grid.SortLines();
    }
    state.counters["lines"] = double(grid.LineCount());
}
BENCHMARK(BM_MonthFillSorted)->Unit(benchmark::kMillisecond);

// The parts: the 42 day queries alone.
void BM_DayQueries(benchmark::State& state) {
    cal::CalendarStore& store = Calendar().Store();
    vel::RecordList events;
    for (auto _ : state) {
        events.clear();
        for (int i = 0; i < kGridDates; ++i) {
            if (store.QueryDay(GridStart() + vel::TimeValue(i) * kDay, events) != 0) {
                state.SkipWithError("query failed");
            }
        }
        benchmark::DoNotOptimize(events.data());
    }
    state.counters["events"] = double(events.size());
}
BENCHMARK(BM_DayQueries)->Unit(benchmark::kMillisecond);

// The baseline of the day queries: one query for the whole six weeks.
void BM_OneRangeQuery(benchmark::State& state) {
    cal::CalendarStore& store = Calendar().Store();
    const cal::EventKey::Bytes low = cal::EventKey::Low(cal::kOneTimeEvent, GridStart());
    const cal::EventKey::Bytes high =
        cal::EventKey::High(cal::kOneTimeEvent, GridStart() + kGridDates * kDay - 1);
    vel::RecordList events;
    for (auto _ : state) {
        events.clear();
        if (store.QueryRange(low, high, 1, events) != 0) {
            state.SkipWithError("query failed");
        }
        benchmark::DoNotOptimize(events.data());
    }
    state.counters["events"] = double(events.size());
}
BENCHMARK(BM_OneRangeQuery)->Unit(benchmark::kMillisecond);

// The repeating events: the query, then the walk of every series over the grid.
void BM_RepeatingQuery(benchmark::State& state) {
    cal::CalendarStore& store = Calendar().Store();
    vel::RecordList series;
    for (auto _ : state) {
        series.clear();
        if (store.QueryRepeating(series) != 0) {
            state.SkipWithError("query failed");
        }
        benchmark::DoNotOptimize(series.data());
    }
    state.counters["series"] = double(series.size());
}
BENCHMARK(BM_RepeatingQuery)->Unit(benchmark::kMillisecond);

void BM_RepeatingWalk(benchmark::State& state) {
    cal::CalendarStore& store = Calendar().Store();
    vel::RecordList series;
    if (store.QueryRepeating(series) != 0) {
        state.SkipWithError("query failed");
        return;
    }
    const vel::TimeValue last = GridStart() + (kGridDates - 1) * kDay;
    size_t occurrences = 0;
    for (auto _ : state) {
        occurrences = 0;
        for (const vel::RecordPtr& event : series) {
            const cal::RecurrenceIterator walk(event);
            for (vel::TimeValue t = walk.NextAfter(GridStart() - 1); t != 0 && t <= last;
                 t = walk.NextAfter(t)) {
                ++occurrences;
            }
        }
        benchmark::DoNotOptimize(occurrences);
    }
    state.counters["occurrences"] = double(occurrences);
}
BENCHMARK(BM_RepeatingWalk)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return bench::RunBenchmarks(argc, argv, [](const bench::Results& results) {
        const auto days = results.Millis("BM_DayQueries");
        const auto range = results.Millis("BM_OneRangeQuery");
        return std::vector<bench::SummaryRow>{
            {"month fill, 42 dates of the 100k calendar",
             bench::Millis(results.Millis("BM_MonthFill")), "", "", ""},
            {"42 day queries, 100k calendar", bench::Millis(days),
             "one range query of the 42 dates: " + bench::Millis(range), bench::Times(days, range),
             ""}};
    });
}
