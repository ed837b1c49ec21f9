// Filling one month grid of a large calendar: the 42 day queries for the one-time
// events, and every repeating event walked across the 42 dates with its
// next-occurrence operation, as the month window does when it shows a month. The
// calendar holds 100,000 one-time events over ten years and 2,000 repeating events
// of every rule. The parts are measured alone too, to show where the time goes.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include <unistd.h>

#include <velcore/DateText.h>
#include <velcore/ErrorFrame.h>

#include "LargeCalendar.h"
#include "core/CalendarIds.h"
#include "core/CalendarStore.h"
#include "core/EventAccessor.h"
#include "core/EventKey.h"
#include "core/OccurrenceSpan.h"
#include "core/Recurrence.h"

namespace {

using bench::Date;

constexpr int kGridDates = 42;
constexpr vel::TimeValue kDay = vel::kSecondsPerDay;

// The calendar, written once per run into a folder of its own.
class LargeCalendar {
public:
    LargeCalendar() {
        folder_ =
            (std::filesystem::temp_directory_path() / ("month-fill-" + std::to_string(::getpid())))
                .string();
        std::filesystem::create_directories(folder_);
        store_ = std::make_unique<cal::CalendarStore>(folder_ + "/Large.CL");
        if (store_->StoreCreate() != 0 || store_->OpenDatabaseFile() != 0) {
            std::abort();
        }
        bench::FillLargeCalendar(*store_);
    }
    ~LargeCalendar() {
        store_.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    cal::CalendarStore& Store() { return *store_; }

private:
    std::string folder_;
    std::unique_ptr<cal::CalendarStore> store_;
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

BENCHMARK_MAIN();
