#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include <velcore/HostRecord.h>
#include <velcore/ResourceModule.h>
#include <velcore/TimeValue.h>
#include <velcore/cli/RecordFileTool.h>

namespace cal {

class CalendarStore;
struct SeriesResult;
class OccurrenceSpan;
class ToolArguments;

// velcore-cal: adds events to a calendar file, lists its occurrences, changes the
// dates of a series and checks the file, with the plug-in's own store and recurrence
// code. It never writes a file it only reads, and refuses a file that is not a sound
// calendar.
class CalTool : public vel::cli::RecordFileTool {
public:
    CalTool(std::FILE* out, std::FILE* err);
    ~CalTool();

    // args are the words after the program's name.
    int Run(const std::vector<std::string>& args);

private:
    int Add(const std::string& path, ToolArguments& args);
    int List(const std::string& path, ToolArguments& args);
    int Show(const std::string& path, ToolArguments& args);
    int Delete(const std::string& path, ToolArguments& args);
    int Move(const std::string& path, ToolArguments& args);
    int Edit(const std::string& path, ToolArguments& args);
    // Hands the alarm of the new event id, starting at start, to the notifier.
    int HandAlarmOver(CalendarStore& store, vel::RecordId id, vel::TimeValue start);
    // After delete and move: a deleted event's alarm is withdrawn from the notifier, and
    // the events that changed hand theirs over again, as the desktop's commands do.
    int FollowAlarms(CalendarStore& store, const SeriesResult& result);
    // "event 7 is private and private text is hidden": kBadFile.
    int RefuseMasked(const std::string& path, const std::string& id);
    // An event kept without the alarm asked for, and why: kBadFile.
    int AlarmNotSet(const std::string& path, vel::RecordId id, const std::string& why);
    int ChangeDate(const std::string& path, const std::string& command, ToolArguments& args);
    int Check(const std::string& path, ToolArguments& args);
    int Export(const std::string& path, ToolArguments& args);
    int Import(const std::string& path, ToolArguments& args);
    // The same with an iCalendar file (by its extension).
    int ExportIcal(const std::string& path, const std::string& out);
    int ImportIcal(const std::string& path, const std::string& source);
    int Sync(const std::string& path, ToolArguments& args);
    // sync --server [--collection URL]: with the account's collection.
    int SyncServer(const std::string& path, ToolArguments& args);
    int Print(const std::string& path, ToolArguments& args);
    // The lines of every date of span, one a line, for list: tab-separated or JSON.
    void PrintLines(const OccurrenceSpan& span, const std::string& masked, bool json);
    // --format: true for json, false when absent; nullopt (with args.Error()) otherwise.
    std::optional<bool> ReadFormat(ToolArguments& args);
    // Opens path and finds event id; kDone with record set, or the status after saying
    // why ("no event has the id 12").
    int FindEvent(CalendarStore& store, bool forWriting, const std::string& idText,
                  vel::RecordPtr& record);
    // Says on standard error how many events of the file cannot be read, when the
    // command met any.
    void TellUnreadable(CalendarStore& store);

    void PrintHelp();

    vel::ResourceModule* module_ = nullptr;
};

}  // namespace cal
