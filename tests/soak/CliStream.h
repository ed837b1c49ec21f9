#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "KilledRun.h"
#include "SoakCounts.h"
#include "SoakTool.h"

namespace vel::soak {

// A stream of writes by one command-line program to a file A (add, edit, delete,
// import, and sync with a second file B that only the syncs write), about half of
// them killed at a random moment. It keeps what A and B must hold: what the program
// acknowledged (exit status 0, and its output for an add), and after a kill either
// all of the killed change or none of it. After each kill both files are listed and
// compared, they and their backups pass SQLite's integrity check, and the program
// opens them without complaint.
class CliStream {
public:
    CliStream(SoakTool tool, std::string folder, std::vector<std::string> environment,
              uint32_t seed);

    void Run(int kills, SoakCounts& counts);

private:
    enum class Op { Add, Edit, Delete, Import, Sync };
    // What a change does to A when it lands whole.
    struct Change {
        Listing changed;                // ids with their new text
        std::set<std::string> deleted;  // ids
        std::vector<std::string> added;  // texts of new records
    };

    Op PickOp();
    // Runs op, killed after a random delay when kill; updates the model and counts.
    void Step(Op op, bool kill, SoakCounts& counts);
    void StepSync(bool kill, SoakCounts& counts);
    // Lists file, failing when the program complains; false then.
    bool ListOf(const std::string& file, Listing& listing, SoakCounts& counts);
    // The checks after a kill that every change takes: integrity, the program's check.
    void CheckFiles(SoakCounts& counts);
    std::chrono::microseconds Delay(Op op);
    void Fail(SoakCounts& counts, const std::string& what);
    std::string NextText(const char* what);

    SoakTool tool_;
    std::string folder_;
    std::string a_;
    std::string b_;
    KilledRun runner_;
    std::mt19937 random_;
    Listing modelA_;
    Listing modelB_;
    int pending_ = 0;      // acknowledged changes not yet seen in a listing
    int serial_ = 0;
    std::map<Op, std::chrono::microseconds> took_;
};

}  // namespace vel::soak
