/*
 * Starts a program with its output sent to files, waits for its end or kills it at a deadline, and
 * reports how it ended. Run and RunKilledAfter both go through Start, which uses EndedBy to watch
 * the child until the deadline. The output files have fixed names in the folder, so two runs must
 * not share a folder at the same time.
 */
#include "KilledRun.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "TempDir.h"

namespace vel::soak {
namespace {

// The pointers lead into strings, which must stay alive and unchanged while they are used. The
// null at the end marks the end of the list for posix_spawn.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (std::string& text : strings) {
        pointers.push_back(text.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

// Waits for pid until deadline; true when it ended, with its status.
bool EndedBy(pid_t pid, std::chrono::steady_clock::time_point deadline, int& status) {
    for (;;) {
        const pid_t ended = waitpid(pid, &status, WNOHANG);
        if (ended == pid) {
            return true;
        }
        if (ended < 0 && errno != EINTR) {
            return true;
        }
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline) {
            return false;
        }
        // Sleeps at most 200 microseconds and not beyond the deadline, so that the kill comes
        // close to the moment asked for.
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(
            deadline - now, std::chrono::microseconds(200)));
    }
}

}  // namespace

KilledRun::KilledRun(std::vector<std::string> environment, std::string folder)
    : environment_(std::move(environment)), folder_(std::move(folder)) {}

KilledRun::Outcome KilledRun::Run(const std::vector<std::string>& argv) const {
    return Start(argv, false, {});
}

KilledRun::Outcome KilledRun::RunKilledAfter(const std::vector<std::string>& argv,
                                             std::chrono::microseconds delay) const {
    return Start(argv, true, delay);
}

KilledRun::Outcome KilledRun::Start(const std::vector<std::string>& argv, bool kill,
                                    std::chrono::microseconds delay) const {
    Outcome outcome;
    const std::string outPath = folder_ + "/run.out";
    const std::string errPath = folder_ + "/run.err";
    std::vector<std::string> args = argv;
    std::vector<std::string> env = environment_;
    std::vector<char*> argp = Pointers(args);
    std::vector<char*> envp = Pointers(env);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    // Actions run in the order added, so the output files are opened before the working folder
    // changes and a relative folder_ still resolves from this process's own.
    posix_spawn_file_actions_addchdir_np(&actions, folder_.c_str());
    const auto started = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argp[0], &actions, nullptr, argp.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        // The outcome keeps status -1 and killed false, so callers see a failed run and not a
        // kill.
        outcome.err = "cannot start " + argv[0] + ": " + std::strerror(spawned);
        return outcome;
    }
    int status = 0;
    // When EndedBy returns true the child has been reaped, and waiting again would fail. Otherwise
    // it still has its pid, even if it exits just before the signal.
    if (!kill || !EndedBy(pid, started + delay, status)) {
        if (kill) {
            ::kill(pid, SIGKILL);
        }
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    outcome.took = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::steady_clock::now() - started);
    // Read from the status, not from the request: a child that exited first keeps its exit status.
    // Death by another signal gives killed false and status -1.
    outcome.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // Read only after the child has ended, so this is all it managed to write, even when it was
    // killed.
    outcome.out = vel::test::ReadFileBytes(outPath);
    outcome.err = vel::test::ReadFileBytes(errPath);
    return outcome;
}

}  // namespace vel::soak
