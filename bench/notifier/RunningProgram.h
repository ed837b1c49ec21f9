#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace bench {

// A program started in the background for a benchmark to talk to, with its output
// in a file; stopped with SIGTERM when the object goes, killed if it does not stop.
class RunningProgram {
public:
    RunningProgram(const std::vector<std::string>& argv,
                   const std::vector<std::string>& environment, const std::string& outPath);
    ~RunningProgram();
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;

    bool Started() const { return pid_ > 0; }
    const std::string& Error() const { return error_; }
    // SIGTERM, then waits for the end; its exit status, or -1.
    int Stop();

private:
    pid_t pid_ = -1;
    std::string error_;
};

}  // namespace bench
