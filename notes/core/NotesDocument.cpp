/*
 * Keeps the windows of the open notes file matched to its notes, one window to a note. Opening the
 * store shows nothing by itself; OpenInitialView reads the records and hands each to OpenNote,
 * which reuses the window FindNoteWindow finds or makes a new one. The casts rely on the store and
 * the windows being of the notes' own classes, as CreateStore and OpenNote make them.
 */
#include "core/NotesDocument.h"

#include <velcore/ErrorFrame.h>
#include <velcore/HostShell.h>

#include "core/NoteApp.h"
#include "core/NoteIds.h"
#include "core/NotesStore.h"
#include "views/NoteWindow.h"

namespace notes {

NotesDocument::NotesDocument(NoteApp& app) : vel::HostDocument(app, 1) {}

NoteApp& NotesDocument::Notes() const {
    return static_cast<NoteApp&>(App());
}

NotesStore* NotesDocument::Store() const {
    return static_cast<NotesStore*>(vel::HostDocument::Store());
}

void NotesDocument::Destroy() {
    // The loop ends because RemoveWindow lowers the count. The base class's Destroy must come
    // after it, as the closing windows still write to the store.
    while (WindowCount() > 0) {
        RemoveWindow(*WindowAt(WindowCount() - 1));
    }
    vel::HostDocument::Destroy();
}

int16_t NotesDocument::Open(const std::string& path) {
    // The notes' windows open with the plug-in's initial view.
    return OpenStoreAndShow(path, [] { return int16_t(0); });
}

void NotesDocument::OpenInitialView() {
    if (Store() == nullptr) {
        return;
    }
    vel::RecordList records;
    const int16_t status = Store()->QueryAll(records);
    if (status != 0) {
        vel::ReportErrorCode(vel::TheShell(), status, Path());
    }
    // What could be read is shown even when the rest could not.
    for (const vel::RecordPtr& record : records) {
        OpenNote(record);
    }
}

int16_t NotesDocument::ShowRecord(vel::HostDatabaseFile& /*store*/, vel::RecordId id,
                                  int16_t /*mode*/) {
    // Answers 1 when the note's window was brought forward and 0 when it has none; no window is
    // opened here.
    NoteWindow* window = FindNoteWindow(id);
    if (window == nullptr) {
        return 0;
    }
    window->BringToFront();
    return 1;
}

std::unique_ptr<vel::HostDatabaseFile> NotesDocument::CreateStore(const std::string& path) {
    return std::make_unique<NotesStore>(path);
}

NoteWindow* NotesDocument::OpenNote(const vel::RecordPtr& record) {
    // A null record skips the search, so each such call makes another new note.
    if (record != nullptr) {
        if (NoteWindow* open = FindNoteWindow(record->Id())) {
            open->BringToFront();
            return open;
        }
    }
    NoteWindow* made = nullptr;
    const bool failed = vel::Guarded(App().Instance(), [&] {
        // A new note has no place yet: the host gives it one beside the others.
        made = static_cast<NoteWindow*>(&AddWindow(std::make_unique<NoteWindow>(*this, record)));
        made->Show();
    });
    // The failure is reported here, so callers only need to test for null.
    if (failed) {
        vel::ReportError();
        return nullptr;
    }
    return made;
}

NoteWindow* NotesDocument::FindNoteWindow(vel::RecordId id) const {
    // Id 0 stands for no note; without this test, a window whose NoteId() is 0 would count as a
    // match.
    if (id == 0) {
        return nullptr;
    }
    for (size_t i = 0; i < WindowCount(); ++i) {
        auto* window = static_cast<NoteWindow*>(WindowAt(i));
        if (window->NoteId() == id) {
            return window;
        }
    }
    return nullptr;
}

void NotesDocument::ShowNotes(bool show) {
    for (size_t i = 0; i < WindowCount(); ++i) {
        if (show) {
            WindowAt(i)->Show();
        } else {
            WindowAt(i)->Hide();
        }
    }
}

}  // namespace notes
