/*
 * Runs the registered benchmarks and turns their figures into a summary table. RunBenchmarks puts
 * its default flags before the user's, then hands the library a SummaryReporter, which prints to
 * the console and passes each usable run to Results::AddRun. When the runs are over, the caller's
 * summarizer asks Results for medians and builds rows with the formatting functions. A figure that
 * is missing travels as an empty optional and ends as "n/a".
 */
#include "BenchMain.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

namespace bench {
namespace {

// Takes a copy, since sorting must not disturb the stored samples. An even count gives the mean of
// the two middle values: for the default 10 repetitions, the fifth and sixth.
std::optional<double> Median(std::vector<double> values) {
    if (values.empty()) {
        return std::nullopt;
    }
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 != 0 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// The console's output, and each run's figures kept for the summary.
class SummaryReporter : public benchmark::ConsoleReporter {
public:
    explicit SummaryReporter(Results& results)
        // Colours on a terminal only: run-all and logs get plain text.
        : ConsoleReporter(::isatty(STDOUT_FILENO) != 0 ? OO_ColorTabular : OO_Tabular),
          results_(results) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            const bool aggregate = run.run_type == Run::RT_Aggregate;
            // Failed runs have no usable time, and the other aggregates, such as mean and standard
            // deviation, are not samples. They are still printed, because the base class gets the
            // full list below.
            if (run.error_occurred || (aggregate && run.aggregate_name != "median")) {
                continue;
            }
            std::map<std::string, double> counters;
            for (const auto& [name, counter] : run.counters) {
                counters[name] = counter.value;
            }
            // The adjusted time is per iteration in the benchmark's own unit. Dividing by the
            // multiplier gives seconds, whatever the unit: 250 microseconds / 1e6 * 1e3 = 0.25 ms.
            const double millis =
                run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e3;
            // Named as registered, without the suffixes of the run's settings.
            const std::string name = run.run_name.function_name +
                                     (run.run_name.args.empty() ? "" : "/" + run.run_name.args);
            results_.AddRun(name, aggregate, millis, counters);
        }
        ConsoleReporter::ReportRuns(runs);
    }

private:
    Results& results_;
};

std::string Cell(std::string text) {
    return text.empty() ? "-" : text;
}

}  // namespace

std::optional<double> Results::Millis(const std::string& name) const {
    const auto found = samples_.find(name);
    return found != samples_.end() ? Median(found->second.millis) : std::nullopt;
}

std::optional<double> Results::Counter(const std::string& name, const std::string& counter) const {
    const auto found = samples_.find(name);
    if (found == samples_.end()) {
        return std::nullopt;
    }
    const auto values = found->second.counters.find(counter);
    return values != found->second.counters.end() ? Median(values->second) : std::nullopt;
}

void Results::AddRun(const std::string& name, bool aggregate, double millis,
                     const std::map<std::string, double>& counters) {
    Samples& samples = samples_[name];
    // The repetitions themselves win over a median computed from them.
    if (aggregate && !samples.millis.empty() && !samples.fromAggregate) {
        return;
    }
    // A real repetition after a stored median throws that median away, so the two kinds never mix
    // in one sample list. Counters go with it, as they came from the same aggregate.
    if (!aggregate && samples.fromAggregate) {
        samples = Samples{};
    }
    samples.fromAggregate = aggregate;
    samples.millis.push_back(millis);
    for (const auto& [counter, value] : counters) {
        samples.counters[counter].push_back(value);
    }
}

std::string Millis(std::optional<double> ms) {
    if (!ms) {
        return "n/a";
    }
    char text[32];
    // The precision follows the size: 0.1234 gives "0.123 ms", 12.34 gives "12.3 ms" and 250.4
    // gives "250 ms". The choice is made before rounding, so 99.96 becomes "100.0 ms".
    std::snprintf(text, sizeof text, *ms < 1 ? "%.3f ms" : *ms < 100 ? "%.1f ms" : "%.0f ms", *ms);
    return text;
}

std::string Megabytes(std::optional<double> mb) {
    if (!mb) {
        return "n/a";
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.1f MB", *mb);
    return text;
}

std::string Times(std::optional<double> ours, std::optional<double> peer) {
    // A peer of zero or less would make the ratio meaningless.
    if (!ours || !peer || *peer <= 0) {
        return "n/a";
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.2fx", *ours / *peer);
    return text;
}

int RunBenchmarks(int argc, char** argv, const Summarizer& summarize) {
    // The defaults go first, so that the same flags given on the command line win.
    std::vector<char*> args(argv, argv + argc);
    // Arrays rather than literals, because the argument list holds pointers to writable
    // characters.
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    static char repeat[] = "--benchmark_repetitions=10";
    // They go right behind the program name, so argv must hold at least that.
    args.insert(args.begin() + 1, {interleave, repeat});
    int count = int(args.size());
    // Added after the count is taken: with one user flag, count is 4 and the vector holds 5
    // pointers, the last null as in a real argv.
    args.push_back(nullptr);
    benchmark::Initialize(&count, args.data());
    // Initialize has taken the flags it knows out of the list and lowered count; whatever remains
    // besides the program name is unknown and ends the program before a run.
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) {
        return 1;
    }
    // Declared before the reporter, which keeps a reference to it.
    Results results;
    SummaryReporter reporter(results);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const std::vector<SummaryRow> rows = summarize(results);
    if (rows.empty()) {
        return 0;
    }
    std::printf("\nSummary (medians of the repetitions):\n\n");
    std::printf("| what | ours | peer | ours vs peer | target |\n|---|---|---|---|---|\n");
    for (const SummaryRow& row : rows) {
        std::printf("| %s | %s | %s | %s | %s |\n", Cell(row.what).c_str(), Cell(row.ours).c_str(),
                    Cell(row.peer).c_str(), Cell(row.relation).c_str(), Cell(row.target).c_str());
    }
    // The table is written out before the caller goes on to its own cleanup.
    std::fflush(stdout);
    return 0;
}

}  // namespace bench
