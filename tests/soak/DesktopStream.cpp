/*
 * Runs velcore on random scripts, kills it at random moments and checks the files it leaves. For
 * each round, Run has PlanScript choose the steps and ScriptOf turn them into script text, then
 * passes the number of acknowledgement lines in the output to CheckAfter. The steps run in order,
 * so that number splits the plan into steps that must have landed and steps that may have.
 * mustHold_ gathers the acknowledged texts over all rounds, until a long list makes the stream
 * start over with new files.
 */
#include "DesktopStream.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "Integrity.h"
#include "SoakEnvironment.h"
#include "TempDir.h"

namespace vel::soak {
namespace {

// ScriptOf writes this prefix and AcknowledgedSteps looks for it, so both have to use the same
// text.
constexpr const char* kAck = "ack ";
// A list this long starts over, so that runs stay short.
constexpr size_t kFullList = 60;

// Does no escaping, so text must not contain a quotation mark. The texts planned here are a word
// and a number.
std::string Quoted(const std::string& text) {
    return "\"" + text + "\"";
}

// The number of steps whose acknowledgement line the run printed.
size_t AcknowledgedSteps(const std::string& out) {
    // The count is also the index of the first step without an acknowledgement: after "ack 0" and
    // "ack 1" it is 2, and steps 0 and 1 are acknowledged.
    size_t count = 0;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        count += line.rfind(kAck, 0) == 0 ? 1 : 0;
    }
    return count;
}

}  // namespace

DesktopStream::DesktopStream(std::string home, SoakTool todo, uint32_t seed)
    : home_(std::move(home)),
      file_(home_ + "/data/velcore/MyToDo.TD"),
      other_(home_ + "/Other.TD"),
      todo_(std::move(todo)),
      runner_(ProgramEnvironment(home_), home_),
      random_(seed) {
    // This makes home_ as well when it is missing. It has to exist before the first run, whose
    // output files go there.
    std::filesystem::create_directories(home_ + "/run");
    chmod((home_ + "/run").c_str(), 0700);
}

void DesktopStream::Fail(SoakCounts& counts, const std::string& what) {
    counts.failures.push_back("velcore in " + home_ + ": " + what);
}

std::vector<DesktopStream::Step> DesktopStream::PlanScript() {
    std::vector<Step> steps;
    const int count = std::uniform_int_distribution<int>(3, 6)(random_);
    for (int i = 0; i < count; ++i) {
        Step step;
        const int pick = std::uniform_int_distribution<int>(0, 5)(random_);
        // Of the six equally likely picks, 0 to 2 type an item, 3 and 4 import and 5 synchronizes.
        // A typed step has one text, an import 1 to 15 and a sync none.
        step.kind = pick < 3 ? Step::Kind::Type : pick < 5 ? Step::Kind::Import : Step::Kind::Sync;
        const int texts = step.kind == Step::Kind::Type     ? 1
                          : step.kind == Step::Kind::Import ? std::uniform_int_distribution<int>(
                                                                  1, 15)(random_)
                                                            : 0;
        for (int t = 0; t < texts; ++t) {
            step.texts.push_back((step.kind == Step::Kind::Type ? "typed " : "imported ") +
                                 std::to_string(++serial_));
        }
        steps.push_back(std::move(step));
    }
    return steps;
}

// Also writes the CSV files that the script imports, so it has to be called before the script
// runs.
std::string DesktopStream::ScriptOf(const std::vector<Step>& steps) {
    std::string script = "launch TASKLIST 1\n";
    for (size_t i = 0; i < steps.size(); ++i) {
        const Step& step = steps[i];
        switch (step.kind) {
            case Step::Kind::Type:
                script += "menu To-Do \"New To-Do Item\"\ntype " + Quoted(step.texts.front()) +
                          "\nkey Return\n";
                break;
            case Step::Kind::Import: {
                // The step's index is in the name because all files are written before the run;
                // with one shared name, a second import would replace the first one's lines.
                const std::string csv = "in" + std::to_string(i) + ".csv";
                vel::test::WriteFileBytes(home_ + "/" + csv, todo_.ImportFile(step.texts));
                // The bare file name works because the runner starts programs with home_ as their
                // working folder. The same goes for Other.TD below, which is other_.
                script += "answer path " + csv + "\nmenu File \"Import...\"\nok\n";
                break;
            }
            case Step::Kind::Sync:
                script += "answer path Other.TD\nmenu File \"Synchronize...\"\n";
                break;
        }
        // The echo follows the commands of its step, so its line appears only once the script has
        // got past them.
        script += std::string("echo ") + kAck + std::to_string(i) + "\n";
    }
    return script;
}

void DesktopStream::Run(int kills, SoakCounts& counts) {
    if (!MakeOther(counts)) {
        return;
    }
    const int target = counts.kills + kills;
    while (counts.kills < target) {
        const std::vector<Step> steps = PlanScript();
        const std::string script = home_ + "/soak.vel";
        vel::test::WriteFileBytes(script, ScriptOf(steps));
        const std::vector<std::string> argv = {VELCORE_PROGRAM, "--offscreen", "--now",
                                               "2026-12-20T09:00:00", "--script", script};
        // The first script runs whole: it tells how long a script takes here.
        const bool kill = took_.count() > 0;
        // The delay reaches a quarter past the last full run: with 4 seconds taken, anything from
        // 0 to 5. Kills thus fall at every stage, and some scripts still finish.
        const KilledRun::Outcome outcome =
            kill ? runner_.RunKilledAfter(argv, std::chrono::microseconds(
                                                    std::uniform_int_distribution<int64_t>(
                                                        0, took_.count() * 5 / 4)(random_)))
                 : runner_.Run(argv);
        ++scripts_;
        if (!outcome.killed && outcome.status != 0) {
            Fail(counts, "script exited with " + std::to_string(outcome.status) + ":\n" +
                             outcome.out + outcome.err);
            return;
        }
        if (!outcome.killed) {
            // Scripts differ in length and the list grows, so the estimate follows the latest run
            // that finished.
            took_ = outcome.took;
        } else {
            ++counts.kills;
        }
        CheckAfter(steps, AcknowledgedSteps(outcome.out), counts);
        if (!counts.failures.empty()) {
            return;
        }
    }
}

bool DesktopStream::ListOf(const std::string& file, std::set<std::string>& texts,
                           SoakCounts& counts) {
    const KilledRun::Outcome run = runner_.Run(todo_.List(file));
    if (run.status != 0 || !run.err.empty()) {
        Fail(counts, "velcore-todo list of " + file + " exited with " +
                         std::to_string(run.status) + ": " + run.err);
        return false;
    }
    for (const auto& [id, text] : todo_.ParseListing(run.out)) {
        texts.insert(text);
    }
    return true;
}

void DesktopStream::CheckAfter(const std::vector<Step>& steps, size_t acknowledged,
                               SoakCounts& counts) {
    std::set<std::string> held;
    // A run killed before its first start made the file leaves none.
    const bool none = mustHold_.empty() && !std::filesystem::exists(file_);
    // Once an item has been acknowledged, a missing file is no longer excused: it is listed like
    // any other and judged by what comes of that.
    if (!none && !ListOf(file_, held, counts)) {
        return;
    }
    std::set<std::string> synced;  // what an acknowledged sync put in the other file
    int checked = 0;
    for (size_t i = 0; i < steps.size(); ++i) {
        const Step& step = steps[i];
        // Typed steps have one text and syncs none, so only an import can land in part: 3 of 8
        // texts found is a failure, 0 or 8 is not. An import that landed whole without its
        // acknowledgement is accepted but not added to mustHold_.
        const size_t landed = size_t(std::count_if(
            step.texts.begin(), step.texts.end(),
            [&](const std::string& text) { return held.count(text) != 0; }));
        if (i < acknowledged) {
            ++checked;
            mustHold_.insert(step.texts.begin(), step.texts.end());
            if (step.kind == Step::Kind::Sync) {
                // A copy, because a sync answers only for what was acknowledged up to that point.
                // In a script that types, syncs and types again, the second item is not expected
                // in the other file.
                synced = mustHold_;
            }
        } else if (landed != 0 && landed != step.texts.size()) {
            Fail(counts, "a killed import left " + std::to_string(landed) + " of its " +
                             std::to_string(step.texts.size()) + " items");
        }
    }
    // This goes over the items of earlier scripts too, so an old item lost by a later run is
    // noticed.
    for (const std::string& text : mustHold_) {
        if (held.count(text) == 0) {
            Fail(counts, "the acknowledged item \"" + text + "\" is not in " + file_);
        }
    }
    if (!synced.empty()) {
        std::set<std::string> other;
        // Inclusion is enough, since the other file has an item of its own and may hold more.
        if (ListOf(other_, other, counts) &&
            !std::includes(other.begin(), other.end(), synced.begin(), synced.end())) {
            Fail(counts, "an acknowledged sync left items out of " + other_);
        }
    }
    for (const std::string& file : {file_, file_ + ".dbk", other_, other_ + ".dbk"}) {
        if (std::filesystem::exists(file)) {
            const std::string verdict = IntegrityAfterRollback(file, home_ + "/copy");
            if (verdict != "ok") {
                Fail(counts, "integrity check of " + file + ": " + verdict);
            }
        }
    }
    // velcore opens the file again and says nothing of it.
    const std::string reopen = home_ + "/reopen.vel";
    vel::test::WriteFileBytes(reopen, "launch TASKLIST 1\n");
    // This start comes after the integrity checks, so they judge the files before velcore opens
    // them again. A "message:" in its output is a failure even when the exit status is 0.
    const KilledRun::Outcome run = runner_.Run(
        {VELCORE_PROGRAM, "--offscreen", "--now", "2026-12-20T09:00:00", "--script", reopen});
    if (run.status != 0 || run.out.find("message:") != std::string::npos) {
        Fail(counts, "velcore opening " + file_ + " again: " + run.out + run.err);
    }
    // Steps count as acknowledged only when the whole round passed.
    if (counts.failures.empty()) {
        counts.acknowledged += checked;
    }
    StartOverWhenFull(held);
}

void DesktopStream::StartOverWhenFull(const std::set<std::string>& texts) {
    if (texts.size() < kFullList) {
        return;
    }
    for (const std::string& file : {file_, file_ + ".dbk", other_, other_ + ".dbk"}) {
        std::filesystem::remove(file);
    }
    // Has to go together with the files, or the next check would look for items that were just
    // removed. The to-do file is not made again here: CheckAfter accepts its absence while this
    // set is empty.
    mustHold_.clear();
    SoakCounts made;
    MakeOther(made);
}

// Gives the syncs a file to work with before the first script runs. The result tells Run whether
// to go on.
bool DesktopStream::MakeOther(SoakCounts& counts) {
    const KilledRun::Outcome made = runner_.Run(todo_.Add(other_, "other"));
    if (made.status != 0) {
        Fail(counts, "cannot make " + other_ + ": " + made.err);
    }
    return made.status == 0;
}

}  // namespace vel::soak
