/*
 * Connects an address book's File menu to synchronization, import and export. Each command gathers
 * texts, labels and formats and hands them to the host, which runs the exchange. Import and export
 * offer two ways: the exchange columns, through CardImportReader or CardExporter, and vCard files,
 * through callbacks that build a VcardExchange and work on the store directly. The user's field
 * labels are fetched from the application whenever a command runs, so both ways name the fields
 * alike.
 */
#include "core/NamesExchange.h"

#include <optional>

#include <velcore/ErrorCodes.h>
#include <velcore/ExchangeCommands.h>
#include <velcore/FileRef.h>
#include <velcore/HostDialogs.h>
#include <velcore/HostMenus.h>
#include <velcore/HostResources.h>
#include <velcore/HostShell.h>
#include <velcore/Synchronize.h>

#include "core/AddressBookDocument.h"
#include "core/CardExporter.h"
#include "core/CardStore.h"
#include "core/NameIds.h"
#include "core/RoloApp.h"
#include "vcard/CardDavConverter.h"
#include "vcard/VcardExchange.h"

namespace names {
namespace {

const std::vector<std::string> kVcardExtensions{"vcf", "vcard"};

vel::FileFormat VcardFormat(const vel::ResourceModule* module) {
    return {vel::LoadResString(module, kStringVcardFormat), kVcardExtensions};
}

// The cards written and read with the labels the user gave the phones and the
// custom field, as the exchange file's columns are named.
VcardExchange VcardCodec(const RoloApp& app) {
    // The codec is made anew for each vCard file, so it takes the labels as they are at that
    // moment.
    const CardImportReader::Labels labels = NamesExchange::LabelsOf(app);
    return VcardExchange(CardVcard({labels.phone1, labels.phone2, labels.custom}));
}

// The file an error of the vCard file's names: the vCard file itself when it could
// not be read or taken, else the address book, which the cards could not go into.
std::string ImportErrorInfo(const VcardExchange::Outcome& outcome, const std::string& source,
                            const std::string& book) {
    // Bad content gives the bare file name and the reason, as in "friends.vcf, " followed by the
    // error text. A file that could not be read gives its path as it was passed in.
    switch (outcome.status) {
        case vel::kErrBadExchangeFile:
            return vel::FileNameOfPath(source) + ", " + outcome.error;
        case vel::kErrFileNotFound:
        case vel::kErrIsFolder:
        case vel::kErrIo:
            return source;
        default:
            return book;
    }
}

void TellImported(const vel::ResourceModule* module, size_t cards) {
    std::string text = vel::LoadResString(
        module, cards == 1 ? kStringVcardImportedOne : kStringVcardImported);
    // Only the first %d is replaced, so 3 cards turn "%d cards" into "3 cards". A text without the
    // mark is shown unchanged.
    if (const size_t at = text.find("%d"); at != std::string::npos) {
        text.replace(at, 2, std::to_string(cards));
    }
    vel::ShowNoteText(text);
}

}  // namespace

CardImportReader::Labels NamesExchange::LabelsOf(const RoloApp& app) {
    return {app.Phone1Label(), app.Phone2Label(), app.CustomLabel()};
}

void NamesExchange::BindFileItems(AddressBookDocument& doc, const void* window) {
    vel::HostMenus& menus = vel::TheMenus();
    // The handlers hold doc by reference, so the document must outlive these bindings.
    menus.BindMenuItem(vel::HostMenus::kFileMenu, vel::hostres::kSynchronizeItem, window,
                       [&doc](int32_t) { Synchronize(doc); }, 0);
    menus.BindMenuItem(vel::HostMenus::kFileMenu, vel::hostres::kImportItem, window,
                       [&doc](int32_t) { Import(doc); }, 0);
    menus.BindMenuItem(vel::HostMenus::kFileMenu, vel::hostres::kExportItem, window,
                       [&doc](int32_t) { Export(doc); }, 0);
}

void NamesExchange::Synchronize(AddressBookDocument& doc) {
    const CardImportReader::Labels labels = LabelsOf(doc.Names());
    const CardDavConverter converter(CardVcard::Labels{labels.phone1, labels.phone2, labels.custom});
    const vel::ServerRecords server{converter, ""};
    vel::SynchronizeDocument(doc, doc.Names().Module(), kStringSyncPrompt, kStringSyncCancelled, &server);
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
    std::optional<size_t> vcards;  // set when the user chose a vCard file
    vel::ExchangeFormat vcard{VcardFormat(module), {}, {}};
    // Captures locals by reference, so it may run only while Import is still on the stack. It sets
    // vcards even when the read failed, which is why the status is tested too before the count is
    // told.
    vcard.import = [&](const std::string& path) {
        const VcardExchange::Outcome read = VcardCodec(doc.Names()).Import(*store, path);
        vcards = read.cards;
        return vel::ImportOutcome{read.status, ImportErrorInfo(read, path, doc.Path()), read.cards,
                                  read.cards, 0};
    };
    const vel::ImportOutcome outcome = vel::ImportIntoDocument(
        doc, texts, CardImportReader::Fields(module, LabelsOf(doc.Names())), reader, {vcard});
    // vcards stays unset when the host read the file through reader, so this note appears for
    // vCard files only.
    if (outcome.status == vel::kNoError && vcards) {
        TellImported(module, *vcards);
    }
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
    // The exporter has already read the cards in its constructor. A failure there ends the command
    // before the host is asked to export anything, and the error names the address book, not a
    // target file.
    if (exporter.Status() != 0) {
        vel::ReportErrorCode(vel::TheShell(), exporter.Status(), doc.Path());
        return;
    }
    vel::ExchangeFormat vcard{VcardFormat(module), {}, {}};
    vcard.exportTo = [&](const std::string& path) {
        // Writes from the store itself; the card list held by exporter serves the column format.
        const VcardExchange::Outcome written = VcardCodec(doc.Names()).Export(*store, path);
        return vel::ExportOutcome{written.status, path, written.cards};
    };
    vel::ExportFromDocument(doc, texts, CardImportReader::Fields(module, LabelsOf(doc.Names())),
                            exporter, {vcard});
}

}  // namespace names
