#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "NotesResources.h"
#include "TempDir.h"
#include "velcore/Colour.h"
#include "velcore/testing/HeadlessFrontEnd.h"
#include "velcore/HostApp.h"
#include "velcore/HostDatabaseFile.h"
#include "velcore/HostDialogs.h"
#include "velcore/HostResources.h"
#include "velcore/HostTextEditor.h"
#include "velcore/HostView.h"
#include "velcore/ModalDialog.h"
#include "velcore/runtime/HostEnvironment.h"

namespace vel {

// Readable failures.
inline void PrintTo(const Colour& c, std::ostream* os) {
    *os << "(" << c.red << ", " << c.green << ", " << c.blue << ")";
}
inline void PrintTo(const Point& p, std::ostream* os) {
    *os << "(" << p.x << ", " << p.y << ")";
}
inline void PrintTo(const Rect& r, std::ostream* os) {
    *os << "(top " << r.top << ", left " << r.left << ", bottom " << r.bottom << ", right "
        << r.right << ")";
}

}  // namespace vel

namespace vel::test {

// The notes plug-in as a user meets it: whole sessions of the host, start to
// shutdown, with the plug-in libraries of the build in a plug-in folder of the
// test's own and every other folder under a temporary root. A restart is a new
// session on the same folders.
class NotesTest : public ::testing::Test {
protected:
    static constexpr uint16_t kNoteWindow = notes::kNoteWindow;
    static constexpr Rect kTemplateFrame{110, 90, 270, 250};
    static constexpr uint16_t kFileMenu = hostres::kFileMenu;
    static constexpr uint16_t kEditMenu = hostres::kEditMenu;
    static constexpr uint16_t kWindowMenu = hostres::kWindowMenu;

    void SetUp() override { UsePlugin("jotpad.so"); }
    void TearDown() override { Stop(); }

    // Puts a plug-in library of the build into the plug-in folder.
    void UsePlugin(const std::string& library);
    // A new session; colourLevel is the display's.
    void Start(int16_t colourLevel = 24);
    void Stop();
    void Restart(int16_t colourLevel = 24);

    HostEnvironment& Host() { return *host_; }
    HostApp& Notes();
    HeadlessFrontEnd& Front() { return static_cast<HeadlessFrontEnd&>(host_->Front()); }
    ScriptedDialogs& Dialogs() { return static_cast<ScriptedDialogs&>(host_->Dialogs()); }
    // The entry the library exports for the close confirmation.
    DialogProc ConfirmProc();

    std::string NotesPath() const { return root.Path() + "/data/velcore/jotpad/NOTEPAD.NOT"; }
    std::string PreferencePath() const { return root.Path() + "/config/velcore/velcore.ini"; }

    // The note windows of the notes file, in the order they were opened.
    std::vector<HostView*> NoteWindows();
    // The records of the open notes file, in its order.
    RecordList AllNotes();
    // The launch button's New Note; the new window, which comes to the front.
    HostView& NewNote();
    HostView& NewNoteWithText(const std::string& text);

    static HostTextEditor& Editor(HostView& window);
    static std::string Text(HostView& window) { return EditorGetText(Editor(window)); }
    // The colours the window paints: its strip and its body.
    Colour StripColour(HostView& window);
    Colour BodyColour(HostView& window);
    // Clicks the colour strip along the top.
    void ClickStrip(HostView& window);
    // The close box; a confirmation that comes is answered with answer (the actions
    // of ScriptedDialogs, "press 1"), and one is expected when answer is given.
    // Returns whether the window closed.
    bool CloseBox(HostView& window, const std::string& answer = {});
    // How many times "Confirm Delete" was shown.
    int Confirmations() const;

    TempDir root;

private:
    std::unique_ptr<HostEnvironment> host_;
};

// What a record stored in the notes file holds, read with the host's store alone
// once no session has the file open.
struct StoredNote {
    int16_t kind = 0;
    std::string text;
    Rect frame;
    int16_t colour = 0;
    bool hasColour = false;
};
std::vector<StoredNote> ReadNotesFile(const std::string& path);

}  // namespace vel::test
