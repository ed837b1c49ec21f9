// velcore started until the month window of its calendar is drawn, a whole process
// each time, in an empty home of its own whose default calendar is a copy of the
// history calendar of 10k, 100k or 1M events, or of an empty one: the floor that the
// others are measured against. The clock is pinned to December 2026, inside the
// history. The time runs from the start of the process to the screenshot of the
// month window (which draws it); the peak memory of the whole run is a counter.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdio>
#include <string>
#include <vector>

#include "BenchMain.h"
#include "HistoryFiles.h"
#include "RunFolder.h"
#include "VelcoreHome.h"

namespace {

constexpr const char* kScript =
    "launch Calendar 1\n"
    "screenshot window @front month.png\n"
    "quit\n";
constexpr const char* kDrawn = "screenshot: ";

std::string CalendarOf(int events) {
    return events == 0 ? bench::EmptyCalendar() : bench::HistoryCalendar(events);
}

std::string NameOf(int events) {
    return events == 0 ? "empty" : bench::SizeName(events);
}

// One run outside the time, to see that the window shows the month it should.
bool ShowsDecember(benchmark::State& state, const std::string& calendar) {
    const bench::VelcoreHome home(bench::RunFolder() + "/launch-check", calendar);
    const bench::ChildRun run =
        home.Run("launch Calendar 1\nprint text @front\nquit\n", "December 2026");
    if (run.status != 0 || run.markSeconds == 0) {
        std::fprintf(stderr, "velcore did not show December 2026 (status %d):\n%s%s\n", run.status,
                     run.error.c_str(), home.Errors().c_str());
        state.SkipWithError("velcore did not show the month window");
        return false;
    }
    return true;
}

// Targets: the 1M calendar at most 1.3x the 10k; the 100k under 30 ms above the empty
// floor; velcore's peak memory showing the 100k month under 40 MB.
void Launch(benchmark::State& state, int events) {
    const std::string calendar = CalendarOf(events);
    if (!ShowsDecember(state, calendar)) {
        return;
    }
    double peak = 0;
    double whole = 0;
    for (auto _ : state) {
        const bench::VelcoreHome home(bench::RunFolder() + "/launch-home", calendar);
        const bench::ChildRun run = home.Run(kScript, kDrawn);
        if (run.status != 0 || run.markSeconds == 0) {
            std::fprintf(stderr, "velcore failed (status %d):\n%s%s\n", run.status,
                         run.error.c_str(), home.Errors().c_str());
            state.SkipWithError("velcore did not draw the month window");
            return;
        }
        state.SetIterationTime(run.markSeconds);
        peak += run.maxRssMB;
        whole += run.seconds * 1e3;
    }
    // A child's peak as wait4 tells it includes what this process held when it started
    // the child; this one stays far below velcore's.
    struct rusage self {};
    ::getrusage(RUSAGE_SELF, &self);
    if (double(self.ru_maxrss) / 1024.0 * double(state.iterations()) >= peak) {
        state.SkipWithError("the benchmark's own memory hides velcore's peak");
        return;
    }
    state.counters["peak_MB"] = benchmark::Counter(peak, benchmark::Counter::kAvgIterations);
    state.counters["whole_run_ms"] = benchmark::Counter(whole, benchmark::Counter::kAvgIterations);
}

}  // namespace

int main(int argc, char** argv) {
    for (const int events : {0, bench::kTenThousand, bench::kHundredThousand, bench::kMillion}) {
        benchmark::RegisterBenchmark(("Launch/" + NameOf(events)).c_str(), Launch, events)
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(2);
    }
    return bench::RunBenchmarks(argc, argv, [](const bench::Results& results) {
        const auto empty = results.Millis("Launch/empty");
        const auto ten = results.Millis("Launch/10k");
        const auto hundred = results.Millis("Launch/100k");
        const auto million = results.Millis("Launch/1M");
        const auto peak = results.Counter("Launch/100k", "peak_MB");
        const auto emptyPeak = results.Counter("Launch/empty", "peak_MB");
        std::optional<double> above;
        if (hundred && empty) {
            above = *hundred - *empty;
        }
        return std::vector<bench::SummaryRow>{
            {"launch to the drawn month, 1M calendar (whole process)", bench::Millis(million),
             std::string("10k calendar: ").append(bench::Millis(ten)), bench::Times(million, ten),
             "<= 1.3x the 10k"},
            {"launch to the drawn month, 100k calendar (whole process)", bench::Millis(hundred),
             std::string("empty calendar: ").append(bench::Millis(empty)),
             std::string("+").append(bench::Millis(above)), "< 30 ms above the empty"},
            {"peak memory of velcore showing the 100k month", bench::Megabytes(peak),
             std::string("empty calendar: ").append(bench::Megabytes(emptyPeak)),
             bench::Times(peak, emptyPeak), "< 40 MB"}};
    });
}
