/*
 * Connects the File menu's Synchronize, Import and Export to the host's workflows for one
 * document. Each command gathers the to-do texts and hands them to the host with a reader,
 * exporter or converter. Import and Export also offer iCalendar as an extra format, whose callback
 * works on the store directly and turns its Outcome into the host's result. Both do nothing when
 * the document has no store.
 */
#include "core/ToDoExchange.h"

#include <optional>

#include <velcore/Clock.h>
#include <velcore/ErrorCodes.h>
#include <velcore/ExchangeCommands.h>
#include <velcore/FileRef.h>
#include <velcore/HostDialogs.h>
#include <velcore/HostMenus.h>
#include <velcore/HostResources.h>
#include <velcore/HostShell.h>
#include <velcore/Synchronize.h>

#include "core/ToDoApp.h"
#include "core/ToDoDocument.h"
#include "core/ToDoExporter.h"
#include "core/ToDoIds.h"
#include "core/ToDoImportReader.h"
#include "core/ToDoStore.h"
#include "ical/ToDoDavConverter.h"
#include "ical/ToDoIcalExchange.h"

namespace tasks {
namespace {

const std::vector<std::string> kIcalExtensions{"ics", "ical", "ifb"};

// Import and Export share this format, so both offer the same name and extensions.
vel::FileFormat IcalFormat(const vel::ResourceModule* module) {
    return {vel::LoadResString(module, kStringIcalFormat), kIcalExtensions};
}

// The file an error of the iCalendar file's names: the iCalendar file itself when it
// could not be read or taken, else the to-do file, which the items could not go into.
std::string ImportErrorInfo(const ToDoIcalExchange::Outcome& outcome, const std::string& source,
                            const std::string& list) {
    switch (outcome.status) {
        case vel::kErrBadExchangeFile:
            // The reader's own message follows the file name, to tell the user what was wrong in
            // the file.
            return vel::FileNameOfPath(source) + ", " + outcome.error;
        case vel::kErrFileNotFound:
        case vel::kErrIsFolder:
        case vel::kErrIo:
            return source;
        default:
            return list;
    }
}

// A count of 1 takes the singular text; 0 and 2 take the plural one. The first "%d" is replaced,
// so "%d items" with 3 gives "3 items", and a text without it stays as it is.
std::string Counted(const vel::ResourceModule* module, int one, int many, size_t count) {
    std::string text = vel::LoadResString(module, count == 1 ? one : many);
    if (const size_t at = text.find("%d"); at != std::string::npos) {
        text.replace(at, 2, std::to_string(count));
    }
    return text;
}

// How many items came in, and how many were left out for their due dates.
void TellImported(const vel::ResourceModule* module, const ToDoIcalExchange::Outcome& outcome) {
    std::string text =
        Counted(module, kStringIcalImportedOne, kStringIcalImported, outcome.items);
    // The second sentence is added just when something was left out, so an ordinary import does
    // not mention 0 items.
    if (outcome.leftOut > 0) {
        text += " " + Counted(module, kStringIcalLeftOutOne, kStringIcalLeftOut, outcome.leftOut);
    }
    vel::ShowNoteText(text);
}

}  // namespace

// The handlers hold doc by reference, so they must be unbound before doc is destroyed. The window
// pointer is the owner under which they are bound.
void ToDoExchange::BindFileItems(ToDoDocument& doc, const void* window) {
    vel::HostMenus& menus = vel::TheMenus();
    menus.BindMenuItem(vel::HostMenus::kFileMenu, vel::hostres::kSynchronizeItem, window,
                       [&doc](int32_t) { Synchronize(doc); }, 0);
    menus.BindMenuItem(vel::HostMenus::kFileMenu, vel::hostres::kImportItem, window,
                       [&doc](int32_t) { Import(doc); }, 0);
    menus.BindMenuItem(vel::HostMenus::kFileMenu, vel::hostres::kExportItem, window,
                       [&doc](int32_t) { Export(doc); }, 0);
}

void ToDoExchange::Synchronize(ToDoDocument& doc) {
    // Built for each run, so it uses the custom status name as it is now. It must outlive the call
    // below, which works with it through server.
    const ToDoDavConverter converter(doc.ToDo().CustomStatus());
    const vel::ServerRecords server{converter, "VTODO"};
    vel::SynchronizeDocument(doc, doc.ToDo().Module(), kStringSyncPrompt, kStringSyncCancelled, &server);
}

void ToDoExchange::Import(ToDoDocument& doc) {
    ToDoStore* store = doc.Items();
    if (store == nullptr) {
        return;
    }
    const vel::ResourceModule* module = doc.ToDo().Module();
    const vel::ExchangeTexts texts{vel::LoadResString(module, kStringImportHeading),
                                   vel::LoadResString(module, kStringImportTitle), {}};
    ToDoImportReader reader(*store);
    std::optional<ToDoIcalExchange::Outcome> icalRead;  // set when the user chose an iCalendar file
    vel::ExchangeFormat ical{IcalFormat(module), {}, {}};
    // Runs inside ImportIntoDocument and captures locals by reference, so it must not be kept
    // after Import returns. It sets icalRead when an iCalendar file is read.
    ical.import = [&](const std::string& path) {
        const ToDoIcalExchange::Outcome read = ToDoIcalExchange().Import(*store, path);
        icalRead = read;
        // The first count is the total found: 5 items taken and 2 left out give 7, 5 and 2.
        return vel::ImportOutcome{read.status, ImportErrorInfo(read, path, doc.Path()),
                                  read.items + read.leftOut, read.items, read.leftOut};
    };
    const vel::ImportOutcome outcome = vel::ImportIntoDocument(
        doc, texts, ToDoImportReader::ColumnNames(module), reader, {ical});
    // The note needs both a successful workflow and an iCalendar file. For another format icalRead
    // stays empty and no note is shown from here.
    if (outcome.status == vel::kNoError && icalRead) {
        TellImported(module, *icalRead);
    }
}

void ToDoExchange::Export(ToDoDocument& doc) {
    ToDoStore* store = doc.Items();
    if (store == nullptr) {
        return;
    }
    const vel::ResourceModule* module = doc.ToDo().Module();
    const vel::ExchangeTexts texts{vel::LoadResString(module, kStringExportHeading),
                                   vel::LoadResString(module, kStringExportTitle),
                                   vel::LoadResString(module, kStringExportPrompt)};
    ToDoExporter exporter(*store);
    // The exporter has already queried the store in its constructor, so a failed read is reported
    // before the export workflow starts.
    if (exporter.Status() != 0) {
        vel::ReportErrorCode(vel::TheShell(), exporter.Status(), doc.Path());
        return;
    }
    vel::ExchangeFormat ical{IcalFormat(module), {}, {}};
    ical.exportTo = [&](const std::string& path) {
        // The iCalendar file is written from the store and not from the exporter's lines; the
        // custom status name and the current time are read when the callback runs.
        const ToDoIcalExchange::Outcome written = ToDoIcalExchange().Export(
            *store, path, doc.ToDo().CustomStatus(), vel::GetNowSeconds());
        return vel::ExportOutcome{written.status, path, written.items};
    };
    vel::ExportFromDocument(doc, texts, ToDoImportReader::ColumnNames(module), exporter, {ical});
}

}  // namespace tasks
