// velcore-cal listing the occurrences of 1, 31, 365 and 3650 days from 2020-01-01, a
// whole process each time, on the 100k and 1M history calendars; beside it the
// sqlite3 shell listing the rows of the same dates from a plain file of as many rows.
// The summary gives the slope: what each extra listed day costs.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <velcore/DateParts.h>

#include "BenchMain.h"
#include "ChildProcess.h"
#include "HistoryFiles.h"
#include "LargeCalendar.h"
#include "PlainEvents.h"
#include "RunFolder.h"

namespace {

// Main registers one benchmark for each calendar size, tool and span here; its body builds a
// command line and hands it to RunListing, which times child processes. The summary then looks the
// results up by the text Name builds and fits them with Slope. Registration and Slope both walk
// this array, so a span added here is timed and fitted alike, but the summary row asks for 1 and
// 3650 by literal, and those two must stay.
constexpr int kDays[] = {1, 31, 365, 3650};
constexpr const char* kFrom = "2020-01-01";

// DateParts counts months from 0, so 1 is added for the printed month.
std::string IsoDate(vel::TimeValue date) {
    vel::DateParts parts;
    vel::SecondsToDateParts(date, parts);
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", parts.year, parts.month + 1, parts.day);
    return text;
}

// The first date counts as a day, hence days - 1: 1 gives 2020-01-01 itself, 31 gives 2020-01-31,
// and 365 gives 2020-12-30, as 2020 is a leap year.
vel::TimeValue LastDate(int days) {
    return bench::Date(kFrom) + vel::TimeValue(days - 1) * vel::kSecondsPerDay;
}

// A last line without a newline still counts; a file that cannot be opened gives 0.
size_t CountLines(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    size_t lines = 0;
    for (std::string line; std::getline(in, line);) {
        ++lines;
    }
    return lines;
}

// The lines the command prints, from one run outside the time; then the timed runs,
// their output thrown away.
void RunListing(benchmark::State& state, const std::vector<std::string>& argv) {
    bench::ChildOptions options;
    options.environment = bench::HomeEnvironment(bench::RunFolder() + "/list-home");
    // Only the output path differs, so the checking run and the timed runs share one environment.
    bench::ChildOptions caught = options;
    caught.outPath = bench::RunFolder() + "/list.out";
    const bench::ChildRun check = bench::RunChild(argv, caught);
    if (check.status != 0) {
        state.SkipWithError((argv[0] + " failed: " + check.error).c_str());
        return;
    }
    const size_t lines = CountLines(caught.outPath);
    for (auto _ : state) {
        const bench::ChildRun run = bench::RunChild(argv, options);
        if (run.status != 0) {
            state.SkipWithError((argv[0] + " failed: " + run.error).c_str());
            return;
        }
        // The child's own measured time is what counts, which is why main registers with
        // UseManualTime.
        state.SetIterationTime(run.seconds);
    }
    state.counters["lines"] = double(lines);
}

// Target: at most 0.1 ms per extra listed day.
void ListVelcoreCal(benchmark::State& state, int events, int days) {
    RunListing(state, {bench::ProgramBeside("velcore-cal"), bench::HistoryCalendar(events), "list",
                       "--from", kFrom, "--to", IsoDate(LastDate(days))});
}

// The peer: the rows of the dates, in their order, with their times and texts.
void ListSqliteShell(benchmark::State& state, int events, int days) {
    const std::string shell = bench::FindOnPath("sqlite3");
    if (shell.empty()) {
        state.SkipWithError(
            "the sqlite3 command-line shell is not installed (Debian package sqlite3)");
        return;
    }
    uint8_t low[bench::kKeyBytes];
    uint8_t high[bench::kKeyBytes];
    // The range is half open: high is the midnight after the last date and is itself left out. For
    // 1 day it runs from 2020-01-01 00:00 up to, but without, 2020-01-02 00:00.
    bench::BuildEventKey(low, bench::kPlainOneTime, bench::Date(kFrom), "", 0);
    bench::BuildEventKey(high, bench::kPlainOneTime, LastDate(days) + vel::kSecondsPerDay, "", 0);
    // SQLite's 'unixepoch' expects seconds from 1970, so the stored start is shifted before it is
    // formatted.
    const std::string sql =
        "SELECT date(start - 2082844800, 'unixepoch'), time(start - 2082844800, 'unixepoch'), "
        "id, kind, text FROM events WHERE key >= " +
        bench::KeyLiteral(low) + " AND key < " + bench::KeyLiteral(high) + " ORDER BY key;";
    RunListing(state, {shell, "-batch", "-separator", "\t", bench::PlainEventsFile(events), sql});
}

// Gives names such as List/100k/velcore-cal/days:31. Registration and lookup must both use it, or
// the summary finds no result.
std::string Name(const char* tool, int events, int days) {
    return std::string("List/") + bench::SizeName(events) + "/" + tool +
           "/days:" + std::to_string(days);
}

// The least-squares slope of the listing's time over the days, in ms per day.
std::optional<double> Slope(const bench::Results& results, const char* tool, int events) {
    double n = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (const int days : kDays) {
        const std::optional<double> ms = results.Millis(Name(tool, events, days));
        // One missing span gives no slope at all, rather than a fit over fewer points.
        if (!ms) {
            return std::nullopt;
        }
        n += 1;
        sx += days;
        sy += *ms;
        sxx += double(days) * days;
        sxy += days * *ms;
    }
    // The fixed cost of starting a process falls into the intercept, not the slope: times of 10,
    // 13, 46.4 and 374.9 ms give 0.1 ms per day, with 9.9 ms left over. The divisor is zero only
    // if all spans are equal.
    return (n * sxy - sx * sy) / (n * sxx - sx * sx);
}

std::string PerDay(std::optional<double> slope) {
    if (!slope) {
        return "n/a";
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.4f ms/day", *slope);
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    for (const int events : {bench::kHundredThousand, bench::kMillion}) {
        for (const int days : kDays) {
            benchmark::RegisterBenchmark(Name("velcore-cal", events, days).c_str(), ListVelcoreCal,
                                         events, days)
                ->Unit(benchmark::kMillisecond)
                ->UseManualTime();
            benchmark::RegisterBenchmark(Name("sqlite3-shell", events, days).c_str(),
                                         ListSqliteShell, events, days)
                ->Unit(benchmark::kMillisecond)
                ->UseManualTime();
        }
    }
    return bench::RunBenchmarks(argc, argv, [](const bench::Results& results) {
        std::vector<bench::SummaryRow> rows;
        for (const int events : {bench::kHundredThousand, bench::kMillion}) {
            const auto ours = Slope(results, "velcore-cal", events);
            const auto peer = Slope(results, "sqlite3-shell", events);
            // The ratio compares the two slopes, not the whole times, so startup costs do not blur
            // it.
            rows.push_back({"velcore-cal list, " + bench::SizeName(events) +
                                " calendar, each extra listed day (whole process; 1 day: " +
                                bench::Millis(results.Millis(Name("velcore-cal", events, 1))) +
                                ", 3650 days: " +
                                bench::Millis(results.Millis(Name("velcore-cal", events, 3650))) +
                                ")",
                            PerDay(ours), "sqlite3 shell, plain rows: " + PerDay(peer),
                            bench::Times(ours, peer), "<= 0.1 ms/day"});
        }
        return rows;
    });
}
