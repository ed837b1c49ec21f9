#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include <velcore/HostRecord.h>
#include <velcore/cli/RecordFileTool.h>

namespace tasks {

class ToDoStore;

// velcore-todo: adds items to a to-do file, lists them, completes them and archives
// what is done, with the plug-in's own store, keys and archiving pass. It never
// writes a file it only reads, and refuses a file that is not a to-do file.
class ToDoTool : public vel::cli::RecordFileTool {
public:
    ToDoTool(std::FILE* out, std::FILE* err);

    // args are the words after the program's name.
    int Run(const std::vector<std::string>& args);

private:
    int Add(const std::string& path, std::vector<std::string> words);
    int List(const std::string& path, std::vector<std::string> words);
    int Complete(const std::string& path, std::vector<std::string> words);
    int ArchiveNow(const std::string& path, std::vector<std::string> words);
    // ToDoToolRecords.cpp: one item by its id, and the lines an item is printed as.
    int Delete(const std::string& path, std::vector<std::string> words);
    int Edit(const std::string& path, std::vector<std::string> words);
    int Show(const std::string& path, std::vector<std::string> words);
    // The item's list line: tab-separated, or its JSON object.
    void PrintItem(const vel::RecordPtr& record, bool json);
    // Reads "ID"; nullopt after saying why.
    std::optional<vel::RecordId> ReadItemId(const std::string& word);
    // Opens path and finds item id, on either list; kDone with record set, or the
    // status after saying why ("no item has the id 12").
    int FindItem(ToDoStore& store, bool forWriting, vel::RecordId id, vel::RecordPtr& record);
    // Exchange files and synchronization (ToDoToolExchange.cpp).
    int Export(const std::string& path, const std::vector<std::string>& words);
    int Import(const std::string& path, const std::vector<std::string>& words);
    int Sync(const std::string& path, const std::vector<std::string>& words);
    // The pages of the print dialog into a PDF file (ToDoToolPrint.cpp).
    int Print(const std::string& path, std::vector<std::string> words);
    // The items as iCalendar VTODOs (ToDoToolIcal.cpp).
    static bool IsIcalPath(const std::vector<std::string>& words);
    int ExportIcal(const std::string& path, const std::string& target);
    int ImportIcal(const std::string& path, const std::string& source);
    // The user's name of status 2, from the preferences.
    static std::string CustomStatus();
};

}  // namespace tasks
