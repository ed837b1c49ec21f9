#pragma once

#include <cstdint>
#include <string>

#include <velcore/HostApp.h>

namespace notes {

class NotesDocument;

// The notes' application object. It opens the single notes file as soon as it is
// built, so that every note is on the desktop from the start, and it serves the
// host's "New Note" and "Hide All Notes" items and the launch button.
class NoteApp : public vel::HostApp {
public:
    explicit NoteApp(MiniAppInfo& descriptor);
    // Closes the notes file first, so that every window saves its note while the
    // plug-in is whole.
    ~NoteApp() override;

    // The one application of the plug-in; null while none is built.
    static NoteApp* Current() { return current_; }

    int16_t NewDocument(const std::string& path, int32_t flags) override;
    int16_t OpenDocument(const std::string& path) override;
    int16_t OpenDocumentWithOption(const std::string& path, int32_t arg) override;
    void InstallLaunchButtons(vel::HostDesktop& desktop) override;
    int16_t DocumentKind(std::string& extension, std::string& name, int16_t& flag) const override;
    int16_t HandleCommand(int16_t command, std::span<const uint8_t> data,
                          int32_t* handledOut) override;
    void BindHostMenus() override;

    // The notes file in the plug-in's own data folder.
    std::string NotesFilePath() const;
    // The open notes file; null when it could not be opened.
    NotesDocument* Notes();

    // The launch button and File > New Note: a new, empty note in its own window.
    void NewNote();
    // Window > Hide All Notes / Show All Notes.
    void ToggleAllNotes();
    bool NotesHidden() const { return notesHidden_ != 0; }

private:
    // Opens the notes file, or makes it on the first start; tells the user when an
    // existing file cannot be opened (it is left as it is).
    void OpenNotesFile();

    static NoteApp* current_;

    int16_t notesHidden_ = 0;
};

}  // namespace notes
