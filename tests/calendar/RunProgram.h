/*
 * Starts a program, waits for it to end and returns its exit status with everything it wrote to
 * standard output and standard error. Both streams go to files in the caller's folder, which each
 * run overwrites, so two runs must not share a folder at the same time.
 */
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <string>
#include <vector>

#include "TempDir.h"

extern char** environ;

namespace cal::test {

// What a program run printed and how it ended.
struct ProgramRun {
    int status = -1;  // the exit status; -1 when it did not exit normally
    std::string out;
    std::string err;
};

// Runs program with args, its output caught in files of folder.
inline ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& args,
                             const vel::test::TempDir& folder) {
    const std::string outPath = folder.File("run.out");
    const std::string errPath = folder.File("run.err");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    // The pointers borrow the strings of program and args, and the list must end with a null
    // pointer.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& arg : args) {
        argv.push_back(const_cast<char*>(arg.c_str()));
    }
    argv.push_back(nullptr);
    ProgramRun run;
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns an error number instead of setting errno; status then stays -1.
    if (spawned != 0) {
        run.err = "cannot start " + program;
        return run;
    }
    int status = 0;
    // The files are read only after the program has ended, when its output is complete.
    waitpid(pid, &status, 0);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = vel::test::ReadFileBytes(outPath);
    run.err = vel::test::ReadFileBytes(errPath);
    return run;
}

}  // namespace cal::test
