#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vel::messaging {

// Starts the suite's programs for WinExec: only programs in the folder of the running
// program, by name, detached so that they outlive the caller and leave no zombie.
class ProgramLauncher {
public:
    // The results WinExec reports; 32 and above mean success.
    static constexpr uint16_t kStarted = 33;
    static constexpr uint16_t kOutOfResources = 0;
    static constexpr uint16_t kNoProgram = 2;
    static constexpr uint16_t kCannotRun = 11;

    explicit ProgramLauncher(std::string messageFolder);

    uint16_t Start(std::string_view commandLine) const;

    // The program file a name of the command line stands for ("NOTIFY.EXE" is
    // velcore-notify); empty when the name cannot be one of the suite's.
    static std::string ProgramName(std::string_view name);
    // The words of a command line; double quotes group blanks into a word.
    static std::vector<std::string> SplitWords(std::string_view commandLine);
    // The folder of the running program, ending in "/".
    static std::string ProgramFolder();

private:
    std::string messageFolder_;
};

}  // namespace vel::messaging
