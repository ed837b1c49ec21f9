#include "core/ToDoExchange.h"

#include <velcore/ExchangeCommands.h>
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

namespace tasks {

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
    vel::SynchronizeDocument(doc, doc.ToDo().Module(), kStringSyncPrompt, kStringSyncCancelled);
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
    vel::ImportIntoDocument(doc, texts, ToDoImportReader::ColumnNames(module), reader);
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
    if (exporter.Status() != 0) {
        vel::ReportErrorCode(vel::TheShell(), exporter.Status(), doc.Path());
        return;
    }
    vel::ExportFromDocument(doc, texts, ToDoImportReader::ColumnNames(module), exporter);
}

}  // namespace tasks
