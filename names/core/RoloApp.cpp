/*
 * Runs the address book plug-in inside the host: it installs the menu item and the launch button,
 * makes and reopens address book documents, and keeps the three field labels that the user can
 * change. The menu item and the button both end in ShowList, which shows an open book or asks the
 * host for one; CreateDefaultDocument opens or makes the default book only while ShowList has set
 * listWanted_. Labels start as string table defaults, are replaced by LoadPreferences or the
 * preference page, and reach the profile through SavePreferences.
 */
#include "core/RoloApp.h"

#include <velcore/ErrorFrame.h>
#include <velcore/FileRef.h>
#include <velcore/HostCursor.h>
#include <velcore/HostDesktop.h>
#include <velcore/HostMenus.h>
#include <velcore/HostShell.h>
#include <velcore/LaunchPad.h>
#include <velcore/ProfileFile.h>
#include <velcore/Utf8.h>

#include "core/AddressBookDocument.h"
#include "core/NameIds.h"

namespace names {
namespace {

// A label as a buffer of 34 bytes holds it: 33 bytes, never half a character.
std::string CutLabel(std::string_view text) {
    // Seventeen two-byte characters are 34 bytes; the cut then keeps 16 of them, 32 bytes, rather
    // than 33 with a broken last one.
    return std::string(text.substr(0, vel::Utf8PrefixLength(text, kMaxLabelLength)));
}

}  // namespace

RoloApp* RoloApp::current_ = nullptr;

RoloApp::RoloApp(MiniAppInfo& descriptor) : vel::HostApp(descriptor) {
    current_ = this;
    customLabel_ = LabelOrDefault({}, kStringCustomDefault);
    phone1Label_ = LabelOrDefault({}, kStringPhone1Default);
    phone2Label_ = LabelOrDefault({}, kStringPhone2Default);
    // The destructor does not run when a constructor is left by an error, so a failed installation
    // is undone by hand below before the error is passed on.
    const bool failed = vel::Guarded(Instance(), [this] {
        vel::TheMenus().InstallMenu(Module(), kNamesMenu);
        vel::TheMenus().BindMenuItem(kNamesMenu, kShowListItem, this,
                                     [this](int32_t) { ShowList(); }, 0);
        InstallLaunchButtons(vel::TheDesktop());
    });
    if (failed) {
        // Nothing of a half-built plug-in stays behind.
        vel::TheMenus().RemoveMenusOf(Module());
        vel::TheLaunchPad().RemoveButtonsOf(Module());
        current_ = nullptr;
        vel::RaisePendingError();
    }
}

RoloApp::~RoloApp() {
    // Documents are closed here, not left to the base destructor, because virtual calls no longer
    // reach this class's overrides by then. The guard keeps an error from leaving the destructor,
    // which would end the program.
    if (vel::Guarded(Instance(), [this] { CloseAllDocuments(); })) {
        vel::ReportError();
    }
    // A later instance may have put itself into current_; its pointer must survive.
    if (current_ == this) {
        current_ = nullptr;
    }
}

// The pointer goes before the base class handles the closing, so ShowList cannot pick up a
// document that is about to vanish.
void RoloApp::DocumentClosing(vel::HostDocument& doc) {
    if (currentDocument == &doc) {
        currentDocument = nullptr;
    }
    vel::HostApp::DocumentClosing(doc);
}

int16_t RoloApp::NewDocument(const std::string& path, int32_t flags) {
    vel::BusyCursor busy;
    if (FindDocument(path) != nullptr) {
        return 0;
    }
    AddressBookDocument* doc = nullptr;
    const int16_t status = MakeDocumentGuarded(
        -2, doc, [&](AddressBookDocument& made) { return made.Create(path, flags); }, *this);
    if (status != 0) {
        return status;
    }
    doc->OpenInitialView();
    // A book without a window is destroyed and reported as -2, so that none stays open unseen.
    if (doc->WindowCount() == 0) {
        doc->Destroy();
        return -2;
    }
    return 0;
}

int16_t RoloApp::OpenDocument(const std::string& path) {
    vel::BusyCursor busy;
    if (auto* open = static_cast<AddressBookDocument*>(FindDocument(path))) {
        open->ShowListWindow();
        return 0;
    }
    AddressBookDocument* doc = nullptr;
    const int16_t status = MakeDocumentGuarded(
        -3, doc, [&](AddressBookDocument& made) { return made.Open(path); }, *this);
    if (status != 0) {
        return status;
    }
    if (doc->WindowCount() == 0) {
        doc->Destroy();
        return -3;
    }
    return 0;
}

// Works like OpenDocument except that arg goes to OpenWithOption; a book that is already open
// comes forward and arg has no effect.
int16_t RoloApp::OpenDocumentWithOption(const std::string& path, int32_t arg) {
    vel::BusyCursor busy;
    if (auto* open = static_cast<AddressBookDocument*>(FindDocument(path))) {
        open->ShowListWindow();
        return 0;
    }
    AddressBookDocument* doc = nullptr;
    const int16_t status = MakeDocumentGuarded(
        -3, doc, [&](AddressBookDocument& made) { return made.OpenWithOption(path, arg); },
        *this);
    if (status != 0) {
        return status;
    }
    if (doc->WindowCount() == 0) {
        doc->Destroy();
        return -3;
    }
    return 0;
}

void RoloApp::InstallLaunchButtons(vel::HostDesktop& desktop) {
    vel::HostApp::InstallLaunchButtons(desktop);
    vel::LaunchButton& button =
        vel::TheLaunchPad().AddLaunchButton(Module(), kButtonUp, kButtonDown, kButtonDisabled);
    button.Bind(this, [this] { ShowList(); });
}

vel::HostImage RoloApp::AppIcon() const {
    return vel::LoadModuleIcon(Module(), kAppIcon);
}

std::string RoloApp::AppTitle(int16_t /*code*/) const {
    return vel::LoadResString(Module(), kStringTitle);
}

void RoloApp::FillPreferencePage(vel::HostLayoutPage& page) {
    vel::LoadLayout(page, kPreferencePage, Module());
    const std::pair<int, const std::string*> fields[] = {
        {kCustomLabelField, &customLabel_},
        {kPhone1LabelField, &phone1Label_},
        {kPhone2LabelField, &phone2Label_}};
    for (const auto& [number, label] : fields) {
        vel::HostControl& field = vel::LayoutControl(page, number);
        vel::SetEditMaxLength(field, kMaxLabelLength);
        vel::SetEditText(field, *label);
    }
}

// The edited text goes into the members alone; the profile file gets it from SavePreferences.
// Cutting again keeps the 33-byte limit independent of the edit field.
bool RoloApp::ReadPreferencePage(vel::HostLayoutPage& page) {
    // An empty label is kept empty until the next start reads it as the default.
    customLabel_ = CutLabel(vel::GetEditText(vel::LayoutControl(page, kCustomLabelField)));
    phone1Label_ = CutLabel(vel::GetEditText(vel::LayoutControl(page, kPhone1LabelField)));
    phone2Label_ = CutLabel(vel::GetEditText(vel::LayoutControl(page, kPhone2LabelField)));
    return false;
}

int16_t RoloApp::DocumentKind(std::string& extension, std::string& name, int16_t& flag) const {
    // ShowList asks the host for a document of this same kind, so the two strings must stay equal.
    extension = "NM";
    name = vel::LoadResString(Module(), kStringKindName);
    flag = 0;
    return 1;
}

// The keys must match those in LoadPreferences. RoloPrintDialog::Print also calls this, after
// storing the page size and guides it used.
void RoloApp::SavePreferences() {
    vel::ProfileFile& prefs = vel::ThePrefs();
    prefs.WritePrefString(kSection, "Custom Field Label", customLabel_);
    prefs.WritePrefString(kSection, "Phone 1 Label", phone1Label_);
    prefs.WritePrefString(kSection, "Phone 2 Label", phone2Label_);
    prefs.WritePrefInt(kSection, "Print Page Size", GetPrintPageSize());
    prefs.WritePrefInt(kSection, "Print Guides", GetPrintGuides());
    vel::HostApp::SavePreferences();
}

void RoloApp::LoadPreferences() {
    const vel::ProfileFile& prefs = vel::ThePrefs();
    // The size includes the terminating NUL: 34 bytes leave 33 for text. A missing entry reads as
    // empty and so becomes the string table's default.
    constexpr size_t kBuffer = kMaxLabelLength + 1;
    customLabel_ = LabelOrDefault(prefs.ReadProfileString(kSection, "Custom Field Label", "", kBuffer),
                                  kStringCustomDefault);
    phone1Label_ = LabelOrDefault(prefs.ReadProfileString(kSection, "Phone 1 Label", "", kBuffer),
                                  kStringPhone1Default);
    phone2Label_ = LabelOrDefault(prefs.ReadProfileString(kSection, "Phone 2 Label", "", kBuffer),
                                  kStringPhone2Default);
    SetPrintPageSize(int16_t(prefs.ReadPrefInt(kSection, "Print Page Size", 3)));
    SetPrintGuides(int16_t(prefs.ReadPrefInt(kSection, "Print Guides", 0)));
}

std::string RoloApp::LabelOrDefault(std::string_view text, uint16_t defaultString) const {
    if (!text.empty()) {
        return CutLabel(text);
    }
    return vel::LoadResString(Module(), defaultString);
}

int16_t RoloApp::CreateDefaultDocument() {
    // An address book is made when the user first asks for the list, not at every
    // start of a desktop that may never use one.
    if (!listWanted_) {
        return 0;
    }
    const vel::FileRef file = vel::CreateFileRef(vel::TheShell().GetDataDirectory() +
                                                 vel::LoadResString(Module(), kStringDefaultFile));
    // Asked for the list, the default address book opens also when another program
    // made it.
    if (vel::FileExists(file)) {
        return OpenDocument(file.Path());
    }
    return NewDocument(file.Path(), 0);
}

void RoloApp::ShowList() {
    AddressBookDocument* doc = currentDocument;
    if (doc == nullptr) {
        documentCursor = 0;
        if (DocumentCount() > 0) {
            doc = static_cast<AddressBookDocument*>(DocumentAt(0));
        }
    }
    if (doc != nullptr) {
        doc->ShowListWindow();
        return;
    }
    // The flag spans just this call, so that CreateDefaultDocument opens or makes the default book
    // for this request but does nothing at an ordinary start.
    listWanted_ = true;
    vel::TheShell().OpenDocumentOfKind(*this, "NM");
    listWanted_ = false;
}

std::string RoloApp::FieldLabel(int field) const {
    switch (field) {
        case kPhone1:
            return phone1Label_;
        case kPhone2:
            return phone2Label_;
        case kCustom:
            return customLabel_;
        default:
            break;
    }
    // Numbers outside 0 to kFieldCount fall back to 0, the text of kStringNoField. The other
    // string ids must follow that one in field order, since the field number is simply added to
    // it.
    if (field < 0 || field > kFieldCount) {
        field = 0;
    }
    return vel::LoadResString(Module(), uint16_t(kStringNoField + field));
}

// Nothing is cut or saved here: the labels apply at once as given, and SavePreferences writes them
// later.
void RoloApp::SetLabels(std::string custom, std::string phone1, std::string phone2) {
    customLabel_ = std::move(custom);
    phone1Label_ = std::move(phone1);
    phone2Label_ = std::move(phone2);
}

}  // namespace names
