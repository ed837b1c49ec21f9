/*
 * Connects the host's synchronize, import and export workflows to the calendar's own readers,
 * writers and texts. Import and Export each prepare a column-based reader or exporter and add
 * iCalendar as a further format, whose callback does its work when the host calls it with a path.
 * The callbacks leave their side results in local variables, which are read after the host returns
 * to decide whether a closing note is shown.
 */
#include "core/CalendarExchange.h"

#include <velcore/Clock.h>
#include <velcore/ExchangeCommands.h>
#include <velcore/HostDialogs.h>
#include <velcore/HostShell.h>
#include <velcore/Synchronize.h>
#include <velcore/TimeValue.h>

#include "core/CalendarApp.h"
#include "core/CalendarDocument.h"
#include "core/CalendarExporter.h"
#include "core/CalendarIds.h"
#include "core/CalendarImportReader.h"
#include "core/CalendarStore.h"
#include "ical/CalendarDavConverter.h"
#include "ical/IcalReader.h"
#include "ical/IcalWriter.h"

namespace cal {
namespace {

const std::vector<std::string> kIcalExtensions{"ics", "ical", "ifb"};

vel::FileFormat IcalFormat(const vel::ResourceModule* module) {
    return {vel::LoadResString(module, kStringIcalFormat), kIcalExtensions};
}

// The note after an import that approximated rules: string 5707 with their number.
void TellApproximated(const vel::ResourceModule* module, size_t approximated) {
    if (approximated == 0) {
        return;
    }
    std::string text = vel::LoadResString(module, kStringIcalApproximated);
    if (const size_t at = text.find("%d"); at != std::string::npos) {
        // The two characters of "%d" give way to the number, so 3 approximated rules put "3" in
        // their place; a text without "%d" is shown unchanged.
        text.replace(at, 2, std::to_string(approximated));
    }
    vel::ShowNoteText(text);
}

}  // namespace

void CalendarExchange::Synchronize(CalendarDocument& doc) {
    const CalendarDavConverter converter;
    // VEVENT is iCalendar's name for an event component.
    const vel::ServerRecords server{converter, "VEVENT"};
    vel::SynchronizeDocument(doc, doc.Calendar().Module(), kStringSyncPrompt,
                             kStringSyncCancelled, &server);
}

void CalendarExchange::Import(CalendarDocument& doc) {
    CalendarStore* store = doc.Events();
    if (store == nullptr) {
        return;
    }
    const vel::ResourceModule* module = doc.Calendar().Module();
    const vel::ExchangeTexts texts{vel::LoadResString(module, kStringImportHeading),
                                   vel::LoadResString(module, kStringImportTitle), {}};
    CalendarImportReader reader(*store);
    size_t approximated = 0;
    vel::ExchangeFormat ical{IcalFormat(module), {}, {}};
    // The lambda captures locals by reference, so it must not be kept beyond this function. Its
    // count is copied out because the reader is gone when the lambda returns; it stays 0 if
    // another format is chosen.
    ical.import = [&](const std::string& path) {
        IcalReader ics(*store, vel::Midnight(vel::GetNowSeconds()));
        const IcalImportOutcome read = ics.ReadFile(path);
        approximated = read.approximated;
        // The total is the sum of both results: 8 accepted and 2 refused events are reported as 10
        // read.
        return vel::ImportOutcome{read.status, read.info, read.accepted + read.refused, read.accepted,
                                  read.refused};
    };
    const vel::ImportOutcome outcome = vel::ImportIntoDocument(
        doc, texts, CalendarImportReader::ColumnNames(module), reader, {ical});
    if (outcome.status == 0) {
        TellApproximated(module, approximated);
    }
}

void CalendarExchange::Export(CalendarDocument& doc) {
    CalendarStore* store = doc.Events();
    if (store == nullptr) {
        return;
    }
    const vel::ResourceModule* module = doc.Calendar().Module();
    const vel::ExchangeTexts texts{vel::LoadResString(module, kStringExportHeading),
                                   vel::LoadResString(module, kStringExportTitle),
                                   vel::LoadResString(module, kStringExportPrompt)};
    CalendarExporter exporter(*store, vel::Midnight(vel::GetNowSeconds()),
                              vel::LoadResString(module, kStringPrivate));
    // The exporter has already queried the store in its constructor, so a failure is reported here
    // before the host's export workflow starts.
    if (exporter.Status() != 0) {
        vel::ReportErrorCode(vel::TheShell(), exporter.Status(), doc.Path());
        return;
    }
    bool icalMasked = false;
    vel::ExchangeFormat ical{IcalFormat(module), {}, {}};
    ical.exportTo = [&](const std::string& path) {
        // The writer is made when the host asks for the file, separately from the column exporter.
        // Its last argument turns masking on while private texts are hidden, that is, while
        // showAllPrivate is 0.
        IcalWriter ics(*store, vel::GetNowSeconds(), vel::LoadResString(module, kStringPrivate),
                       doc.Calendar().showAllPrivate == 0);
        if (ics.Status() != 0) {
            return vel::ExportOutcome{ics.Status(), doc.Path(), 0};
        }
        const IcalExportOutcome written = ics.WriteFile(path);
        // Copied out before the writer goes out of scope, since the note below depends on it.
        icalMasked = ics.Masked();
        return vel::ExportOutcome{written.status, written.info, written.events};
    };
    const vel::ExportOutcome outcome = vel::ExportFromDocument(
        doc, texts, CalendarImportReader::ColumnNames(module), exporter, {ical});
    // Once, after the last record, whatever number of events was masked.
    if (outcome.status == 0 && (exporter.Masked() || icalMasked)) {
        vel::ShowNoteText(vel::LoadResString(module, kStringExportMasked));
    }
}

}  // namespace cal
