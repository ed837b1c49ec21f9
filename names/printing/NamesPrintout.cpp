/*
 * Holds the state the layouts share and the steps around a print job. The caller queues record
 * ids; Start turns them into card records, which the page code reads through FrontCard and removes
 * with PopCard until HasNextPage returns false. SetOptions has to come before LoadTemplate,
 * because the user's labels are copied into the template's text while it is parsed.
 */
#include "printing/NamesPrintout.h"

#include <velcore/Colour.h>
#include <velcore/ErrorCodes.h>
#include <velcore/ErrorFrame.h>
#include <velcore/HostDialogs.h>
#include <velcore/HostPort.h>

#include "core/CardStore.h"
#include "core/HeaderLetter.h"
#include "core/NameIds.h"
#include "printing/CardPrintout.h"
#include "printing/EnvelopePrintout.h"
#include "printing/FaxPrintout.h"
#include "printing/LabelPrintout.h"
#include "printing/NameListPrintout.h"
#include "printing/TemplateFile.h"

namespace names {
namespace {

// The directive a message names is shown as plain text, at most this long.
constexpr size_t kLongestDirective = 255;

}  // namespace

NamesPrintout::NamesPrintout(NamesLayout layout, CardStore* store,
                             const vel::ResourceModule* module)
    : layout_(layout), store_(store), module_(module) {}

NamesPrintout::~NamesPrintout() = default;

std::unique_ptr<NamesPrintout> NamesPrintout::ForLayout(NamesLayout layout, CardStore* store,
                                                        const vel::ResourceModule* module) {
    // The Address Book case only leaves the switch, so a value outside the enum also gets an
    // Address Book printout and the result is never null.
    switch (layout) {
        case NamesLayout::kNameList:
            return std::make_unique<NameListPrintout>(store, module);
        case NamesLayout::kLabels:
            return std::make_unique<LabelPrintout>(store, module);
        case NamesLayout::kFax:
            return std::make_unique<FaxPrintout>(store, module);
        case NamesLayout::kEnvelope:
            return std::make_unique<EnvelopePrintout>(store, module);
        case NamesLayout::kContacts:
            return std::make_unique<CardPrintout>(NamesLayout::kContacts, store, module);
        case NamesLayout::kAddressBook:
            break;
    }
    return std::make_unique<CardPrintout>(NamesLayout::kAddressBook, store, module);
}

void NamesPrintout::SetOptions(const NamesPrintOptions& options) {
    options_ = options;
    // Cuts the stored copy by bytes, not characters; the caller's options keep the full message.
    if (options_.faxMessage.size() > NamesPrintOptions::kMaxFaxMessage) {
        options_.faxMessage.resize(NamesPrintOptions::kMaxFaxMessage);
    }
    SetPaperSize(options_.paperSize);
    SetGuides(options_.guides);
}

void NamesPrintout::Report(std::string_view message) const {
    if (reporter_) {
        reporter_(message);
        return;
    }
    vel::ShowMessageText(message);
}

bool NamesPrintout::LoadTemplate(const std::string& path) {
    // Dropped before the file is opened, so both failure returns leave no template and HasNextPage
    // then refuses to print.
    template_.reset();
    const std::unique_ptr<vel::ProfileFile> file = OpenTemplateFile(path);
    if (!file) {
        // With a reporter set, the failure goes there as text and the host's pending error is left
        // untouched.
        if (reporter_) {
            reporter_("the print template \"" + path + "\" cannot be read");
            return false;
        }
        vel::SetPendingError(vel::kErrFileNotFound, nullptr, path);
        vel::ReportError();
        return false;
    }
    std::string bad;
    std::optional<PrintTemplate> read = PrintTemplate::Read(*file, module_, options_.labels, bad);
    if (!read) {
        // The directive goes in as text, never as a format.
        std::string message = String(kStringBadDirective);
        // Only the first %s is replaced. A message string without one is reported as it stands,
        // without the directive.
        const size_t at = message.find("%s");
        if (bad.size() > kLongestDirective) {
            bad.resize(kLongestDirective);
        }
        if (at != std::string::npos) {
            message.replace(at, 2, bad);
        }
        Report(message);
        return false;
    }
    template_ = std::move(read);
    return true;
}

void NamesPrintout::Start(const vel::HostPrinter& printer) {
    vel::HostPrintable::Start(printer);
    cards_.clear();
    if (store_ == nullptr) {
        return;
    }
    // Cards are looked up only now, so an id whose record is gone, or is no longer of the card
    // kind, is skipped. An id queued twice prints twice.
    for (const vel::RecordId id : queue_) {
        vel::RecordPtr card = store_->FindRecordById(id);
        if (card && card->Data().Kind() == kCardKind) {
            cards_.push_back(std::move(card));
        }
    }
    // The ids are used up, so a second Start prints nothing unless cards are queued again.
    queue_.clear();
}

bool NamesPrintout::HasNextPage() const {
    // A template layout without its template prints nothing.
    return !cards_.empty() && (!NeedsTemplate() || template_.has_value());
}

const vel::RecordPtr& NamesPrintout::FrontCard() const {
    // The function returns a reference, so the empty case needs a null pointer that outlives the
    // call. A reference to a real front card is good only until PopCard.
    static const vel::RecordPtr none;
    return cards_.empty() ? none : cards_.front();
}

void NamesPrintout::PopCard() {
    if (!cards_.empty()) {
        cards_.pop_front();
    }
}

std::string NamesPrintout::LetterOf(const vel::HostRecord& card) const {
    return HeaderLetter(card, options_.sortField);
}

std::string NamesPrintout::FieldLabel(int field) const {
    switch (field) {
        case kPhone1:
            return options_.labels.phone1;
        case kPhone2:
            return options_.labels.phone2;
        case kCustom:
            return options_.labels.custom;
        default:
            // Relies on the string table holding the field labels in field number order, directly
            // after kStringNoField.
            return String(kStringNoField + field);
    }
}

std::string NamesPrintout::String(int id) const {
    return vel::LoadResString(module_, id);
}

void NamesPrintout::BeginPage(vel::HostPort& port) const {
    port.SetForeColour(vel::kBlack);
    port.SetBackColour(vel::kWhite);
    DrawGuides(port);
}

}  // namespace names
