#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace vel::soak {

// A program run that may be cut short by SIGKILL, as a crash or a power cut would.
class KilledRun {
public:
    struct Outcome {
        bool killed = false;  // SIGKILL ended it before it exited
        int status = -1;      // its exit status when it exited
        std::string out;      // what it printed on standard output before it ended
        std::string err;
        std::chrono::microseconds took{0};
    };

    // environment replaces this process's; output and errors go to files in folder.
    KilledRun(std::vector<std::string> environment, std::string folder);

    // Runs argv to its end.
    Outcome Run(const std::vector<std::string>& argv) const;
    // Runs argv and kills it after delay, unless it ended before.
    Outcome RunKilledAfter(const std::vector<std::string>& argv,
                           std::chrono::microseconds delay) const;

private:
    Outcome Start(const std::vector<std::string>& argv, bool kill,
                  std::chrono::microseconds delay) const;

    std::vector<std::string> environment_;
    std::string folder_;
};

}  // namespace vel::soak
