#pragma once

#include <chrono>
#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "KilledRun.h"
#include "SoakCounts.h"
#include "SoakTool.h"

namespace vel::soak {

// velcore in its scripted mode, killed at a random moment of a script that types
// items into the To-Do window, imports a CSV file through File > Import... and
// synchronizes with a second file through File > Synchronize.... The script echoes
// a line after each step; a step whose line was seen before the kill is
// acknowledged. After each kill the to-do file must hold every acknowledged item
// and all or none of an import, it, the other file and their backups pass SQLite's
// integrity check, and velcore-todo and velcore open the file without complaint.
class DesktopStream {
public:
    // todo is velcore-todo, which reads the files back.
    DesktopStream(std::string home, SoakTool todo, uint32_t seed);

    void Run(int kills, SoakCounts& counts);

private:
    struct Step {
        enum class Kind { Type, Import, Sync } kind;
        std::vector<std::string> texts;  // typed or imported
    };

    std::vector<Step> PlanScript();
    std::string ScriptOf(const std::vector<Step>& steps);
    void CheckAfter(const std::vector<Step>& steps, size_t acknowledged, SoakCounts& counts);
    bool ListOf(const std::string& file, std::set<std::string>& texts, SoakCounts& counts);
    void Fail(SoakCounts& counts, const std::string& what);
    // Starts over with new files once the list grows long.
    void StartOverWhenFull(const std::set<std::string>& texts);
    // The file the syncs go to, with an item of its own.
    bool MakeOther(SoakCounts& counts);

    std::string home_;
    std::string file_;
    std::string other_;
    SoakTool todo_;
    KilledRun runner_;
    std::mt19937 random_;
    std::set<std::string> mustHold_;  // acknowledged texts of the to-do file
    int serial_ = 0;
    int scripts_ = 0;
    std::chrono::microseconds took_{0};
};

}  // namespace vel::soak
