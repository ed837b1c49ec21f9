/*
 * Starts a program with posix_spawn, waits for it and gives back its exit status and what it
 * printed. Output goes to files rather than pipes, so a program that prints a lot cannot block
 * while this process waits. The files are read only after the program has ended.
 */
#include "RunProgram.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstring>

#include "TempDir.h"

extern char** environ;

namespace vel::test {
namespace {

// The pointers lead into the strings' own buffers, so the vector must outlive them and stay
// unchanged. The null at the end marks the end of the list for posix_spawn.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (std::string& text : strings) {
        pointers.push_back(text.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

}  // namespace

ProgramRun RunProgram(const std::vector<std::string>& argv, const RunOptions& options) {
    ProgramRun run;
    if (argv.empty()) {
        run.err = "no program to run";
        return run;
    }
    std::vector<std::string> args = argv;
    std::vector<std::string> env = options.environment;
    std::vector<char*> argp = Pointers(args);
    std::vector<char*> envp = Pointers(env);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child carries out these actions in the order they were added. The output files are
    // opened before the change of folder, so relative paths for them start from this process's
    // folder.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, options.outPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, options.errPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (!options.folder.empty()) {
        posix_spawn_file_actions_addchdir_np(&actions, options.folder.c_str());
    }
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argp[0], &actions, nullptr, argp.data(),
                                    env.empty() ? environ : envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns the error number itself and does not set errno.
    if (spawned != 0) {
        run.err = "cannot start " + argv[0] + ": " + std::strerror(spawned);
        return run;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // A program that calls exit(3) gives 3; one ended by a signal gives -1.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = ReadFileBytes(options.outPath);
    run.err = ReadFileBytes(options.errPath);
    return run;
}

ProgramRun RunProgram(const std::string& program, std::vector<std::string> args,
                      const TempDir& folder) {
    args.insert(args.begin(), program);
    RunOptions options;
    // A second run with the same folder overwrites these files.
    options.outPath = folder.File("run.out");
    options.errPath = folder.File("run.err");
    return RunProgram(args, options);
}

}  // namespace vel::test
