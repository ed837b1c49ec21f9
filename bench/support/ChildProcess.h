#pragma once

#include <string>
#include <vector>

namespace bench {

// What one run of a program took, as the system accounted for it.
struct ChildRun {
    int status = -1;         // the exit status; -1 when it did not exit normally
    double seconds = 0;      // from the start to the end of the process
    double markSeconds = 0;  // from the start to the first output line that begins with
                             // the mark; 0 without a mark or when none came
    double maxRssMB = 0;     // the child's peak resident memory (wait4), which is never
                             // below this process's own peak before the start
    std::string out;         // what it printed, when a mark was asked for
    std::string error;       // why it could not be started
};

// How to run it: its environment (this process's when empty), the folder it runs in,
// where its output and errors go (this process's when empty; a mark catches the
// output in ChildRun::out instead) and the mark to time.
struct ChildOptions {
    std::vector<std::string> environment;
    std::string folder;
    std::string outPath = "/dev/null";
    std::string errPath = "/dev/null";
    std::string mark;
};

// Runs argv[0] with the arguments after it, standard input from /dev/null, and waits
// for it to end.
ChildRun RunChild(const std::vector<std::string>& argv, const ChildOptions& options = {});

// A program built beside this benchmark (the build's bin folder).
std::string ProgramBeside(const std::string& name);

// The program's path when it is on PATH; empty when it is not installed.
std::string FindOnPath(const std::string& name);

// The variables of this process with a home of the run's own: HOME and the XDG
// folders under home (so that a run sees no user's files and no running velcore of
// another session), no display, no pinned clock, and the time zone the tests use.
std::vector<std::string> HomeEnvironment(const std::string& home);

}  // namespace bench
