/*
 * Joins one file's store to its To-Do and Archive windows and remembers how they stood. Open reads
 * block 0 of the file into header_ and shows the windows marked open there, unless pendingView
 * asks for one. The windows get their lists from BuildList, which queries the store and can then
 * run the archiving or deleting pass. RememberWindow collects frames and open flags in header_,
 * and WriteHeader stores them in block 0 again.
 */
#include "core/ToDoDocument.h"

#include <velcore/Clock.h>
#include <velcore/ErrorFrame.h>
#include <velcore/HostCursor.h>

#include "core/ArchivePasses.h"
#include "core/ToDoApp.h"
#include "core/ToDoIds.h"
#include "core/ToDoStore.h"
#include "views/ArchiveWindow.h"
#include "views/ToDoWindow.h"

namespace tasks {

ToDoDocument::ToDoDocument(ToDoApp& app) : vel::HostDocument(app, 1) {}

ToDoApp& ToDoDocument::ToDo() const {
    return static_cast<ToDoApp&>(App());
}

ToDoStore* ToDoDocument::Items() const {
    return static_cast<ToDoStore*>(Store());
}

void ToDoDocument::Destroy() {
    // Both flags are cleared first, so that a window closed earlier is not remembered as open; the
    // loop then sets the flag of those still there. This must precede the base call, while the
    // windows exist.
    header_.SetOpen(0, 0);
    header_.SetOpen(1, 0);
    for (size_t i = 0; i < WindowCount(); ++i) {
        RememberWindow(*WindowAt(i), 1);
    }
    vel::HostDocument::Destroy();
}

int16_t ToDoDocument::Open(const std::string& path) {
    return OpenStoreAndShow(path, [this] {
        std::string stored;
        if (const int16_t status = Store()->ReadFileBlock(0, stored); status != 0) {
            return status;
        }
        ToDoApp& app = ToDo();
        // A requested window overrules the stored open flags, but the header is still copied,
        // because MakeWindow takes the saved frame from it.
        if (stored.empty() || app.pendingView != 0) {
            header_.CopyFrom(stored);
            OpenInitialView();
            return int16_t(0);
        }
        if (!header_.CopyFrom(stored)) {
            OpenInitialView();
            return int16_t(0);
        }
        const bool toDoOpen = header_.GetEntry(0).open != 0;
        const bool archiveOpen = header_.GetEntry(1).open != 0;
        // The To-Do window is also the choice when neither was open. Flags 0 and 0 or 1 and 0 show
        // To-Do, 0 and 1 show Archive alone, 1 and 1 show both, To-Do first.
        if (toDoOpen || !archiveOpen) {
            ShowToDo();
        }
        if (archiveOpen) {
            ShowArchive();
        }
        return int16_t(0);
    });
}

// Each window must end its edit before the store is read again. One that refuses stops the reload,
// which then returns 0 just as for an unmodified store.
int16_t ToDoDocument::Reload() {
    for (size_t i = 0; i < WindowCount(); ++i) {
        if (!WindowAt(i)->EndEdit()) {
            return 0;
        }
    }
    vel::HostDatabaseFile* store = Store();
    if (store == nullptr || !store->StoreIsModified()) {
        return 0;
    }
    const int16_t reread = store->Reestablish();
    // The lists are rebuilt even when rereading failed; the status goes to the caller afterwards.
    RefreshWindows();
    return reread;
}

void ToDoDocument::Redisplay() {
    RefreshWindows();
    vel::HostDocument::Redisplay();
}

void ToDoDocument::RefreshWindows() {
    if (ToDoWindow* toDo = FindToDo()) {
        toDo->RebuildList(true);
    }
    if (ArchiveWindow* archive = FindArchive()) {
        archive->RebuildList(true);
    }
}

// Any value but the Archive window's id, 0 included, gives the To-Do window. Clearing pendingView
// makes the request count once.
void ToDoDocument::OpenInitialView() {
    ToDoApp& app = ToDo();
    if (app.pendingView == kArchiveWindow) {
        ShowArchive();
    } else {
        ShowToDo();
    }
    app.pendingView = 0;
}

// Returns 1 when the record was revealed. A missing record, a window that could not be made or a
// raised error gives 0, and the record's kind decides which window is used.
int16_t ToDoDocument::ShowRecord(vel::HostDatabaseFile& store, vel::RecordId id,
                                 int16_t /*mode*/) {
    int16_t shown = 0;
    const bool failed = vel::Guarded(App().Instance(), [&] {
        const vel::RecordPtr record = store.FindRecordById(id);
        if (!record) {
            return;
        }
        if (record->Data().Kind() == kToDoKind) {
            if (ToDoWindow* window = ShowToDo()) {
                shown = window->Reveal(record) ? 1 : 0;
            }
        } else if (ArchiveWindow* window = ShowArchive()) {
            shown = window->Reveal(record) ? 1 : 0;
        }
    });
    if (failed) {
        vel::ReportError();
        return 0;
    }
    return shown;
}

std::unique_ptr<vel::HostDatabaseFile> ToDoDocument::CreateStore(const std::string& path) {
    return std::make_unique<ToDoStore>(path);
}

void ToDoDocument::WriteHeader() {
    // Without a store or with a write-protected one there is nowhere to write, and the window
    // state is dropped without an error.
    if (Store() == nullptr || Store()->IsWriteProtected()) {
        return;
    }
    header_.SetMarker();
    const int16_t status = Store()->WriteFileBlock(0, header_.Bytes());
    if (status != 0) {
        vel::RaiseError(status, App().Instance(), Path());
    }
}

void ToDoDocument::RememberWindow(vel::HostView& view, int16_t openFlag) {
    const int index = ViewStateBlock::EntryIndex(view.WindowId());
    // A window without an entry in the block is not remembered.
    if (index < 0) {
        return;
    }
    header_.SetEntry(index, {view.WindowId(), view.GetWindowFrame(), openFlag});
}

int16_t ToDoDocument::BuildList(int16_t kind, bool runPass, vel::RecordList& out) {
    ToDoStore* store = Items();
    if (store == nullptr) {
        return 0;
    }
    const int16_t status = store->QueryItems(kind, out);
    if (status != 0) {
        // No partly filled list goes back with an error code.
        out.clear();
        return status;
    }
    if (!runPass) {
        return 0;
    }
    const ToDoApp& app = ToDo();
    // Read once, so that the threshold and the time given to AutoArchive agree.
    const vel::TimeValue now = vel::GetNowSeconds();
    if (kind == kToDoKind && app.ArchiveItems() != 0) {
        const vel::RecordList moved = ArchivePasses::AutoArchive(
            *store, out, ArchivePasses::Threshold(now, app.ArchiveAfter()), now);
        // An Archive window that is already open would not know of the moved items; one opened
        // later finds them through its own query.
        if (ArchiveWindow* archive = FindArchive(); archive != nullptr && !moved.empty()) {
            archive->ItemsArrived(moved);
        }
    } else if (kind == kArchivedKind && app.DeleteArchived() != 0) {
        ArchivePasses::AutoDelete(*store, out,
                                  ArchivePasses::Threshold(now, app.DeleteArchivedAfter()));
    }
    return 0;
}

ToDoWindow* ToDoDocument::ShowToDo() {
    if (ToDoWindow* window = FindToDo()) {
        window->BringToFront();
        return window;
    }
    return MakeWindow<ToDoWindow>(kToDoWindow);
}

ArchiveWindow* ToDoDocument::ShowArchive() {
    if (ArchiveWindow* window = FindArchive()) {
        window->BringToFront();
        return window;
    }
    return MakeWindow<ArchiveWindow>(kArchiveWindow);
}

ToDoWindow* ToDoDocument::FindToDo() const {
    return dynamic_cast<ToDoWindow*>(FindWindow(kToDoWindow));
}

ArchiveWindow* ToDoDocument::FindArchive() const {
    return dynamic_cast<ArchiveWindow*>(FindWindow(kArchiveWindow));
}

template <typename Window>
Window* ToDoDocument::MakeWindow(uint16_t windowId) {
    vel::BusyCursor busy;
    Window* made = nullptr;
    const bool failed = vel::Guarded(App().Instance(), [&] {
        const int index = ViewStateBlock::EntryIndex(windowId);
        // Copied by value, because the entry is blanked below. That happens after the constructor,
        // so one that raises leaves the frame for the next attempt.
        const vel::Rect savedFrame = header_.GetEntry(index).frame;
        auto window = std::make_unique<Window>(*this, savedFrame);
        // The saved frame serves once; later windows open at the template's.
        header_.SetFrame(index, vel::Rect{});
        made = static_cast<Window*>(&AddWindow(std::move(window)));
        made->Show();
    });
    if (failed) {
        vel::ReportError();
        return nullptr;
    }
    return made;
}

}  // namespace tasks
