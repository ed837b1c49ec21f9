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

namespace cal {

void CalendarExchange::Synchronize(CalendarDocument& doc) {
    vel::SynchronizeDocument(doc, doc.Calendar().Module(), kStringSyncPrompt,
                             kStringSyncCancelled);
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
    vel::ImportIntoDocument(doc, texts, CalendarImportReader::ColumnNames(module), reader);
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
    if (exporter.Status() != 0) {
        vel::ReportErrorCode(vel::TheShell(), exporter.Status(), doc.Path());
        return;
    }
    const vel::ExportOutcome outcome =
        vel::ExportFromDocument(doc, texts, CalendarImportReader::ColumnNames(module), exporter);
    // Once, after the last record, whatever number of events was masked.
    if (outcome.status == 0 && exporter.Masked()) {
        vel::ShowNoteText(vel::LoadResString(module, kStringExportMasked));
    }
}

}  // namespace cal
