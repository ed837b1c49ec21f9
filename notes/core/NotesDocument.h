#pragma once

#include <memory>
#include <string>

#include <velcore/Geometry.h>
#include <velcore/HostDocument.h>

namespace notes {

class NoteApp;
class NoteWindow;
class NotesStore;

// The open notes file: its store and one window per note. It keeps no window state
// of its own, since every note carries the frame of its window.
class NotesDocument : public vel::HostDocument {
public:
    explicit NotesDocument(NoteApp& app);

    // Closes the note windows first, each saving its note (or deleting it when empty)
    // while the store is still open.
    void Destroy() override;
    int16_t Open(const std::string& path) override;
    // The notes stay open when the last note closes: a new note needs the file.
    bool KeepOpenWithoutWindows() const override { return true; }
    // A window for every note of the file, in the store's order.
    void OpenInitialView() override;
    int16_t ShowRecord(vel::HostDatabaseFile& store, vel::RecordId id, int16_t mode) override;
    std::unique_ptr<vel::HostDatabaseFile> CreateStore(const std::string& path) override;
    void WriteHeader() override {}
    void RememberWindow(vel::HostView& /*view*/, int16_t /*openFlag*/) override {}

    NoteApp& Notes() const;
    NotesStore* Store() const;

    // Brings the window of record to the front, or opens one; a null record opens a
    // window on a new note. Null when the window could not be made (the user has been
    // told why).
    NoteWindow* OpenNote(const vel::RecordPtr& record);
    // The window that shows the note with that id, or null.
    NoteWindow* FindNoteWindow(vel::RecordId id) const;
    // Shows or hides every note window.
    void ShowNotes(bool show);
};

}  // namespace notes
