// velcore-cal under stress: adds killed at random points, and two programs adding to
// one file at once. Nothing acknowledged is lost and the files stay sound.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <set>
#include <sstream>
#include <thread>

#include "RunProgram.h"
#include "StressRounds.h"
#include "TempDir.h"

// POSIX leaves it to the program to declare this.
extern char** environ;

namespace cal::test {
namespace {

using vel::test::ProgramRun;
using vel::test::RunOptions;
using vel::test::RunProgram;
using vel::test::TempDir;

// Returns ok for a sound database, else the first problem found or an error message. Opening
// read-only without the create flag makes a missing file fail, not pass as a new empty database.
std::string IntegrityOf(const std::string& path) {
    sqlite3* db = nullptr;
    std::string verdict = "cannot open";
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr);
        // If the prepare failed, stmt is null, the step does not return a row and the error
        // message is taken. The text belongs to stmt, so it is copied before the finalize.
        verdict = sqlite3_step(stmt) == SQLITE_ROW
                      ? reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))
                      : sqlite3_errmsg(db);
        sqlite3_finalize(stmt);
    }
    // A failed open can still hand back a handle, so it is closed on that path too.
    sqlite3_close(db);
    return verdict;
}

// The texts of the events velcore-cal lists in December 2026.
std::multiset<std::string> ListedTexts(const std::string& calendar, const TempDir& dir) {
    const ProgramRun run = RunProgram(
        VELCORE_CAL, {calendar, "list", "--from", "2026-12-01", "--to", "2026-12-31"}, dir);
    EXPECT_EQ(run.status, 0) << run.err;
    std::multiset<std::string> texts;
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);) {
        texts.insert(line.substr(line.rfind('\t') + 1));
    }
    return texts;
}

TEST(CalToolStress, AddsKilledAtRandomPointsLoseNothingAcknowledged) {
    TempDir dir;
    const std::string calendar = dir.File("c.CL");
    const std::string out = dir.File("add.out");
    std::mt19937 random(20261221);
    // Kills land anywhere in a run, whatever a run takes on this machine (a
    // sanitizer's build takes several times as long); some runs finish.
    const auto started = std::chrono::steady_clock::now();
    for (int i = 0; i < 5; ++i) {
        const std::string text = "unkilled " + std::to_string(i);
        ASSERT_EQ(RunProgram(VELCORE_CAL, {calendar, "add", text, "2026-12-14"}, dir).status, 0);
    }
    const auto run = std::chrono::duration_cast<std::chrono::microseconds>(
                         std::chrono::steady_clock::now() - started) /
                     5;
    // With a mean run of 8000 microseconds the delay is 0 to 10000, so about a fifth of the draws
    // outlast the mean and let some runs finish.
    std::uniform_int_distribution<int64_t> delay(0, run.count() * 5 / 4);
    std::set<std::string> acknowledged;
    int kills = 0;
    // Counts kills, not attempts, so finished runs do not use up the quota; i keeps the texts
    // distinct.
    for (int i = 0; kills < vel::test::StressRounds(220); ++i) {
        const std::string text = "event " + std::to_string(i);
        std::vector<std::string> args = {VELCORE_CAL, calendar, "add", text, "2026-12-15"};
        std::vector<char*> argv;
        for (std::string& arg : args) {
            // argv points into args, which must not change or go away before the spawn.
            argv.push_back(arg.data());
        }
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // O_TRUNC empties the file for each run, so an id left by an earlier run cannot pass for
        // this one's acknowledgement.
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        pid_t pid = 0;
        ASSERT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        usleep(useconds_t(delay(random)));
        // The child may have exited already. Its pid stays taken until waitpid, so the signal
        // cannot hit another process, and status then shows a normal exit.
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        if (WIFSIGNALED(status)) {
            ++kills;
            continue;
        }
        ASSERT_TRUE(WIFEXITED(status));
        // A run killed before it finished may still have landed: only an exit with
        // the new id counts as acknowledged.
        if (WEXITSTATUS(status) == 0 && !vel::test::ReadFileBytes(out).empty()) {
            acknowledged.insert(text);
        }
    }
    const std::multiset<std::string> listed = ListedTexts(calendar, dir);
    for (const std::string& text : acknowledged) {
        // One means neither lost nor doubled. Killed adds that landed may be in the list too and
        // are not judged.
        EXPECT_EQ(listed.count(text), 1u) << text;
    }
    const ProgramRun check = RunProgram(VELCORE_CAL, {calendar, "check"}, dir);
    EXPECT_EQ(check.status, 0) << check.out << check.err;
    // The next add clears what the killed ones left, a backup cut short included.
    ASSERT_EQ(RunProgram(VELCORE_CAL, {calendar, "add", "last", "2026-12-16"}, dir).status, 0);
    EXPECT_EQ(IntegrityOf(calendar), "ok");
    EXPECT_EQ(IntegrityOf(calendar + ".dbk"), "ok");
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
        const std::string name = entry.path().filename().string();
        EXPECT_EQ(name.find(".tmp-"), std::string::npos) << name;
        EXPECT_EQ(name.find("-journal"), std::string::npos) << name;
    }
}

TEST(CalToolStress, TwoProgramsAddingToOneFileAtOnceLandEveryEvent) {
    TempDir dir;
    const std::string calendar = dir.File("c.CL");
    constexpr int kEach = vel::test::StressRounds(500);
    // Each thread writes just its own element, and the vector is read after both joins, so no lock
    // is needed.
    std::vector<int> failures(2, 0);
    auto adder = [&](int who) {
        RunOptions options;
        // Separate output files keep the two writers from overwriting each other's.
        options.outPath = dir.File("out" + std::to_string(who));
        options.errPath = dir.File("err" + std::to_string(who));
        for (int i = 0; i < kEach; ++i) {
            const std::string text =
                "writer " + std::to_string(who) + " event " + std::to_string(i);
            const ProgramRun run =
                RunProgram({VELCORE_CAL, calendar, "add", text, "2026-12-15"}, options);
            failures[size_t(who)] += run.status == 0 ? 0 : 1;
        }
    };
    std::thread first(adder, 0);
    std::thread second(adder, 1);
    first.join();
    second.join();
    EXPECT_EQ(failures, (std::vector<int>{0, 0}));
    const std::multiset<std::string> listed = ListedTexts(calendar, dir);
    // With 500 events each, both counts must be 1000. The first drops if an event is lost; the
    // second also catches one lost and another doubled, which would leave the first at 1000.
    EXPECT_EQ(listed.size(), size_t(2 * kEach));
    EXPECT_EQ(std::set<std::string>(listed.begin(), listed.end()).size(), size_t(2 * kEach));
}

}  // namespace
}  // namespace cal::test
