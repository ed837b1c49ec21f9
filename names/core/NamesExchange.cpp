#include "core/NamesExchange.h"

#include <velcore/ExchangeCommands.h>
#include <velcore/HostMenus.h>
#include <velcore/HostResources.h>
#include <velcore/HostShell.h>
#include <velcore/Synchronize.h>

#include "core/AddressBookDocument.h"
#include "core/CardExporter.h"
#include "core/CardStore.h"
#include "core/NameIds.h"
#include "core/RoloApp.h"

namespace names {

CardImportReader::Labels NamesExchange::LabelsOf(const RoloApp& app) {
    return {app.Phone1Label(), app.Phone2Label(), app.CustomLabel()};
}

void NamesExchange::BindFileItems(AddressBookDocument& doc, const void* window) {
    vel::HostMenus& menus = vel::TheMenus();
    menus.BindMenuItem(vel::HostMenus::kFileMenu, vel::hostres::kSynchronizeItem, window,
                       [&doc](int32_t) { Synchronize(doc); }, 0);
    menus.BindMenuItem(vel::HostMenus::kFileMenu, vel::hostres::kImportItem, window,
                       [&doc](int32_t) { Import(doc); }, 0);
    menus.BindMenuItem(vel::HostMenus::kFileMenu, vel::hostres::kExportItem, window,
                       [&doc](int32_t) { Export(doc); }, 0);
}

void NamesExchange::Synchronize(AddressBookDocument& doc) {
    vel::SynchronizeDocument(doc, doc.Names().Module(), kStringSyncPrompt, kStringSyncCancelled);
}

void NamesExchange::Import(AddressBookDocument& doc) {
    CardStore* store = doc.Cards();
    if (store == nullptr) {
        return;
    }
    const vel::ResourceModule* module = doc.Names().Module();
    const vel::ExchangeTexts texts{vel::LoadResString(module, kStringImportHeading),
                                   vel::LoadResString(module, kStringImportTitle), {}};
    CardImportReader reader(*store);
    vel::ImportIntoDocument(doc, texts, CardImportReader::Fields(module, LabelsOf(doc.Names())),
                            reader);
}

void NamesExchange::Export(AddressBookDocument& doc) {
    CardStore* store = doc.Cards();
    if (store == nullptr) {
        return;
    }
    const vel::ResourceModule* module = doc.Names().Module();
    const vel::ExchangeTexts texts{vel::LoadResString(module, kStringExportHeading),
                                   vel::LoadResString(module, kStringExportTitle),
                                   vel::LoadResString(module, kStringExportPrompt)};
    CardExporter exporter(*store);
    if (exporter.Status() != 0) {
        vel::ReportErrorCode(vel::TheShell(), exporter.Status(), doc.Path());
        return;
    }
    vel::ExportFromDocument(doc, texts, CardImportReader::Fields(module, LabelsOf(doc.Names())),
                            exporter);
}

}  // namespace names
