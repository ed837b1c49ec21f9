#pragma once

#include <string>
#include <vector>

namespace vel::test {

class TempDir;

// What a program run printed and how it ended.
struct ProgramRun {
    int status = -1;  // the exit status; -1 when it did not exit normally
    std::string out;
    std::string err;
};

// How to run it: its environment (this process's when empty), the folder it runs in
// (this process's when empty), and where its output and errors are caught.
struct RunOptions {
    std::vector<std::string> environment;
    std::string folder;
    std::string outPath;
    std::string errPath;
};

// Runs argv[0] with the arguments after it, standard input from /dev/null, and waits
// for it to end.
ProgramRun RunProgram(const std::vector<std::string>& argv, const RunOptions& options);

// Runs program with args in this process's environment, its output caught in the
// files run.out and run.err of folder.
ProgramRun RunProgram(const std::string& program, std::vector<std::string> args,
                      const TempDir& folder);

}  // namespace vel::test
