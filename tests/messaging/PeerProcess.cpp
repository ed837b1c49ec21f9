/*
 * Runs a child program with its stdout fed into a pipe, so that a test can read what it prints,
 * wait for its end and send it signals. The constructor sets the process id and the read end;
 * ReadLine gathers bytes in buffered_ and hands out whole lines, while Wait collects the exit
 * status and sets ended_. Once ended_ is set, Kill and the destructor send nothing more, because
 * the system may give a collected process id to another process.
 */
#include "PeerProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace vel::test {
namespace {

int64_t NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

PeerProcess::PeerProcess(const std::string& program, const std::vector<std::string>& arguments,
                         const std::vector<std::string>& environment) {
    int pipeFds[2];
    // Close-on-exec keeps both original pipe descriptors out of the child; the copy made on its
    // stdout by the dup2 action does not inherit that flag and stays open.
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
        throw std::runtime_error("no pipe");
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    std::vector<std::string> args{program};
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    std::vector<std::string> env = environment;
    std::vector<char*> envp;
    for (std::string& entry : env) {
        envp.push_back(entry.data());
    }
    // The inherited entries follow the test's own, so a lookup that stops at the first match finds
    // the test's value when a name occurs twice.
    for (char** entry = environ; *entry != nullptr; ++entry) {
        envp.push_back(*entry);
    }
    envp.push_back(nullptr);
    const int result =
        posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    // The parent gives up its write end as well: while it stayed open, read could not report the
    // end of output after the child exits.
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    output_ = pipeFds[0];
    if (result != 0) {
        pid_ = -1;
        throw std::runtime_error("cannot start " + program + ": " + std::strerror(result));
    }
}

PeerProcess::~PeerProcess() {
    if (!ended_ && pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    if (output_ >= 0) {
        ::close(output_);
    }
}

std::optional<std::string> PeerProcess::ReadLine(int waitMs) {
    const int64_t deadline = NowMs() + waitMs;
    for (;;) {
        // Looking in the buffer first serves lines that came in one read: "a\nb\nc" gives "a",
        // then "b", while "c" waits for its line break.
        const size_t end = buffered_.find('\n');
        if (end != std::string::npos) {
            std::string line = buffered_.substr(0, end);
            buffered_.erase(0, end + 1);
            return line;
        }
        const int64_t left = deadline - NowMs();
        pollfd ready{output_, POLLIN, 0};
        if (left <= 0 || ::poll(&ready, 1, int(left)) <= 0) {
            return std::nullopt;
        }
        char chunk[4096];
        const ssize_t got = ::read(output_, chunk, sizeof chunk);
        if (got <= 0) {
            return std::nullopt;
        }
        buffered_.append(chunk, size_t(got));
    }
}

std::optional<int> PeerProcess::Wait(int waitMs) {
    const int64_t deadline = NowMs() + waitMs;
    while (!ended_) {
        int status = 0;
        const pid_t done = ::waitpid(pid_, &status, WNOHANG);
        if (done == pid_) {
            ended_ = true;
            // An end by signal is reported as 128 plus its number, so SIGKILL (9) reads as 137.
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        if (NowMs() > deadline) {
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // The status is handed out once: a later call finds ended_ set and returns nullopt without
    // waiting.
    return std::nullopt;
}

void PeerProcess::Kill(int signal) {
    if (!ended_ && pid_ > 0) {
        ::kill(pid_, signal);
    }
}

}  // namespace vel::test
