/*
 * Lets the user choose a layout, a template, a paper size and a set of cards, and prints them. A
 * Request made from the list or the card window preselects the cards; Run builds the dialog and
 * shows it. ChangeLayout replaces printout_, lists the templates and then adjusts the controls,
 * and the preview and Print both hand the current Options to that printout. Print makes its checks
 * while the dialog is still open, then ends it, runs the job and stores the choices.
 */
#include "dialogs/RoloPrintDialog.h"

#include <filesystem>
#include <utility>

#include <velcore/Clock.h>
#include <velcore/Colour.h>
#include <velcore/DateText.h>
#include <velcore/ErrorFrame.h>
#include <velcore/HostEditField.h>
#include <velcore/HostLook.h>
#include <velcore/HostPort.h>
#include <velcore/HostPrintJob.h>
#include <velcore/HostPrinter.h>
#include <velcore/HostShell.h>
#include <velcore/RecordAccessor.h>
#include <velcore/RectMath.h>
#include <velcore/UserInfo.h>
#include <velcore/Utf8.h>

#include "core/AddressBookDocument.h"
#include "core/CardStore.h"
#include "core/NameIds.h"
#include "core/RoloApp.h"
#include "core/SortKey.h"
#include "views/CardWindow.h"
#include "views/ListWindow.h"

namespace names {
namespace {

constexpr int16_t kLetterSize = vel::HostPrintable::k85x11;

// Which items a layout shows and enables.
struct LayoutItems {
    bool sizeEnabled;    // the size popup, its caption and the guides
    bool templates;      // the template list and its caption
    bool preview;        // the preview frame
    bool typefaces;      // "Use typefaces from current Look"
    bool message;        // the fax message and its caption
    bool returnAddress;  // "Print return address"
};

constexpr LayoutItems ItemsOf(NamesLayout layout) {
    switch (layout) {
        case NamesLayout::kAddressBook:
        case NamesLayout::kContacts:
            return {true, true, true, true, false, false};
        case NamesLayout::kNameList:
            return {true, false, true, true, false, false};
        case NamesLayout::kLabels:
            return {false, true, true, false, false, false};
        case NamesLayout::kEnvelope:
            return {false, true, true, false, false, true};
        case NamesLayout::kFax:
            return {false, false, false, true, true, false};
    }
    return {true, true, true, true, false, false};
}

// These two layouts take their sheet from the template, so TemplateChosen loads it at once for the
// preview; the other layouts wait until Print.
bool HasOwnGeometry(NamesLayout layout) {
    return layout == NamesLayout::kLabels || layout == NamesLayout::kEnvelope;
}

std::string DocumentName(const AddressBookDocument& book) {
    return std::filesystem::path(book.Path()).filename().string();
}

// A card that is no longer in the store counts as unchecked.
bool IsChecked(CardStore& store, vel::RecordId id) {
    const vel::RecordPtr card = store.FindRecordById(id);
    return card && vel::ConstRecordAccessor(card.get()).GetFieldShort(kCheckedTag) != 0;
}

}  // namespace

// The mode travels as a plain number that the constructor uses as an index, so ListWindow::Mode
// must keep the order all, checked, found.
RoloPrintDialog::Request RoloPrintDialog::Request::FromList(const ListWindow& list) {
    Request request;
    request.mode = int(list.GetMode());
    if (list.GetMode() == ListWindow::Mode::kFound) {
        const std::string& text = list.FindField().Text();
        request.findText = text.substr(0, vel::Utf8PrefixLength(text, kMaxFindText));
    }
    return request;
}

RoloPrintDialog::Request RoloPrintDialog::Request::FromCard(const CardWindow& window) {
    Request request;
    request.fromCard = true;
    // Just the id is kept, so SelectedCards looks the card up again and notices when it has gone.
    request.card = window.CardId();
    return request;
}

// The base class is built before book_, so its arguments use the parameter. The members and
// controls get their saved values before ChangeLayout runs last, because UpdateItems reads the
// paper size and may clear the guides.
RoloPrintDialog::RoloPrintDialog(AddressBookDocument& book, Request request)
    : vel::HostLayoutDialog(book.Names().Module(), kRoloPrintWindow, kRoloPrintLayout),
      book_(book),
      request_(std::move(request)) {
    const RoloApp& app = book_.Names();
    SetTitle(vel::LoadResString(Module(), kStringPrintTitle) + DocumentName(book_));
    paperSize_ = int16_t(vel::HostPrintable::PaperOf(app.GetPrintPageSize()));
    guides_ = app.GetPrintGuides() != 0;
    lookTypefaces_ = vel::TheShell().UseLookTypefaces();
    returnAddress_ = vel::TheShell().PrintReturnAddress();
    Control(kSizePopup).SetValue(paperSize_);
    Control(kGuidesBox).SetValue(guides_ ? 1 : 0);
    Control(kLookBox).SetValue(lookTypefaces_ ? 1 : 0);
    Control(kReturnAddressBox).SetValue(returnAddress_ ? 1 : 0);
    Control(kMessageField).SetMaxLength(int(NamesPrintOptions::kMaxFaxMessage));

    vel::HostControl& group = Control(kPrintGroup);
    // The third button has two meanings: the card of the card window, or the names found in the
    // list. SelectedCards tells them apart by fromCard too.
    if (request_.fromCard) {
        group.Button(kThirdChoice)->SetText(vel::LoadResString(Module(), kStringThisCard));
        group.SetValue(kThirdChoice);
    } else {
        const int16_t choices[] = {kAllNames, kCheckedNames, kThirdChoice};
        group.SetValue(choices[request_.mode >= 0 && request_.mode <= 2 ? request_.mode : 0]);
        // Found names are there only when the list shows found cards.
        EnableRadioButton(kPrintGroup, kThirdChoice, request_.mode == 2);
    }
    ChangeLayout(request_.fromCard ? NamesLayout::kContacts : NamesLayout::kAddressBook);
}

RoloPrintDialog::~RoloPrintDialog() = default;

void RoloPrintDialog::Run(AddressBookDocument& book, const Request& request) {
    if (!vel::ThePrinter().IsAvailable()) {
        return;
    }
    std::unique_ptr<RoloPrintDialog> dialog;
    if (vel::Guarded(book.Names().Instance(),
                     [&] { dialog = std::make_unique<RoloPrintDialog>(book, request); })) {
        dialog.reset();
        vel::ReportError();
        return;
    }
    // The qualified name is needed: the static Run of this class hides the inherited one.
    dialog->HostLayoutDialog::Run();
}

// ---- Layouts and templates ----

void RoloPrintDialog::ChangeLayout(NamesLayout layout) {
    layout_ = layout;
    Control(kLayoutPopup).SetValue(int16_t(layout));
    // The new printout has to exist before ListTemplates, which may load the first template into
    // it. Options and template of the old printout go with it.
    printout_ = NamesPrintout::ForLayout(layout, book_.Cards(), Module());
    ListTemplates();
    UpdateItems();
}

void RoloPrintDialog::ListTemplates() {
    templates_ = TemplateList::Find(Module(), layout_);
    std::vector<std::string> names;
    names.reserve(templates_.size());
    // Row n of the list stands for templates_[n], so the names must be added in the same order and
    // none left out.
    for (const TemplateList::Entry& entry : templates_) {
        names.push_back(entry.type);
    }
    vel::HostControl& list = Control(kTemplateList);
    list.SetEntries(std::move(names));
    if (!templates_.empty()) {
        list.SetValue(0);
        TemplateChosen();
    }
    Invalidate(kTemplateList);
}

void RoloPrintDialog::TemplateChosen() {
    const int chosen = Control(kTemplateList).Value();
    // The range test keeps a value that matches no row, as with an empty list, away from
    // templates_.
    if (HasOwnGeometry(layout_) && chosen >= 0 && chosen < int(templates_.size())) {
        printout_->LoadTemplate(templates_[size_t(chosen)].path);
    }
    Invalidate(kPreview);
}

void RoloPrintDialog::Show(int number, bool shown) {
    Control(number).SetVisible(shown);
    Invalidate(number);
}

void RoloPrintDialog::UpdateItems() {
    const LayoutItems items = ItemsOf(layout_);
    if (layout_ == NamesLayout::kFax) {
        // A fax goes out on letter paper whatever was chosen before. This comes ahead of the
        // guides test, which depends on the size.
        paperSize_ = kLetterSize;
        Control(kSizePopup).SetValue(paperSize_);
    }
    EnableControl(kSizeLabel, items.sizeEnabled);
    EnableControl(kSizePopup, items.sizeEnabled);
    // No guides around a whole letter sheet, nor around "5 x 8" on its side.
    const bool guidesImpossible =
        paperSize_ == kLetterSize ||
        (paperSize_ == vel::HostPrintable::k5x8 && vel::ThePrinter().IsLandscape());
    // The box is cleared as well as disabled, so guides_ cannot stay set where guides are
    // impossible. Choosing a size that allows them can enable the box again but leaves it
    // unticked.
    if (guidesImpossible) {
        guides_ = false;
        Control(kGuidesBox).SetValue(0);
    }
    EnableControl(kGuidesBox, items.sizeEnabled && !guidesImpossible);
    Show(kTemplateLabel, items.templates);
    Show(kTemplateList, items.templates);
    Show(kPreview, items.preview);
    Show(kLookBox, items.typefaces);
    Show(kMessageLabel, items.message);
    Show(kMessageField, items.message);
    Show(kReturnAddressBox, items.returnAddress);
    // The focus must leave the message field when it is hidden, or typing would go on into a
    // control nobody sees.
    if (items.message) {
        SetFocus(kMessageField);
    } else if (Focus() == kMessageField) {
        SetFocus(0);
    }
    Invalidate(kPreview);
}

// ---- The user's changes ----

void RoloPrintDialog::ControlChanged(int number) {
    switch (number) {
        case kLayoutPopup: {
            const NamesLayout layout = LayoutAt(Control(number).Value());
            if (vel::Guarded(book_.Names().Instance(), [&] { ChangeLayout(layout); })) {
                // The printout of the layout could not be made: the dialog goes.
                vel::ReportError();
                EndDialog(0);
            }
            return;
        }
        case kSizePopup:
            paperSize_ = int16_t(vel::HostPrintable::PaperOf(Control(number).Value()));
            UpdateItems();
            return;
        case kTemplateList:
            TemplateChosen();
            return;
        case kGuidesBox:
            guides_ = Control(number).Value() != 0;
            return;
        case kLookBox:
            lookTypefaces_ = Control(number).Value() != 0;
            return;
        case kReturnAddressBox:
            returnAddress_ = Control(number).Value() != 0;
            return;
        default:
            return;
    }
}

void RoloPrintDialog::ControlPressed(int number) {
    switch (number) {
        case kPrintButton:
            Print();
            return;
        case kCancelButton:
            EndDialog(0);
            return;
        case kSetupButton:
            vel::ThePrinter().Setup();
            // The setup may have turned the page, which decides whether 5 x 8 can have guides.
            UpdateItems();
            return;
        default:
            return;
    }
}

// ---- Printing ----

bool RoloPrintDialog::SelectedCards(std::vector<vel::RecordId>& ids) const {
    // True with an empty ids means that no card matched, and Print gives the message; false means
    // an error already reported here.
    ids.clear();
    CardStore& store = *book_.Cards();
    const int16_t choice = const_cast<RoloPrintDialog*>(this)->Control(kPrintGroup).Value();
    if (choice == kThirdChoice && request_.fromCard) {
        if (store.FindRecordById(request_.card)) {
            ids.push_back(request_.card);
        }
        return true;
    }
    int16_t status = 0;
    // An empty find text yields no cards instead of a search.
    if (choice == kThirdChoice) {
        // The find again, with the text the list had found.
        status = request_.findText.empty()
                     ? int16_t(0)
                     : store.SearchRecords(request_.findText, CardStore::TextTags(), ids);
    } else {
        status = store.QueryIds(ids);
        if (status == 0 && choice == kCheckedNames) {
            // Each card is read for its mark; the ids that remain keep the order QueryIds gave
            // them.
            std::erase_if(ids, [&store](vel::RecordId id) { return !IsChecked(store, id); });
        }
    }
    // A failed query may have filled part of ids, so they are dropped before the error is
    // reported.
    if (status != 0) {
        ids.clear();
        vel::ReportErrorCode(vel::TheShell(), status, book_.Path());
        return false;
    }
    return true;
}

NamesPrintOptions RoloPrintDialog::Options() const {
    const RoloApp& app = book_.Names();
    NamesPrintOptions options;
    options.paperSize = paperSize_;
    options.guides = guides_;
    options.lookTypefaces = lookTypefaces_;
    options.returnAddress = returnAddress_;
    options.faxMessage = const_cast<RoloPrintDialog*>(this)->Control(kMessageField).Text();
    // The index is turned into its field: index 4, kByCity, gives kCity.
    options.sortField = SortKey::FieldOfIndex(book_.Cards()->CurrentIndex());
    options.columns = book_.Columns();
    // Phone 1, phone 2, custom: not the order SetLabels takes.
    options.labels = {app.Phone1Label(), app.Phone2Label(), app.CustomLabel()};
    options.user = vel::UserInfo::Load(vel::ThePrefs());
    options.date = vel::FormatDate(vel::GetNowSeconds());
    return options;
}

// The tests that can stop the printing come before EndDialog, so that the dialog stays open for
// another try.
void RoloPrintDialog::Print() {
    RoloApp& app = book_.Names();
    printout_->SetOptions(Options());
    if (printout_->NeedsTemplate()) {
        const int chosen = Control(kTemplateList).Value();
        if (chosen < 0 || chosen >= int(templates_.size())) {
            app.ShowMessage(kStringNoTemplate, 0);
            return;
        }
        // A template with a bad directive has been reported and prints nothing.
        if (!printout_->LoadTemplate(templates_[size_t(chosen)].path)) {
            return;
        }
    }
    std::vector<vel::RecordId> ids;
    if (!SelectedCards(ids)) {
        return;
    }
    if (ids.empty()) {
        switch (Control(kPrintGroup).Value()) {
            case kCheckedNames:
                app.ShowMessage(kStringNoChecked, 0);
                return;
            case kThirdChoice:
                app.ShowMessage(kStringNoneFound, 0);
                return;
            default:
                app.ShowMessage(kStringNoNames, 0);
                return;
        }
    }
    const std::string name = DocumentName(book_);
    if (!vel::ThePrinter().Begin(name)) {
        return;
    }
    // The dialog ends before the job runs, yet the code below still uses its members: the static
    // Run owns the object and frees it only after the inherited Run has returned.
    EndDialog(kPrintButton);
    // The queue is emptied first and then follows the order of ids.
    printout_->ClearQueue();
    for (const vel::RecordId id : ids) {
        printout_->Queue(id);
    }
    printout_->SetTitle(name);
    if (lookTypefaces_) {
        printout_->SetTypeface(vel::TheLook().entryFont.FamilyName());
    }
    vel::HostPrintJob(vel::ThePrinter(), name).Run(*printout_);
    // Choices are stored here alone, so Cancel leaves the saved ones as they were. SavePreferences
    // writes what the two setters just put in and must follow them; typefaces and the return
    // address belong to the shell, which saves them itself.
    app.SetPrintPageSize(paperSize_);
    app.SetPrintGuides(guides_ ? 1 : 0);
    app.SavePreferences();
    vel::HostShell& shell = vel::TheShell();
    shell.SetUseLookTypefaces(lookTypefaces_);
    shell.SetPrintReturnAddress(returnAddress_);
    shell.SavePrintOptions();
}

void RoloPrintDialog::DrawItem(vel::HostPort& port, int number, vel::Rect rect) {
    if (number != kPreview || !Control(kPreview).IsVisible()) {
        return;
    }
    port.FillRect(rect, vel::kLightGrey);
    port.SetForeColour(vel::kGrey);
    port.FrameRect(rect);
    port.SetForeColour(vel::kBlack);
    // Labels and envelopes show the sheet of the template chosen; the other layouts
    // the page on the paper size.
    if (HasOwnGeometry(layout_) && !printout_->HasTemplate()) {
        return;
    }
    // Options are taken afresh for each drawing, so the preview shows the size and boxes as they
    // stand now.
    printout_->SetOptions(Options());
    printout_->Start(vel::ThePrinter());
    // The inset keeps the page off the frame: a rectangle 100 wide leaves 96 for it.
    printout_->DrawPreview(port, vel::InsetRect(rect, 2, 2));
}

}  // namespace names
