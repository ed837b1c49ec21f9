#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace vel::test {

// A program run for a test with its stdout read line by line; killed with the
// object when still running.
class PeerProcess {
public:
    // Starts program with the arguments and the extra environment entries
    // ("NAME=value"), on top of this process's environment.
    PeerProcess(const std::string& program, const std::vector<std::string>& arguments,
                const std::vector<std::string>& environment = {});
    ~PeerProcess();
    PeerProcess(const PeerProcess&) = delete;
    PeerProcess& operator=(const PeerProcess&) = delete;

    pid_t Pid() const { return pid_; }
    // The next line of output, without its line break; nullopt when none came within
    // waitMs or the program closed its output.
    std::optional<std::string> ReadLine(int waitMs = 3000);
    // Waits at most waitMs for the program to end; its exit status, or nullopt.
    std::optional<int> Wait(int waitMs = 3000);
    void Kill(int signal);

private:
    pid_t pid_ = -1;
    int output_ = -1;
    std::string buffered_;
    bool ended_ = false;
};

}  // namespace vel::test
