/*
 * Runs the to-do list inside the host: it installs the menu and launch button, makes and opens
 * documents, and keeps the preferences that the document code reads. A show command goes to the
 * current document or the first open one. With none open, the wanted window id is put in
 * pendingView and the host is asked for a document. The open or create that follows reads it
 * through OpenInitialView, which clears it. A document that has just been made is destroyed again
 * if no window came of it.
 */
#include "core/ToDoApp.h"

#include <velcore/ErrorFrame.h>
#include <velcore/FileRef.h>
#include <velcore/HostCursor.h>
#include <velcore/HostDesktop.h>
#include <velcore/HostMenus.h>
#include <velcore/HostShell.h>
#include <velcore/LaunchPad.h>
#include <velcore/ProfileFile.h>
#include <velcore/Utf8.h>

#include "core/ToDoDocument.h"
#include "core/ToDoIds.h"

namespace tasks {
namespace {

// Three characters, digits alone, hold typed input to 0-999, the range that DayCount accepts; a
// minus sign cannot be typed.
void SetUpDaysField(vel::HostControl& field, int16_t days) {
    vel::SetEditMaxLength(field, 3);
    vel::SetEditCharset(field, "1234567890");
    vel::SetEditNumber(field, days);
}

}  // namespace

// The cast gives null both when no application is loaded and when the loaded one is of another
// type, so callers must test the result.
ToDoApp* ToDoApp::Loaded() {
    return dynamic_cast<ToDoApp*>(vel::LoadedApp(vel::ThisModule()));
}

ToDoApp::ToDoApp(MiniAppInfo& descriptor) : vel::HostApp(descriptor) {
    // Gives status 2 a name from the start; LoadPreferences replaces it later.
    customStatus_ = vel::LoadResString(Module(), kStringCustom);
    // Guarded returns true when the steps failed and leaves the error pending, which lets the
    // clean-up below run before it is raised again.
    const bool failed = vel::Guarded(Instance(), [this] {
        vel::HostMenus& menus = vel::TheMenus();
        menus.InstallMenu(Module(), kToDoMenu);
        menus.BindMenuItem(
            kToDoMenu, kShowToDoItem, this, [this](int32_t) { ShowToDoList(); }, 0);
        menus.BindMenuItem(
            kToDoMenu, kShowArchiveItem, this, [this](int32_t) { ShowArchiveList(); }, 0);
        InstallLaunchButtons(vel::TheDesktop());
    });
    if (failed) {
        // Nothing of a half-built plug-in stays behind.
        vel::TheMenus().RemoveMenusOf(Module());
        vel::TheLaunchPad().RemoveButtonsOf(Module());
        // Raised last, so that the menu and button are already gone when the constructor fails.
        vel::RaisePendingError();
    }
}

ToDoApp::~ToDoApp() = default;

void ToDoApp::DocumentClosing(vel::HostDocument& doc) {
    // currentDocument is a plain pointer. It has to be cleared here, or ChooseDocument would hand
    // out a closed document.
    if (currentDocument == &doc) {
        currentDocument = nullptr;
    }
    vel::HostApp::DocumentClosing(doc);
}

// A path that is already open counts as success and its document is left as it is. Otherwise the
// document is created, given its window and kept if that window could be made.
int16_t ToDoApp::NewDocument(const std::string& path, int32_t flags) {
    vel::BusyCursor busy;
    if (FindDocument(path) != nullptr) {
        return 0;
    }
    ToDoDocument* doc = nullptr;
    const int16_t status = MakeDocumentGuarded(
        -2, doc, [&](ToDoDocument& made) { return made.Create(path, flags); }, *this);
    if (status != 0) {
        return status;
    }
    // A new file shows the window that was asked for, else its To-Do window.
    if (pendingView == 0) {
        pendingView = kToDoWindow;
    }
    doc->OpenInitialView();
    // OpenInitialView returns nothing and a failed window has already been reported, so the window
    // count is the one sign of failure left here. The status stays 0, for the file itself was
    // created.
    DestroyIfWindowless(*doc);
    return 0;
}

int16_t ToDoApp::OpenDocument(const std::string& path) {
    vel::BusyCursor busy;
    if (auto* open = static_cast<ToDoDocument*>(FindDocument(path))) {
        open->OpenInitialView();
        return 0;
    }
    ToDoDocument* doc = nullptr;
    const int16_t status = MakeDocumentGuarded(
        -3, doc, [&](ToDoDocument& made) { return made.Open(path); }, *this);
    if (status != 0) {
        return status;
    }
    DestroyIfWindowless(*doc);
    return 0;
}

// Works like OpenDocument, with arg passed on to the document's OpenWithOption.
int16_t ToDoApp::OpenDocumentWithOption(const std::string& path, int32_t arg) {
    vel::BusyCursor busy;
    if (auto* open = static_cast<ToDoDocument*>(FindDocument(path))) {
        open->OpenInitialView();
        return 0;
    }
    ToDoDocument* doc = nullptr;
    const int16_t status = MakeDocumentGuarded(
        -3, doc, [&](ToDoDocument& made) { return made.OpenWithOption(path, arg); }, *this);
    if (status != 0) {
        return status;
    }
    DestroyIfWindowless(*doc);
    return 0;
}

// Callers must not touch doc after this call, since it may have been destroyed.
void ToDoApp::DestroyIfWindowless(ToDoDocument& doc) {
    // No invisible document stays open.
    if (doc.WindowCount() == 0) {
        doc.Destroy();
    }
}

// The constructor calls this within its guarded steps, so an error raised here also takes the menu
// down again.
void ToDoApp::InstallLaunchButtons(vel::HostDesktop& desktop) {
    vel::HostApp::InstallLaunchButtons(desktop);
    vel::LaunchButton& button =
        vel::TheLaunchPad().AddLaunchButton(Module(), kLaunchUp, kLaunchDown, kLaunchDisabled);
    button.Bind(this, [this] { ShowToDoList(); });
}

vel::HostImage ToDoApp::AppIcon() const {
    return vel::LoadModuleIcon(Module(), kAppIcon);
}

std::string ToDoApp::AppTitle(int16_t /*code*/) const {
    return vel::LoadResString(Module(), kStringTitle);
}

void ToDoApp::FillPreferencePage(vel::HostLayoutPage& page) {
    vel::LoadLayout(page, kPreferencePage, Module());
    // The box gets 0 or 1, while the stored preference may be another nonzero number.
    vel::SetControlValue(vel::LayoutControl(page, kArchiveBox), archiveItems_ != 0 ? 1 : 0);
    SetUpDaysField(vel::LayoutControl(page, kArchiveDaysField), archiveAfter_);
    vel::SetControlValue(vel::LayoutControl(page, kDeleteBox), deleteArchived_ != 0 ? 1 : 0);
    SetUpDaysField(vel::LayoutControl(page, kDeleteDaysField), deleteArchivedAfter_);
    vel::HostControl& custom = vel::LayoutControl(page, kCustomStatusField);
    // The limit of 34 includes the terminator, which leaves 33 for the text.
    vel::SetEditMaxLength(custom, int(kCustomStatusBytes - 1));
    vel::SetEditText(custom, customStatus_);
}

bool ToDoApp::ReadPreferencePage(vel::HostLayoutPage& page) {
    archiveItems_ = vel::GetControlValue(vel::LayoutControl(page, kArchiveBox));
    // DayCount replaces an unusable number by the default, 7 days here and 30 for deleting below.
    archiveAfter_ =
        DayCount(vel::GetEditNumber(vel::LayoutControl(page, kArchiveDaysField)),
                 kDefaultArchiveAfter);
    deleteArchived_ = vel::GetControlValue(vel::LayoutControl(page, kDeleteBox));
    deleteArchivedAfter_ =
        DayCount(vel::GetEditNumber(vel::LayoutControl(page, kDeleteDaysField)),
                 kDefaultDeleteAfter);
    // An empty name is kept as it is typed; the next start shows "Custom" for it.
    std::string custom = vel::GetEditText(vel::LayoutControl(page, kCustomStatusField));
    // The cut is by bytes and ends on a character boundary, so that no UTF-8 sequence is split: 17
    // two-byte letters are 34 bytes and become 16 letters, 32 bytes.
    custom.resize(vel::Utf8PrefixLength(custom, kCustomStatusBytes - 1));
    customStatus_ = std::move(custom);
    // The values take effect at the next build of a list.
    return false;
}

int16_t ToDoApp::DocumentKind(std::string& extension, std::string& name, int16_t& flag) const {
    // The same "TD" that OpenPending passes to the shell; the two must stay equal.
    extension = "TD";
    name = vel::LoadResString(Module(), kStringKindName);
    flag = 0;
    return 1;
}

// The key names must match those in LoadPreferences, or a value silently falls back to its default
// at the next start.
void ToDoApp::SavePreferences() {
    vel::ProfileFile& prefs = vel::ThePrefs();
    prefs.WritePrefInt(kSection, "Archive Items", archiveItems_);
    prefs.WritePrefInt(kSection, "Archive After", archiveAfter_);
    prefs.WritePrefInt(kSection, "Delete Archived", deleteArchived_);
    prefs.WritePrefInt(kSection, "Delete Archived After", deleteArchivedAfter_);
    prefs.WritePrefInt(kSection, "Print Page Size", GetPrintPageSize());
    prefs.WritePrefInt(kSection, "Print Guides", GetPrintGuides());
    prefs.WritePrefInt(kSection, "Print Archived", printArchived_);
    prefs.WritePrefString(kSection, "Custom Status", customStatus_);
    vel::HostApp::SavePreferences();
}

void ToDoApp::LoadPreferences() {
    const vel::ProfileFile& prefs = vel::ThePrefs();
    archiveItems_ = int16_t(prefs.ReadPrefInt(kSection, "Archive Items", 0));
    // The file can be edited by hand, so a number found there goes through the same range check as
    // one from the page.
    archiveAfter_ = DayCount(prefs.ReadPrefInt(kSection, "Archive After", kDefaultArchiveAfter),
                             kDefaultArchiveAfter);
    deleteArchived_ = int16_t(prefs.ReadPrefInt(kSection, "Delete Archived", 0));
    deleteArchivedAfter_ =
        DayCount(prefs.ReadPrefInt(kSection, "Delete Archived After", kDefaultDeleteAfter),
                 kDefaultDeleteAfter);
    SetPrintPageSize(int16_t(prefs.ReadPrefInt(kSection, "Print Page Size", 3)));
    SetPrintGuides(int16_t(prefs.ReadPrefInt(kSection, "Print Guides", 0)));
    printArchived_ = int16_t(prefs.ReadPrefInt(kSection, "Print Archived", 0));
    SetCustomStatus(
        prefs.ReadProfileString(kSection, "Custom Status", "", kCustomStatusBytes));
}

// The value arrives as int so that the range is tested before it is narrowed: 65543 cast first
// would become 7 and pass. 0 and 999 are kept, -1 and 1000 give the fallback.
int16_t ToDoApp::DayCount(int value, int16_t fallback) {
    return value >= 0 && value <= kMostDays ? int16_t(value) : fallback;
}

void ToDoApp::SetArchiving(int16_t on, int16_t days) {
    archiveItems_ = on;
    archiveAfter_ = DayCount(days, kDefaultArchiveAfter);
}

void ToDoApp::SetDeleting(int16_t on, int16_t days) {
    deleteArchived_ = on;
    deleteArchivedAfter_ = DayCount(days, kDefaultDeleteAfter);
}

void ToDoApp::SetCustomStatus(std::string name) {
    // The cut comes before the test for empty, so the test sees the name that would really be
    // stored.
    name.resize(vel::Utf8PrefixLength(name, kCustomStatusBytes - 1));
    customStatus_ = name.empty() ? vel::LoadResString(Module(), kStringCustom) : std::move(name);
}

// A nonzero pendingView tells a show command from the host's start. With the file there, it is
// opened on request unless it is open already; with the file missing, it is created, with a window
// on request and without one otherwise.
int16_t ToDoApp::CreateDefaultDocument() {
    const vel::FileRef file = vel::CreateFileRef(vel::TheShell().GetDataDirectory() +
                                                 vel::LoadResString(Module(), kStringDefaultFile));
    if (vel::FileExists(file)) {
        // A list was asked for and the file is there (velcore-todo made it): it opens
        // rather than the user being asked to find it.
        return pendingView != 0 && FindDocument(file.Path()) == nullptr ? OpenDocument(file.Path())
                                                                          : 0;
    }
    if (pendingView != 0) {
        return NewDocument(file.Path(), 0);
    }
    // At the host's start nobody asked for a list: the file is made and waits for its
    // windows, so that the windows of the start stay as they were.
    vel::BusyCursor busy;
    ToDoDocument* doc = nullptr;
    const int16_t status = MakeDocumentGuarded(
        -2, doc, [&](ToDoDocument& made) { return made.Create(file.Path(), 0); }, *this);
    if (status == 0) {
        // The document served to create the file; destroying it closes the file again with no
        // window shown.
        doc->Destroy();
    }
    return status;
}

void ToDoApp::ShowToDoList() {
    if (ToDoDocument* doc = ChooseDocument()) {
        doc->ShowToDo();
        return;
    }
    OpenPending(kToDoWindow);
}

void ToDoApp::ShowArchiveList() {
    if (ToDoDocument* doc = ChooseDocument()) {
        doc->ShowArchive();
        return;
    }
    OpenPending(kArchiveWindow);
}

// Prefers the document whose window was active last, then the first open one; null sends the
// caller to OpenPending.
ToDoDocument* ToDoApp::ChooseDocument() {
    if (currentDocument != nullptr) {
        return currentDocument;
    }
    documentCursor = 0;
    if (DocumentCount() == 0) {
        return nullptr;
    }
    return static_cast<ToDoDocument*>(DocumentAt(0));
}

void ToDoApp::OpenPending(uint16_t windowId) {
    // Has to be set before the call, because the document opens during it and reads pendingView to
    // choose its window.
    pendingView = windowId;
    vel::TheShell().OpenDocumentOfKind(*this, "TD");
    // When nothing opened, the wish must not surface at some later, unrelated open.
    pendingView = 0;
}

}  // namespace tasks
