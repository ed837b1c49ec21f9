// velcore-todo export, import and sync: the to-do list's exchange files and the
// merge of two to-do files, as velcore-cal does them for calendars.

#include <memory>

#include <velcore/ErrorFrame.h>
#include <velcore/Exchange.h>
#include <velcore/ModuleImage.h>
#include <velcore/ResourceModule.h>
#include <velcore/dav/ServerSyncCommand.h>
#include <velcore/runtime/HostEnvironment.h>

#include "cli/ToDoTool.h"
#include "core/ToDoExporter.h"
#include "core/ToDoImportReader.h"
#include "core/ToDoStore.h"
#include "ical/ToDoDavConverter.h"

namespace tasks {
namespace {

// The plug-in's string table, for the columns' names.
class ModuleTexts {
public:
    // A module that cannot be opened does not stop the command. The pending error is cleared, so
    // that it is not left behind for later calls, and module_ stays null.
    ModuleTexts() {
        if (vel::Guarded(nullptr, [this] {
                module_ = vel::OpenModuleResources(nullptr, vel::ThisModule());
            })) {
            vel::ClearPendingError();
        }
    }
    ~ModuleTexts() { vel::CloseModuleResources(module_); }
    // Each object closes the module it opened; a copy would close the same one again.
    ModuleTexts(const ModuleTexts&) = delete;
    ModuleTexts& operator=(const ModuleTexts&) = delete;
    // Null when opening failed. The pointer must not be used after this object is gone.
    const vel::ResourceModule* Get() const { return module_; }

private:
    vel::ResourceModule* module_ = nullptr;
};

}  // namespace

int ToDoTool::Export(const std::string& path, const std::vector<std::string>& words) {
    const ModuleTexts texts;
    const std::vector<std::string> names = ToDoImportReader::ColumnNames(texts.Get());
    // The order used without --columns: the text column first, then columns 0 to kColumnCount - 1.
    std::vector<int> allColumns = {vel::kTextColumn};
    for (int column = 0; column < ToDoImportReader::kColumnCount; ++column) {
        allColumns.push_back(column);
    }
    ToDoStore store(path);
    // ExportRecords calls this back when it wants the exporter. A constructor returns no status,
    // so the exporter's own is passed out through the reference.
    return ExportRecords(store, words, names, std::move(allColumns), [&](int16_t& status) {
        auto exporter = std::make_unique<ToDoExporter>(store);
        status = exporter->Status();
        return exporter;
    });
}

int ToDoTool::Import(const std::string& path, const std::vector<std::string>& words) {
    const ModuleTexts texts;
    const std::vector<std::string> names = ToDoImportReader::ColumnNames(texts.Get());
    ToDoStore store(path);
    // The reader is also made by a callback, so that it is built on the store only when
    // ImportRecords asks for it.
    return ImportRecords(
        store, words, names, [&] { return std::make_unique<ToDoImportReader>(store); }, "items",
        true);
}

int ToDoTool::Sync(const std::string& path, const std::vector<std::string>& words) {
    ToDoStore store(path);
    std::optional<std::string> collection;
    std::string error;
    // False means that no server was asked for: the words then name the other file, and error is
    // not looked at.
    if (!ReadServerArguments(words, collection, error)) {
        return SyncFiles(store, words, "OTHER.TD");
    }
    if (!error.empty()) {
        return BadArguments(error);
    }
    // A file that is not there yet is made, to take the collection's items.
    if (const int status = Open(store, true, true); status != kDone) {
        return status;
    }
    const vel::HostEnvironment::Options options = vel::HostEnvironment::Options::FromEnvironment("");
    // The user's own name for the custom status comes from the preferences, not from the file.
    const ToDoDavConverter converter(CustomStatus());
    vel::dav::ServerSyncCommand command(out_, err_, "velcore-todo", "VTODO");
    // Needs the store opened above. collection is empty unless --collection named a calendar.
    return command.Run(store, converter, options.folders.config, collection);
}

}  // namespace tasks
