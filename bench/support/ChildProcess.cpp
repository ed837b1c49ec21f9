/*
 * Starts a program, waits for its end and reports its exit status, wall time and peak memory. With
 * a mark set, RunChild also reads the child's output through a pipe, and ReadOutput notes when the
 * mark first begins a line. The remaining functions prepare such a run: they find the program's
 * path and build an environment with a home folder of its own.
 */
#include "ChildProcess.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>

extern char** environ;

namespace bench {
namespace {

using Clock = std::chrono::steady_clock;

// The pointers lead into the given strings, which must stay alive and unchanged until the spawn is
// done. The null at the end is what exec expects.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (std::string& text : strings) {
        pointers.push_back(text.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

double Since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Reads the child's output until it closes it, noting when the mark first begins a
// line.
void ReadOutput(int fd, const std::string& mark, Clock::time_point start, ChildRun& run) {
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // Zero means that every write end of the pipe is closed; a read error other than an
        // interruption ends the reading too.
        if (n <= 0) {
            return;
        }
        const size_t before = run.out.size();
        run.out.append(buffer, size_t(n));
        // Reading goes on after the mark was seen: the output is kept whole, and the child does
        // not block on a full pipe. Zero stands for "not seen yet".
        if (run.markSeconds != 0) {
            continue;
        }
        // Search from the last line start before the new bytes.
        size_t from = before == 0 ? 0 : run.out.rfind('\n', before - 1);
        // The mark may be split between two reads. With "abc\nREA" stored and "DY" arriving, the
        // search starts at the line break, index 3, and finds "READY" at 4. With no earlier line
        // break it starts at 0.
        from = from == std::string::npos ? 0 : from;
        for (size_t at = run.out.find(mark, from); at != std::string::npos;
             at = run.out.find(mark, at + 1)) {
            // A mark in the middle of a line does not count, so the search moves on to the next
            // one.
            if (at == 0 || run.out[at - 1] == '\n') {
                run.markSeconds = Since(start);
                break;
            }
        }
    }
}

}  // namespace

ChildRun RunChild(const std::vector<std::string>& argv, const ChildOptions& options) {
    ChildRun run;
    std::vector<std::string> args = argv;
    std::vector<std::string> env = options.environment;
    std::vector<char*> argp = Pointers(args);
    std::vector<char*> envp = Pointers(env);

    int pipeFds[2] = {-1, -1};
    const bool marked = !options.mark.empty();
    // Close-on-exec keeps both original ends out of the started program; the duplicate made on
    // descriptor 1 stays open there.
    if (marked && ::pipe2(pipeFds, O_CLOEXEC) != 0) {
        run.error = std::string("pipe: ") + std::strerror(errno);
        return run;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // A child that reads its input meets the end of file at once instead of waiting on the
    // terminal.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    // A mark takes precedence over outPath, as the output then goes through the pipe. With neither
    // set, the child writes to our own standard output.
    if (marked) {
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    } else if (!options.outPath.empty()) {
        posix_spawn_file_actions_addopen(&actions, 1, options.outPath.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
    }
    if (!options.errPath.empty()) {
        posix_spawn_file_actions_addopen(&actions, 2, options.errPath.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
    }
    if (!options.folder.empty()) {
        // The actions run in the order they were added, so relative output paths are resolved
        // before the change of folder, but a relative argv[0] after it.
        posix_spawn_file_actions_addchdir_np(&actions, options.folder.c_str());
    }
    // Taken before the spawn, so that process creation is part of the measured time.
    const Clock::time_point start = Clock::now();
    pid_t pid = 0;
    // posix_spawn does not search PATH, so argv[0] must be a path, such as FindOnPath or
    // ProgramBeside returns. An empty environment option means that the child inherits ours.
    const int spawned = posix_spawn(&pid, argp[0], &actions, nullptr, argp.data(),
                                    env.empty() ? environ : envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // Our copy of the write end has to go before reading starts; while it is open, ReadOutput
    // would never see the end of the output.
    if (marked) {
        ::close(pipeFds[1]);
    }
    if (spawned != 0) {
        // posix_spawn returns its error number instead of setting errno.
        run.error = "cannot start " + argv[0] + ": " + std::strerror(spawned);
        if (marked) {
            ::close(pipeFds[0]);
        }
        return run;
    }
    // The pipe is drained before the wait: a child stuck on a full pipe would never exit.
    if (marked) {
        ReadOutput(pipeFds[0], options.mark, start, run);
        ::close(pipeFds[0]);
    }
    int status = 0;
    struct rusage usage {};
    while (::wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    run.seconds = Since(start);
    // A child ended by a signal has no exit status and gives -1.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.maxRssMB = double(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
    return run;
}

std::string ProgramBeside(const std::string& name) {
    std::error_code error;
    // The link names the running executable, so the result does not depend on the current folder.
    // If it cannot be read, the path is empty and the bare name comes back.
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return (self.parent_path() / name).string();
}

std::string FindOnPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string folders = path != nullptr ? path : "/usr/bin:/bin";
    size_t start = 0;
    // The <= lets a trailing colon yield one last empty entry. Empty entries mean the current
    // folder: "/usr/bin::/bin" is tried as /usr/bin, "." and /bin.
    while (start <= folders.size()) {
        size_t end = folders.find(':', start);
        end = end == std::string::npos ? folders.size() : end;
        const std::string candidate =
            (end > start ? folders.substr(start, end - start) : std::string(".")) + "/" + name;
        if (::access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
        start = end + 1;
    }
    return {};
}

std::vector<std::string> HomeEnvironment(const std::string& home) {
    // The = belongs to each prefix, so HOME= does not also drop a variable whose name merely
    // starts with HOME. Old values must go before new ones are added, as a lookup would usually
    // find the first of two.
    static const char* const kDropped[] = {
        "HOME=",    "XDG_DATA_HOME=",   "XDG_CONFIG_HOME=", "XDG_RUNTIME_DIR=", "XDG_CACHE_HOME=",
        "DISPLAY=", "WAYLAND_DISPLAY=", "QT_QPA_PLATFORM=", "VELCORE_NOW=",     "VELCORE_DEBUG=",
        "TZ="};
    std::vector<std::string> result;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        bool dropped = false;
        for (const char* prefix : kDropped) {
            dropped = dropped || std::strncmp(*entry, prefix, std::strlen(prefix)) == 0;
        }
        if (!dropped) {
            result.emplace_back(*entry);
        }
    }
    for (const char* folder : {"data", "config", "run", "cache"}) {
        std::filesystem::create_directories(home + "/" + folder);
    }
    // The runtime folder is to be open to its owner alone, as the XDG rules ask.
    std::filesystem::permissions(home + "/run", std::filesystem::perms::owner_all);
    result.push_back("HOME=" + home);
    result.push_back("XDG_DATA_HOME=" + home + "/data");
    result.push_back("XDG_CONFIG_HOME=" + home + "/config");
    result.push_back("XDG_RUNTIME_DIR=" + home + "/run");
    result.push_back("XDG_CACHE_HOME=" + home + "/cache");
    // A fixed zone keeps local times in the child the same on every machine.
    result.push_back("TZ=America/New_York");
    return result;
}

}  // namespace bench
