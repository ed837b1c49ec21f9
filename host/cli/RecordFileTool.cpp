/*
 * Runs the export, import and sync commands of a command-line tool over one record file and turns
 * each result into a printed line and an exit status. Each command reads its words first, then
 * opens the store through Open, does its work and reports counts on out_. Failures go to err_
 * through Refuse, which yields kBadFile, or BadArguments, which adds the usage text and yields
 * kBadArguments. Because the words are checked before the store is opened, a mistyped command
 * neither creates nor touches a file.
 */
#include "velcore/cli/RecordFileTool.h"

#include <algorithm>

#include <velcore/ErrorCodes.h>
#include <velcore/ErrorFrame.h>
#include <velcore/FileRef.h>
#include <velcore/HostDatabaseFile.h>
#include <velcore/HostExporter.h>
#include <velcore/HostImportReader.h>
#include <velcore/StoreSync.h>

namespace vel::cli {

// Returns kDone with the store open, or the status of a refusal already printed, so callers pass
// any other value straight on. createMissing matters only when no file is at the path.
int RecordFileTool::Open(HostDatabaseFile& store, bool forWriting, bool createMissing) {
    const std::string& path = store.Path();
    if (createMissing && !FileExists(CreateFileRef(path))) {
        // Another program may have made it meanwhile: then it is opened as it is.
        if (const int16_t created = store.Create(0); created != 0 && created != kErrFileExists) {
            return Refuse(path, created);
        }
    }
    const int16_t status = store.OpenDatabaseFile(forWriting
                                                      ? HostDatabaseFile::OpenMode::kShared
                                                      : HostDatabaseFile::OpenMode::kReadOnly);
    if (status != 0) {
        return Refuse(path, status);
    }
    // Opening for writing can succeed on a protected file, so this is asked separately, and the
    // store is closed again before refusing.
    if (forWriting && store.IsWriteProtected()) {
        store.CloseDatabaseFile();
        return Refuse(path, kErrWriteProtected);
    }
    return kDone;
}

// Prints one line naming the program, the path and the reason, and returns kBadFile whatever the
// code. The path is the caller's choice: it should be the file the error is about, which for an
// import or export may be the exchange file and not the store.
int RecordFileTool::Refuse(const std::string& path, int16_t code) {
    std::string why;
    switch (code) {
        case kErrFileNotFound:
            why = "there is no such file";
            break;
        case kErrNotRecordFile:
            why = std::string("not ") + words_.kind + ": the file is no record file of the organizer";
            break;
        case kErrWrongKind:
            why = std::string("not ") + words_.kind + ": the file holds another kind of records";
            break;
        case kErrDamaged:
            why = "the file is damaged; it has been left as it was";
            break;
        case kErrInUse:
            why = "the file is in use by another window or program";
            break;
        case kErrWriteProtected:
            why = "the file is write-protected";
            break;
        case kErrDiskFull:
            why = "the disk is full; nothing was changed";
            break;
        case kErrIsFolder:
            why = std::string("it is a folder, not ") + words_.folderKind;
            break;
        case kErrFileExists:
            why = "a file of that name is there already";
            break;
        case kErrIo:
            why = "the file could not be read or written";
            break;
        default:
            // Codes without a wording of their own keep their number in the message, so they can
            // still be told apart.
            why = "the file could not be read or written (error " + std::to_string(code) + ")";
            break;
    }
    std::fprintf(err_, "%s: %s: %s\n", words_.program, path.c_str(), why.c_str());
    return kBadFile;
}

int RecordFileTool::BadArguments(const std::string& message) {
    std::fprintf(err_, "%s: %s\n%s", words_.program, message.c_str(), words_.usage);
    return kBadArguments;
}

// Reports an error caught by Guarded, which is left as the pending error instead of being
// returned. The code is copied out before the pending error is cleared, or there would be nothing
// left to report.
int RecordFileTool::Written(const std::string& path, bool failed) {
    if (!failed) {
        return kDone;
    }
    const int16_t code = PendingError();
    ClearPendingError();
    return Refuse(path, code);
}

// Sorts the words into options and file names, stopping at the first bad option. An option the
// command does not take, or one that stands last without a value, falls through to the "--" test:
// the single word --columns gives the error unknown option "--columns". The number of files is
// left for the caller to check, and a repeated option keeps its last value.
RecordFileTool::ExchangeArguments RecordFileTool::ReadExchangeArguments(
    const std::vector<std::string>& words, bool takesSeparator, bool takesColumns) {
    ExchangeArguments read;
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

// Writes the store's records to one exchange file, with allColumns and the default options unless
// the words say otherwise. The exporter is made only after the store has opened, since
// makeExporter may need to read from it.
int RecordFileTool::ExportRecords(HostDatabaseFile& store, const std::vector<std::string>& words,
                                  const ExchangeFields& fields, std::vector<int> allColumns,
                                  const MakeExporter& makeExporter) {
    const ExchangeArguments read = ReadExchangeArguments(words, true, true);
    if (!read.error.empty() || read.files.size() != 1) {
        return BadArguments(read.error.empty() ? "export takes OUT.csv" : read.error);
    }
    ExportOptions options;
    options.columns = std::move(allColumns);
    if (read.columns) {
        std::string problem;
        if (!ParseColumnList(*read.columns, fields, options.columns, problem)) {
            return BadArguments("--columns: " + problem);
        }
        // A column list picked by the user also turns the header line off.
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
    if (const int status = Open(store, false, false); status != kDone) {
        return status;
    }
    int16_t made = 0;
    const std::unique_ptr<HostExporter> exporter = makeExporter(made);
    // A missing exporter without a code of its own is still a failure, reported as kErrIo.
    if (made != 0 || !exporter) {
        return Refuse(store.Path(), made != 0 ? made : int16_t(kErrIo));
    }
    const ExportOutcome outcome = ExportExchangeFile(read.files[0], fields, options, *exporter);
    if (outcome.status != 0) {
        return Refuse(read.files[0], outcome.status);
    }
    std::fprintf(out_, "%zu lines written\n", outcome.lines);
    return kDone;
}

// Reads one exchange file into the store inside a single update, so the records go in together or
// the update is cancelled. The store is created if missing. Without --columns the mapping stays
// empty when it reaches ImportExchangeFile. countLeftOut only adds the number of refused lines to
// the report.
int RecordFileTool::ImportRecords(HostDatabaseFile& store, const std::vector<std::string>& words,
                                  const ExchangeFields& fields, const MakeReader& makeReader,
                                  const char* noun, bool countLeftOut) {
    const ExchangeArguments read = ReadExchangeArguments(words, false, true);
    if (!read.error.empty() || read.files.size() != 1) {
        return BadArguments(read.error.empty() ? "import takes IN.csv" : read.error);
    }
    std::vector<int> mapping;
    if (read.columns) {
        std::string problem;
        if (!ParseColumnList(*read.columns, fields, mapping, problem)) {
            return BadArguments("--columns: " + problem);
        }
    }
    const std::string& source = read.files[0];
    const std::string& path = store.Path();
    if (const int status = Open(store, true, true); status != kDone) {
        return status;
    }
    if (const int16_t begun = store.BeginUpdate(); begun != 0) {
        return Refuse(path, begun);
    }
    ImportOutcome outcome;
    // An import can fail in two ways: by an error that Guarded catches, which sets failed, or by a
    // status in outcome. The reader lives inside the guarded block, so on a normal run it is
    // destroyed before the update ends.
    const bool failed = Guarded(nullptr, [&] {
        const std::unique_ptr<HostImportReader> reader = makeReader();
        outcome = ImportExchangeFile(source, fields, mapping, *reader);
    });
    // Either kind of failure cancels the update before anything is reported; otherwise EndUpdate
    // must succeed before the success line may be printed.
    if (failed || outcome.status != 0) {
        store.CancelUpdate();
    } else if (const int16_t ended = store.EndUpdate(); ended != 0) {
        return Refuse(path, ended);
    }
    if (failed) {
        // Tested before outcome.status, because a caught error can leave outcome at its initial
        // value, which would not show the failure.
        return Written(path, failed);
    }
    if (outcome.status == kErrBadExchangeFile) {
        std::fprintf(err_, "%s: %s cannot be imported: %s; nothing was imported\n", words_.program,
                     source.c_str(), outcome.info.c_str());
        return kBadFile;
    }
    // Other statuses are blamed on the exchange file, while errors from the update itself name the
    // store.
    if (outcome.status != 0) {
        return Refuse(source, outcome.status);
    }
    if (countLeftOut) {
        std::fprintf(out_, "%zu %s imported, %zu lines left out\n", outcome.accepted, noun,
                     outcome.refused);
    } else {
        std::fprintf(out_, "%zu %s imported\n", outcome.accepted, noun);
    }
    return kDone;
}

// Merges the store with one other file and prints what moved each way. The store must exist
// already, as it is opened for writing but not created.
int RecordFileTool::SyncFiles(HostDatabaseFile& store, const std::vector<std::string>& words,
                              const char* otherName) {
    const ExchangeArguments read = ReadExchangeArguments(words, false, false);
    if (!read.error.empty() || read.files.size() != 1) {
        return BadArguments(read.error.empty() ? std::string("sync takes ") + otherName
                                               : read.error);
    }
    const std::string& other = read.files[0];
    const std::string& path = store.Path();
    if (const int status = Open(store, true, false); status != kDone) {
        return status;
    }
    SyncReport report;
    const int16_t status = MergeStoreFile(store, other, {}, &report);
    if (status == kErrBadArgument) {
        std::fprintf(err_, "%s: a file cannot be synchronized with itself\n", words_.program);
        return kBadArguments;
    }
    // A first synchronization and one that met conflicts still carry a report, so these two codes
    // go on to the summary line and end in kDone.
    if (status != 0 && status != kErrSyncNeverSynced && status != kErrSyncConflict) {
        return Refuse(other, status);
    }
    std::fprintf(out_, "%zu records to %s, %zu to %s, %zu deletions, %zu conflict copies%s\n",
                 report.toStore, path.c_str(), report.toOther, other.c_str(), report.removed,
                 report.conflicts, report.firstTime ? " (the first synchronization)" : "");
    return kDone;
}

// Tells whether the words ask for a server sync. False means --server is absent and collection and
// error are untouched, so the words can be read as a file sync instead. True means the server form
// was meant, even when it is wrong, so the caller must look at error before using collection.
bool RecordFileTool::ReadServerArguments(const std::vector<std::string>& words,
                                         std::optional<std::string>& collection, std::string& error) {
    if (std::find(words.begin(), words.end(), "--server") == words.end()) {
        return false;
    }
    for (size_t i = 0; i < words.size(); ++i) {
        if (words[i] == "--server") {
            continue;
        }
        // Requiring collection to be unset makes a second --collection an error, and means the
        // caller must pass it in empty. A --collection without a value ends in the same message.
        if (words[i] == "--collection" && i + 1 < words.size() && !collection) {
            collection = words[++i];
            continue;
        }
        error = words[i] == "--collection" ? "--collection takes one URL"
                                           : "sync --server takes no \"" + words[i] + "\"";
        return true;
    }
    return true;
}

}  // namespace vel::cli
