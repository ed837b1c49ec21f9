/*
 * Starts a child program with its output sent to a file, and makes sure it is ended and reaped.
 * The constructor spawns it and records either a process id or an error text. Stop, which the
 * destructor also calls, asks it to quit and then forces it; a pid_ of -1 marks that nothing is
 * left to stop, so calling it twice does no harm.
 */
#include "RunningProgram.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <thread>

namespace bench {
namespace {

// The pointers lead into the strings themselves, so the strings must outlive them unchanged. The
// closing null is the end mark that posix_spawn needs.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (std::string& text : strings) {
        pointers.push_back(text.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

}  // namespace

RunningProgram::RunningProgram(const std::vector<std::string>& argv,
                               const std::vector<std::string>& environment,
                               const std::string& outPath) {
    std::vector<std::string> args = argv;
    std::vector<std::string> env = environment;
    std::vector<char*> argp = Pointers(args);
    std::vector<char*> envp = Pointers(env);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    // Comes after output 1 is opened, so that errors go to the same file.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    // No search of PATH takes place: argv[0] must be a path to the program.
    const int spawned = posix_spawn(&pid_, argp[0], &actions, nullptr, argp.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        pid_ = -1;
        error_ = "cannot start " + argv[0] + ": " + std::strerror(spawned);
    }
}

RunningProgram::~RunningProgram() {
    Stop();
}

int RunningProgram::Stop() {
    if (pid_ <= 0) {
        return -1;
    }
    ::kill(pid_, SIGTERM);
    int status = 0;
    // Up to 500 looks, 10 ms apart, give the program about 5 seconds to quit. Only a normal exit
    // in that time yields its exit code; an end by signal yields -1.
    for (int waited = 0; waited < 5000; waited += 10) {
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    return -1;
}

}  // namespace bench
