// velcore-names export, import and sync: the address book's exchange files and the
// merge of two address books, as velcore-cal does them for calendars.

#include <memory>

#include <velcore/Exchange.h>
#include <velcore/ProfileFile.h>
#include <velcore/Utf8.h>
#include <velcore/dav/ServerSyncCommand.h>
#include <velcore/runtime/HostEnvironment.h>

#include "cli/NamesTool.h"
#include "core/CardExporter.h"
#include "core/CardImportReader.h"
#include "core/CardStore.h"
#include "core/NameIds.h"
#include "core/RoloApp.h"
#include "vcard/CardDavConverter.h"

namespace names {

// Each label is looked up in velcore.ini and falls back to the module's default string when that
// file did not open or the key is missing or empty. Export, import, sync and the vCard commands
// take their labels from here, so they agree on the names.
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
        // A plain resize to the limit could split a multi-byte character, so the cut goes where
        // Utf8PrefixLength puts it.
        text.resize(vel::Utf8PrefixLength(text, kMaxLabelLength));
        return text;
    };
    // The values go in by position: phone1, phone2, custom.
    return {label("Phone 1 Label", kStringPhone1Default), label("Phone 2 Label", kStringPhone2Default),
            label("Custom Field Label", kStringCustomDefault)};
}

// Hands ExportRecords the full list of column indexes, 0 to kColumnCount - 1 in ascending order,
// beside the words.
int NamesTool::Export(const std::string& path, const std::vector<std::string>& words) {
    const vel::ExchangeFields fields = CardImportReader::Fields(module_, Labels());
    std::vector<int> allColumns;
    for (int column = 0; column < CardImportReader::kColumnCount; ++column) {
        allColumns.push_back(column);
    }
    CardStore store(path);
    // The exporter is built when ExportRecords calls back, and its Status() goes out through the
    // reference, so a failure to set it up reaches the caller along with the object.
    return ExportRecords(store, words, fields, std::move(allColumns), [&](int16_t& status) {
        auto exporter = std::make_unique<CardExporter>(store);
        status = exporter->Status();
        return exporter;
    });
}

int NamesTool::Import(const std::string& path, const std::vector<std::string>& words) {
    const vel::ExchangeFields fields = CardImportReader::Fields(module_, Labels());
    CardStore store(path);
    return ImportRecords(
        store, words, fields, [&] { return std::make_unique<CardImportReader>(store); }, "cards",
        false);
}

int NamesTool::Sync(const std::string& path, const std::vector<std::string>& words) {
    CardStore store(path);
    std::optional<std::string> collection;
    std::string error;
    // Two answers come back here: false means the words name no server and are taken as another
    // file, while true with a text in error means a server was meant but its words are wrong.
    if (!ReadServerArguments(words, collection, error)) {
        return SyncFiles(store, words, "OTHER.NM");
    }
    if (!error.empty()) {
        return BadArguments(error);
    }
    // A file that is not there yet is made, to take the collection's cards.
    if (const int status = Open(store, true, true); status != kDone) {
        return status;
    }
    const vel::HostEnvironment::Options options = vel::HostEnvironment::Options::FromEnvironment("");
    const CardImportReader::Labels labels = Labels();
    // The converter takes the vCard label type, so the three labels are carried over one by one.
    const CardDavConverter converter(CardVcard::Labels{labels.phone1, labels.phone2, labels.custom});
    vel::dav::ServerSyncCommand command(out_, err_, "velcore-names", "");
    return command.Run(store, converter, options.folders.config, collection);
}

}  // namespace names
