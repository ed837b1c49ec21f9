// velcore-todo export, import and sync: the to-do list's exchange files and the
// merge of two to-do files, as velcore-cal does them for calendars.

#include <optional>

#include <velcore/ErrorCodes.h>
#include <velcore/ErrorFrame.h>
#include <velcore/Exchange.h>
#include <velcore/ModuleImage.h>
#include <velcore/ResourceModule.h>
#include <velcore/StoreSync.h>

#include "cli/ToDoTool.h"
#include "core/ToDoExporter.h"
#include "core/ToDoImportReader.h"
#include "core/ToDoStore.h"

namespace tasks {
namespace {

// The plug-in's string table, for the columns' names.
class ModuleTexts {
public:
    ModuleTexts() {
        if (vel::Guarded(nullptr, [this] {
                module_ = vel::OpenModuleResources(nullptr, vel::ThisModule());
            })) {
            vel::ClearPendingError();
        }
    }
    ~ModuleTexts() { vel::CloseModuleResources(module_); }
    ModuleTexts(const ModuleTexts&) = delete;
    ModuleTexts& operator=(const ModuleTexts&) = delete;
    const vel::ResourceModule* Get() const { return module_; }

private:
    vel::ResourceModule* module_ = nullptr;
};

// The words of an exchange command: its files, --columns and --separator.
struct ExchangeWords {
    std::vector<std::string> files;
    std::optional<std::string> columns;
    std::optional<std::string> separator;
    std::string error;
};

ExchangeWords ReadWords(const std::vector<std::string>& words, bool takesSeparator,
                        bool takesColumns) {
    ExchangeWords read;
    for (size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        const bool hasValue = i + 1 < words.size();
        if (word == "--columns" && takesColumns && hasValue) {
            read.columns = words[++i];
        } else if (word == "--separator" && takesSeparator && hasValue) {
            read.separator = words[++i];
        } else if (word.rfind("--", 0) == 0) {
            read.error = "unknown option \"" + word + "\"";
            return read;
        } else {
            read.files.push_back(word);
        }
    }
    return read;
}

}  // namespace

int ToDoTool::Export(const std::string& path, const std::vector<std::string>& words) {
    const ExchangeWords read = ReadWords(words, true, true);
    if (!read.error.empty() || read.files.size() != 1) {
        return BadArguments(read.error.empty() ? "export takes OUT.csv" : read.error);
    }
    const ModuleTexts texts;
    const std::vector<std::string> names = ToDoImportReader::ColumnNames(texts.Get());
    vel::ExportOptions options;
    options.columns = {vel::kTextColumn};
    for (int column = 0; column < ToDoImportReader::kColumnCount; ++column) {
        options.columns.push_back(column);
    }
    if (read.columns) {
        std::string problem;
        if (!vel::ParseColumnList(*read.columns, names, options.columns, problem)) {
            return BadArguments("--columns: " + problem);
        }
        options.header = false;
    }
    if (read.separator) {
        if (*read.separator == "tab") {
            options.separator = '\t';
        } else if (*read.separator == "," || *read.separator == ";") {
            options.separator = read.separator->front();
        } else {
            return BadArguments("--separator is , or ; or tab");
        }
    }
    ToDoStore store(path);
    if (const int status = Open(store, false, false); status != kDone) {
        return status;
    }
    ToDoExporter exporter(store);
    if (exporter.Status() != 0) {
        return Refuse(path, exporter.Status());
    }
    const vel::ExportOutcome outcome =
        vel::ExportExchangeFile(read.files[0], names, options, exporter);
    if (outcome.status != 0) {
        return Refuse(read.files[0], outcome.status);
    }
    std::fprintf(out_, "%zu lines written\n", outcome.lines);
    return kDone;
}

int ToDoTool::Import(const std::string& path, const std::vector<std::string>& words) {
    const ExchangeWords read = ReadWords(words, false, true);
    if (!read.error.empty() || read.files.size() != 1) {
        return BadArguments(read.error.empty() ? "import takes IN.csv" : read.error);
    }
    const ModuleTexts texts;
    const std::vector<std::string> names = ToDoImportReader::ColumnNames(texts.Get());
    std::vector<int> mapping;
    if (read.columns) {
        std::string problem;
        if (!vel::ParseColumnList(*read.columns, names, mapping, problem)) {
            return BadArguments("--columns: " + problem);
        }
    }
    const std::string& source = read.files[0];
    ToDoStore store(path);
    if (const int status = Open(store, true, true); status != kDone) {
        return status;
    }
    vel::ImportOutcome outcome;
    // One transaction: an import that stops half way leaves nothing of itself.
    if (const int16_t begun = store.BeginUpdate(); begun != 0) {
        return Refuse(path, begun);
    }
    const bool failed = vel::Guarded(nullptr, [&] {
        ToDoImportReader reader(store);
        outcome = vel::ImportExchangeFile(source, names, mapping, reader);
    });
    if (failed || outcome.status != 0) {
        store.CancelUpdate();
    } else if (const int16_t ended = store.EndUpdate(); ended != 0) {
        return Refuse(path, ended);
    }
    if (failed) {
        return Written(path, failed);
    }
    if (outcome.status == vel::kErrBadExchangeFile) {
        std::fprintf(err_, "velcore-todo: %s cannot be imported: %s; nothing was imported\n",
                     source.c_str(), outcome.info.c_str());
        return kBadFile;
    }
    if (outcome.status != 0) {
        return Refuse(source, outcome.status);
    }
    std::fprintf(out_, "%zu items imported, %zu lines left out\n", outcome.accepted,
                 outcome.refused);
    return kDone;
}

int ToDoTool::Sync(const std::string& path, const std::vector<std::string>& words) {
    const ExchangeWords read = ReadWords(words, false, false);
    if (!read.error.empty() || read.files.size() != 1) {
        return BadArguments(read.error.empty() ? "sync takes OTHER.TD" : read.error);
    }
    const std::string& other = read.files[0];
    ToDoStore store(path);
    if (const int status = Open(store, true, false); status != kDone) {
        return status;
    }
    vel::SyncReport report;
    const int16_t status = vel::MergeStoreFile(store, other, {}, &report);
    if (status == vel::kErrBadArgument) {
        std::fprintf(err_, "velcore-todo: a file cannot be synchronized with itself\n");
        return kBadArguments;
    }
    if (status != 0 && status != vel::kErrSyncNeverSynced && status != vel::kErrSyncConflict) {
        return Refuse(other, status);
    }
    std::fprintf(out_, "%zu records to %s, %zu to %s, %zu deletions, %zu conflict copies%s\n",
                 report.toStore, path.c_str(), report.toOther, other.c_str(), report.removed,
                 report.conflicts, report.firstTime ? " (the first synchronization)" : "");
    return kDone;
}

}  // namespace tasks
