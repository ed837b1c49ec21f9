// velcore-todo FILE export OUT.ics and import IN.ics: the items as iCalendar VTODOs.
#include "cli/ToDoTool.h"

#include <velcore/Clock.h>
#include <velcore/ErrorCodes.h>
#include <velcore/ProfileFile.h>
#include <velcore/runtime/HostEnvironment.h>

#include "core/ToDoApp.h"
#include "core/ToDoStore.h"
#include "ical/ToDoIcalExchange.h"

namespace tasks {

// Takes exactly one word, the path. The letters A to Z are lowered by hand on a copy, so
// "Tasks.ICS" passes and bytes of other alphabets stay as they are.
bool ToDoTool::IsIcalPath(const std::vector<std::string>& words) {
    if (words.size() != 1) {
        return false;
    }
    std::string name = words[0];
    for (char& c : name) {
        c = c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
    }
    return name.ends_with(".ics") || name.ends_with(".ical") || name.ends_with(".ifb");
}

std::string ToDoTool::CustomStatus() {
    // The name the user gave status 2, as the plug-in reads it.
    const vel::HostEnvironment::Options options = vel::HostEnvironment::Options::FromEnvironment("");
    const std::unique_ptr<vel::ProfileFile> prefs =
        vel::ProfileFile::Open(options.folders.config + "velcore.ini", false);
    std::string customStatus = prefs->ReadProfileString(ToDoApp::kSection, "Custom Status", "",
                                                        ToDoApp::kCustomStatusBytes);
    // An empty name is replaced here, so the exchange receives a caption for status 2 in either
    // case.
    if (customStatus.empty()) {
        customStatus = "Custom";  // the status menu's own caption
    }
    return customStatus;
}

// The list is opened for reading. A result of Open other than kDone is returned unchanged, so
// Export runs only on a list that did open.
int ToDoTool::ExportIcal(const std::string& path, const std::string& target) {
    const std::string customStatus = CustomStatus();
    ToDoStore store(path);
    if (const int opened = Open(store, false, false); opened != kDone) {
        return opened;
    }
    const ToDoIcalExchange::Outcome outcome =
        ToDoIcalExchange().Export(store, target, customStatus, vel::GetNowSeconds());
    // Closing comes before the status check, so a failed export closes the file too.
    store.CloseDatabaseFile();
    if (outcome.status != 0) {
        return Refuse(target, outcome.status);
    }
    std::fprintf(out_, "%zu items written\n", outcome.items);
    return kDone;
}

int ToDoTool::ImportIcal(const std::string& path, const std::string& source) {
    ToDoStore store(path);
    // Unlike the export, this opens the list for writing, since the items are added to it.
    if (const int opened = Open(store, true, true); opened != kDone) {
        return opened;
    }
    const ToDoIcalExchange::Outcome outcome = ToDoIcalExchange().Import(store, source);
    store.CloseDatabaseFile();
    // Bad content in the source has its own message because outcome.error says what is wrong with
    // it; the branch below reports by status alone.
    if (outcome.status == vel::kErrBadExchangeFile) {
        std::fprintf(err_, "velcore-todo: %s cannot be imported: %s; nothing was imported\n",
                     source.c_str(), outcome.error.c_str());
        return kBadFile;
    }
    if (outcome.status != 0) {
        // Chooses which file the refusal names. A missing IN.ics or a folder in its place is put
        // down to the source, any other status to the to-do file.
        const bool sourceFault = outcome.status == vel::kErrFileNotFound ||
                                 outcome.status == vel::kErrIsFolder;
        std::fprintf(err_, "velcore-todo: nothing was imported\n");
        return Refuse(sourceFault ? source : path, outcome.status);
    }
    std::fprintf(out_, "%zu items imported, %zu left out\n", outcome.items, outcome.leftOut);
    return kDone;
}

}  // namespace tasks
