// velcore-names export, import and sync: the address book's exchange files and the
// merge of two address books, as velcore-cal does them for calendars.

#include <optional>

#include <velcore/ErrorCodes.h>
#include <velcore/ErrorFrame.h>
#include <velcore/Exchange.h>
#include <velcore/ProfileFile.h>
#include <velcore/StoreSync.h>
#include <velcore/Utf8.h>
#include <velcore/runtime/HostEnvironment.h>

#include "cli/NamesTool.h"
#include "core/CardExporter.h"
#include "core/CardImportReader.h"
#include "core/CardStore.h"
#include "core/NameIds.h"
#include "core/RoloApp.h"

namespace names {
namespace {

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

CardImportReader::Labels NamesTool::Labels() const {
    // The labels the user set in velcore's preferences name the three columns, as they
    // do in the desktop's exchange.
    const vel::HostEnvironment::Options options = vel::HostEnvironment::Options::FromEnvironment("");
    const std::unique_ptr<vel::ProfileFile> prefs =
        vel::ProfileFile::Open(options.folders.config + "velcore.ini", false);
    const auto label = [&](const char* key, int defaultString) {
        constexpr size_t kBuffer = kMaxLabelLength + 1;
        std::string text =
            prefs ? prefs->ReadProfileString(RoloApp::kSection, key, "", kBuffer) : std::string();
        if (text.empty()) {
            return vel::LoadResString(module_, uint16_t(defaultString));
        }
        text.resize(vel::Utf8PrefixLength(text, kMaxLabelLength));
        return text;
    };
    return {label("Phone 1 Label", kStringPhone1Default), label("Phone 2 Label", kStringPhone2Default),
            label("Custom Field Label", kStringCustomDefault)};
}

int NamesTool::Export(const std::string& path, const std::vector<std::string>& words) {
    const ExchangeWords read = ReadWords(words, true, true);
    if (!read.error.empty() || read.files.size() != 1) {
        return BadArguments(read.error.empty() ? "export takes OUT.csv" : read.error);
    }
    const vel::ExchangeFields fields = CardImportReader::Fields(module_, Labels());
    vel::ExportOptions options;
    for (int column = 0; column < CardImportReader::kColumnCount; ++column) {
        options.columns.push_back(column);
    }
    if (read.columns) {
        std::string problem;
        if (!vel::ParseColumnList(*read.columns, fields, options.columns, problem)) {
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
    CardStore store(path);
    if (const int status = Open(store, false, false); status != kDone) {
        return status;
    }
    CardExporter exporter(store);
    if (exporter.Status() != 0) {
        return Refuse(path, exporter.Status());
    }
    const vel::ExportOutcome outcome =
        vel::ExportExchangeFile(read.files[0], fields, options, exporter);
    if (outcome.status != 0) {
        return Refuse(read.files[0], outcome.status);
    }
    std::fprintf(out_, "%zu lines written\n", outcome.lines);
    return kDone;
}

int NamesTool::Import(const std::string& path, const std::vector<std::string>& words) {
    const ExchangeWords read = ReadWords(words, false, true);
    if (!read.error.empty() || read.files.size() != 1) {
        return BadArguments(read.error.empty() ? "import takes IN.csv" : read.error);
    }
    const vel::ExchangeFields fields = CardImportReader::Fields(module_, Labels());
    std::vector<int> mapping;
    if (read.columns) {
        std::string problem;
        if (!vel::ParseColumnList(*read.columns, fields, mapping, problem)) {
            return BadArguments("--columns: " + problem);
        }
    }
    const std::string& source = read.files[0];
    CardStore store(path);
    if (const int status = Open(store, true, true); status != kDone) {
        return status;
    }
    vel::ImportOutcome outcome;
    // One transaction: an import that stops half way leaves nothing of itself.
    if (const int16_t begun = store.BeginUpdate(); begun != 0) {
        return Refuse(path, begun);
    }
    const bool failed = vel::Guarded(nullptr, [&] {
        CardImportReader reader(store);
        outcome = vel::ImportExchangeFile(source, fields, mapping, reader);
    });
    if (failed || outcome.status != 0) {
        store.CancelUpdate();
    } else if (const int16_t ended = store.EndUpdate(); ended != 0) {
        return Refuse(path, ended);
    }
    if (failed) {
        return Failed(path);
    }
    if (outcome.status == vel::kErrBadExchangeFile) {
        std::fprintf(err_, "velcore-names: %s cannot be imported: %s; nothing was imported\n",
                     source.c_str(), outcome.info.c_str());
        return kBadFile;
    }
    if (outcome.status != 0) {
        return Refuse(source, outcome.status);
    }
    std::fprintf(out_, "%zu cards imported\n", outcome.accepted);
    return kDone;
}

int NamesTool::Sync(const std::string& path, const std::vector<std::string>& words) {
    const ExchangeWords read = ReadWords(words, false, false);
    if (!read.error.empty() || read.files.size() != 1) {
        return BadArguments(read.error.empty() ? "sync takes OTHER.NM" : read.error);
    }
    const std::string& other = read.files[0];
    CardStore store(path);
    if (const int status = Open(store, true, false); status != kDone) {
        return status;
    }
    vel::SyncReport report;
    const int16_t status = vel::MergeStoreFile(store, other, {}, &report);
    if (status == vel::kErrBadArgument) {
        std::fprintf(err_, "velcore-names: a file cannot be synchronized with itself\n");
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

}  // namespace names
