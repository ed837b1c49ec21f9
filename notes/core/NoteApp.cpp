/*
 * Runs the notes as one application object around a single notes file. The constructor adds the
 * launch button, then opens the file or makes it; after that the button and the menu items reach
 * the document through Notes(). The three methods that make or open a document look for it by path
 * first, make it only when it is not open, and then open its initial view.
 */
#include "core/NoteApp.h"

#include <velcore/ByteOrder.h>
#include <velcore/ErrorFrame.h>
#include <velcore/FileRef.h>
#include <velcore/HostCursor.h>
#include <velcore/HostDesktop.h>
#include <velcore/HostDialogs.h>
#include <velcore/HostMenus.h>
#include <velcore/HostResources.h>
#include <velcore/HostShell.h>
#include <velcore/LaunchPad.h>

#include "core/NoteIds.h"
#include "core/NotesDocument.h"
#include "views/NoteWindow.h"

namespace notes {

NoteApp* NoteApp::current_ = nullptr;

NoteApp::NoteApp(MiniAppInfo& descriptor) : vel::HostApp(descriptor) {
    // Set before the file is opened, so that code run during the opening already finds the
    // application through Current().
    current_ = this;
    const bool failed = vel::Guarded(Instance(), [this] {
        InstallLaunchButtons(vel::TheDesktop());
        OpenNotesFile();
    });
    // The error is raised again only after the clean-up: when an exception leaves a constructor,
    // the object's destructor does not run, so ~NoteApp could not do this work later.
    if (failed) {
        // Nothing of a half-built plug-in stays behind.
        CloseAllDocuments();
        vel::TheLaunchPad().RemoveButtonsOf(Module());
        current_ = nullptr;
        vel::RaisePendingError();
    }
}

NoteApp::~NoteApp() {
    // A failure is reported here and not raised, because an exception must not leave a destructor.
    if (vel::Guarded(Instance(), [this] { CloseAllDocuments(); })) {
        vel::ReportError();
    }
    // Leaves the pointer alone when it no longer names this object.
    if (current_ == this) {
        current_ = nullptr;
    }
}

void NoteApp::OpenNotesFile() {
    const std::string path = NotesFilePath();
    const int16_t status =
        vel::FileExists(vel::CreateFileRef(path)) ? OpenDocument(path) : NewDocument(path, 0);
    // Negative results were reported where they arose. The file itself is never
    // touched: a damaged or foreign notes file stays as it is for the user to rescue,
    // and the user hears what that means for the notes.
    if (status > 0 && status != vel::kErrCancelled) {
        vel::ShowMessageText(vel::ErrorMessage(status, path) + "\r\n\r\n" +
                             vel::LoadResString(Module(), kStringNotesUnavailable));
    }
}

int16_t NoteApp::NewDocument(const std::string& path, int32_t flags) {
    vel::BusyCursor busy;
    auto* doc = static_cast<NotesDocument*>(FindDocument(path));
    if (doc == nullptr) {
        const int16_t status = MakeDocumentGuarded(
            -2, doc, [&](NotesDocument& made) { return made.Create(path, flags); }, *this);
        // Leaves before doc is used, since a failed call gives no document to show.
        if (status != 0) {
            return status;
        }
    }
    doc->OpenInitialView();
    return 0;
}

int16_t NoteApp::OpenDocument(const std::string& path) {
    vel::BusyCursor busy;
    auto* doc = static_cast<NotesDocument*>(FindDocument(path));
    if (doc == nullptr) {
        const int16_t status = MakeDocumentGuarded(
            -3, doc, [&](NotesDocument& made) { return made.Open(path); }, *this);
        if (status != 0) {
            return status;
        }
    }
    // For a document that was already open, this brings the existing note windows to the front and
    // opens windows only for notes that have none.
    doc->OpenInitialView();
    return 0;
}

int16_t NoteApp::OpenDocumentWithOption(const std::string& path, int32_t arg) {
    vel::BusyCursor busy;
    auto* doc = static_cast<NotesDocument*>(FindDocument(path));
    if (doc == nullptr) {
        const int16_t status = MakeDocumentGuarded(
            -3, doc, [&](NotesDocument& made) { return made.OpenWithOption(path, arg); }, *this);
        if (status != 0) {
            return status;
        }
    }
    doc->OpenInitialView();
    return 0;
}

void NoteApp::InstallLaunchButtons(vel::HostDesktop& desktop) {
    vel::LaunchButton& button =
        vel::TheLaunchPad().AddLaunchButton(Module(), kButtonUp, kButtonDown, kButtonDisabled);
    button.Bind(this, [this] { NewNote(); });
    vel::HostApp::InstallLaunchButtons(desktop);
}

int16_t NoteApp::DocumentKind(std::string& extension, std::string& name, int16_t& flag) const {
    extension = "NOT";
    name = vel::LoadResString(Module(), kStringNotesFile);
    flag = 0;
    // The notes file is the plug-in's own: the host offers no notes files to open.
    return 0;
}

// Answers 0 for a command that is not handled here, and 1 for kCloseMovedNote even when its data
// has the wrong size or there is nothing to close.
int16_t NoteApp::HandleCommand(int16_t command, std::span<const uint8_t> data,
                               int32_t* /*handledOut*/) {
    if (command != kCloseMovedNote) {
        return 0;
    }
    if (data.size() != 4) {
        return 1;
    }
    // The key travels as four bytes, lowest first: 2A 01 00 00 is key 298.
    const vel::ViewKey key = vel::LoadLE32(data.data());
    auto* window = dynamic_cast<NoteWindow*>(vel::TheDesktop().FindView(key));
    // The command is posted, so things may have changed by the time it arrives. The cast gives
    // null when the view is gone or is no NoteWindow, and a window that holds a note stays open.
    if (window != nullptr && !window->HasNote()) {
        window->Close();
    }
    return 1;
}

void NoteApp::BindHostMenus() {
    vel::HostMenus& menus = vel::TheMenus();
    menus.BindMenuItem(
        vel::HostMenus::kFileMenu, vel::hostres::kNewNoteItem, this, [this](int32_t) { NewNote(); },
        0);
    menus.BindMenuItem(
        vel::HostMenus::kWindowMenu, vel::hostres::kToggleNotesItem, this,
        [this](int32_t) { ToggleAllNotes(); }, 0);
}

std::string NoteApp::NotesFilePath() const {
    return vel::TheShell().ModuleDataDirectory(Module()) +
           vel::LoadResString(Module(), kStringNotesFile);
}

// Null when the file could not be opened, so callers test the result before they use it.
NotesDocument* NoteApp::Notes() {
    documentCursor = 0;
    if (DocumentCount() == 0) {
        return nullptr;
    }
    return static_cast<NotesDocument*>(DocumentAt(0));
}

void NoteApp::NewNote() {
    if (NotesDocument* doc = Notes()) {
        doc->OpenNote(nullptr);
    }
}

void NoteApp::ToggleAllNotes() {
    if (NotesDocument* doc = Notes()) {
        // The first call finds 0, hides the windows, stores 1 and changes the caption to the "show
        // all" text; the next call reverses this. Without a document the flag stays as it was, and
        // the caption is set to match it.
        const bool hide = notesHidden_ == 0;
        doc->ShowNotes(!hide);
        notesHidden_ = hide ? 1 : 0;
    }
    vel::TheMenus().SetMenuItemCaption(
        vel::HostMenus::kWindowMenu, vel::hostres::kToggleNotesItem,
        vel::LoadResString(Module(), notesHidden_ != 0 ? kStringShowAll : kStringHideAll));
}

}  // namespace notes
