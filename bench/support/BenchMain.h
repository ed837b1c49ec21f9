#pragma once

// The main of every benchmark program: the runs interleaved and repeated unless the
// command line says otherwise, and at the end a summary of our figures beside their
// peers as a table that bench/run-all gathers.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace benchmark {
class BenchmarkReporter;
}

namespace bench {

// The medians over the repetitions of each benchmark, by its name.
class Results {
public:
    // The real time of one iteration, in milliseconds.
    std::optional<double> Millis(const std::string& name) const;
    std::optional<double> Counter(const std::string& name, const std::string& counter) const;

    // The repetitions' own runs, or the median that a reporter of aggregates alone
    // passes on.
    void AddRun(const std::string& name, bool aggregate, double millis,
                const std::map<std::string, double>& counters);

private:
    struct Samples {
        std::vector<double> millis;
        std::map<std::string, std::vector<double>> counters;
        bool fromAggregate = false;
    };
    std::map<std::string, Samples> samples_;
};

// One row of the summary: what was measured, our figure, the peer's (with its name),
// how the two compare and the target.
struct SummaryRow {
    std::string what;
    std::string ours;
    std::string peer;
    std::string relation;
    std::string target;
};

using Summarizer = std::function<std::vector<SummaryRow>(const Results&)>;

// Figures as the summary writes them; "n/a" for a figure that was not measured.
std::string Millis(std::optional<double> ms);
std::string Megabytes(std::optional<double> mb);
std::string Times(std::optional<double> ours, std::optional<double> peer);  // "2.10x"

// Runs the registered benchmarks, then prints the summary. Returns main's status.
int RunBenchmarks(int argc, char** argv, const Summarizer& summarize);

}  // namespace bench
