#include "messaging/ProgramLauncher.h"

#include <fcntl.h>
#include <linux/close_range.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>

#include "velcore/Diagnostics.h"

extern char** environ;

namespace vel::messaging {
namespace {

std::string Lower(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return lower;
}

// Runs in the grandchild between fork and exec: only calls that are safe there.
[[noreturn]] void RunProgram(const std::string& path, char* const* argv, char* const* envp,
                             int reportFd) {
    // The program keeps nothing of ours: no terminal or pipe of the starter (a pipe
    // held open would keep whoever reads it waiting for as long as the program
    // runs), and none of the files we have open. Our programs keep logs of their own.
    const int devNull = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    if (devNull >= 0) {
        ::dup2(devNull, STDIN_FILENO);
        ::dup2(devNull, STDOUT_FILENO);
        ::dup2(devNull, STDERR_FILENO);
    }
    ::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
    ::execve(path.c_str(), argv, envp);
    const int error = errno;
    if (::write(reportFd, &error, sizeof error) < 0) {
        // The parent reads end of file and takes the start for done.
    }
    ::_exit(127);
}

}  // namespace

ProgramLauncher::ProgramLauncher(std::string messageFolder)
    : messageFolder_(std::move(messageFolder)) {}

std::string ProgramLauncher::ProgramName(std::string_view name) {
    if (name.empty() || name.find('/') != std::string_view::npos || name == "." || name == "..") {
        return {};
    }
    std::string lower = Lower(name);
    if (lower.size() > 4 && lower.compare(lower.size() - 4, 4, ".exe") == 0) {
        lower.resize(lower.size() - 4);
    }
    if (lower == "notify") {
        return "velcore-notify";
    }
    return lower;
}

std::vector<std::string> ProgramLauncher::SplitWords(std::string_view commandLine) {
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    bool quoted = false;
    for (const char c : commandLine) {
        if (c == '"') {
            quoted = !quoted;
            inWord = true;
            continue;
        }
        if (!quoted && (c == ' ' || c == '\t')) {
            if (inWord) {
                words.push_back(word);
                word.clear();
                inWord = false;
            }
            continue;
        }
        word += c;
        inWord = true;
    }
    if (inWord) {
        words.push_back(word);
    }
    return words;
}

std::string ProgramLauncher::ProgramFolder() {
    char path[4096];
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) {
        return {};
    }
    const std::string program(path, size_t(length));
    return program.substr(0, program.rfind('/') + 1);
}

uint16_t ProgramLauncher::Start(std::string_view commandLine) const {
    const std::vector<std::string> words = SplitWords(commandLine);
    const std::string name = words.empty() ? std::string() : ProgramName(words[0]);
    if (name.empty()) {
        DebugPrintf("messages: \"%.*s\" names no program of the suite", int(commandLine.size()),
                    commandLine.data());
        return kNoProgram;
    }
    const std::string path = ProgramFolder() + name;
    struct stat info;
    if (::stat(path.c_str(), &info) != 0) {
        DebugPrintf("messages: no program %s", path.c_str());
        return kNoProgram;
    }
    if (!S_ISREG(info.st_mode) || ::access(path.c_str(), X_OK) != 0) {
        DebugPrintf("messages: %s is not a program that can run", path.c_str());
        return kCannotRun;
    }

    // Everything the child needs is made before the fork.
    std::vector<std::string> arguments = words;
    arguments[0] = path;
    std::vector<char*> argv;
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    const std::string folderSetting = "VELCORE_MESSAGE_DIR=" + messageFolder_;
    std::vector<char*> envp;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        if (std::strncmp(*entry, "VELCORE_MESSAGE_DIR=", 20) != 0) {
            envp.push_back(*entry);
        }
    }
    envp.push_back(const_cast<char*>(folderSetting.c_str()));
    envp.push_back(nullptr);

    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) {
        return kOutOfResources;
    }
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(report[0]);
        ::close(report[1]);
        return kOutOfResources;
    }
    if (child == 0) {
        // A session of its own, and a grandchild that init adopts: the program
        // outlives us and never waits as a zombie for us to reap it.
        ::setsid();
        const pid_t grandchild = ::fork();
        if (grandchild == 0) {
            RunProgram(path, argv.data(), envp.data(), report[1]);
        }
        ::_exit(grandchild < 0 ? 1 : 0);
    }
    ::close(report[1]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    int execError = 0;
    ssize_t got = 0;
    do {
        got = ::read(report[0], &execError, sizeof execError);
    } while (got < 0 && errno == EINTR);
    ::close(report[0]);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return kOutOfResources;
    }
    if (got == ssize_t(sizeof execError)) {
        DebugPrintf("messages: cannot start %s: %s", path.c_str(), std::strerror(execError));
        return execError == ENOENT ? kNoProgram : kCannotRun;
    }
    return kStarted;
}

}  // namespace vel::messaging
