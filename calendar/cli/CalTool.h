#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <velcore/ResourceModule.h>

namespace cal {

class CalendarStore;
class OccurrenceSpan;
class ToolArguments;

// velcore-cal: adds events to a calendar file, lists its occurrences, changes the
// dates of a series and checks the file, with the plug-in's own store and recurrence
// code. It never writes a file it only reads, and refuses a file that is not a sound
// calendar.
class CalTool {
public:
    // Exit statuses.
    static constexpr int kDone = 0;
    static constexpr int kBadArguments = 1;
    static constexpr int kBadFile = 2;

    CalTool(std::FILE* out, std::FILE* err);
    ~CalTool();
    CalTool(const CalTool&) = delete;
    CalTool& operator=(const CalTool&) = delete;

    // args are the words after the program's name.
    int Run(const std::vector<std::string>& args);

private:
    int Add(const std::string& path, ToolArguments& args);
    int List(const std::string& path, ToolArguments& args);
    int ChangeDate(const std::string& path, const std::string& command, ToolArguments& args);
    int Check(const std::string& path, ToolArguments& args);
    int Export(const std::string& path, ToolArguments& args);
    int Import(const std::string& path, ToolArguments& args);
    int Sync(const std::string& path, ToolArguments& args);
    int Print(const std::string& path, ToolArguments& args);
    // The lines of every date of span, one a line, for list.
    void PrintLines(const OccurrenceSpan& span, const std::string& masked);
    // Says on standard error how many events of the file cannot be read, when the
    // command met any.
    void TellUnreadable(CalendarStore& store);

    // Opens path into store; a status of kDone, or kBadFile after saying why.
    int Open(CalendarStore& store, bool forWriting, bool createMissing);
    int Refuse(const std::string& path, int16_t code);
    int BadArguments(const std::string& message);
    int Written(const std::string& path, bool failed);
    void PrintHelp();

    std::FILE* out_;
    std::FILE* err_;
    vel::ResourceModule* module_ = nullptr;
};

}  // namespace cal
