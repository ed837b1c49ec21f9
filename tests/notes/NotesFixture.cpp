/*
 * Runs whole host sessions for the notes tests and reaches into them for windows, records and
 * painted colours. Start builds a headless host on the test's temporary root and loads the linked
 * plug-ins; Stop destroys it but leaves the folders, so the next Start finds the same files. Most
 * helpers go through host_ and need a running session, and a window taken from one session must
 * not be used after Stop. Notes are made by pressing the launch button and typing through the
 * front end. ReadNotesFile stands apart: it opens the stored file by itself, between sessions.
 */
#include "NotesFixture.h"

#include <dlfcn.h>

#include <filesystem>

#include "velcore/testing/HeadlessPort.h"
#include "velcore/HostDatabaseFile.h"
#include "velcore/HostDesktop.h"
#include "velcore/HostDocument.h"
#include "velcore/KindCode.h"
#include "velcore/LaunchPad.h"
#include "velcore/RecordAccessor.h"

namespace vel::test {

void NotesTest::UsePlugin(const std::string& library) {
    const std::filesystem::path folder = std::filesystem::path(root.Path()) / "plugins";
    std::filesystem::create_directories(folder);
    // A link, not a copy, so the library of the build is the one loaded. Linking the same library
    // twice in one test throws, because the name is already taken.
    std::filesystem::create_symlink(std::filesystem::path(VEL_PLUGIN_DIR) / library,
                                    folder / library);
}

void NotesTest::Start(int16_t colourLevel) {
    // The colour level is set before the move, which leaves front empty. From then on the front
    // end is reached through Front().
    auto front = std::make_unique<HeadlessFrontEnd>();
    front->SetColourLevel(colourLevel);
    host_ = std::make_unique<HostEnvironment>(HostEnvironment::Options::UnderRoot(root.Path()),
                                              nullptr, std::move(front));
    // A calendar, when one is loaded, without the holidays this test home lacks.
    host_->Prefs().WritePrefInt("Calendar", "Use Holiday File", 0);
    // Plug-ins are loaded by this call, so preferences they are to find at loading must be written
    // before it.
    for (const PluginLoader::Result& result : host_->Start()) {
        EXPECT_TRUE(result.loaded) << result.message;
    }
}

void NotesTest::Stop() {
    // Resetting an empty pointer does nothing, so TearDown may call this after a test has already
    // stopped its session.
    host_.reset();
}

void NotesTest::Restart(int16_t colourLevel) {
    // Stopping first matters: the assignment in Start builds the new host before it drops the old
    // one, and two hosts would share the same folders for a while.
    Stop();
    Start(colourLevel);
}

HostApp& NotesTest::Notes() {
    HostApp* app = host_->Loader().FindApp("NoteApp");
    if (app == nullptr) {
        ADD_FAILURE() << "the notes plug-in is not loaded";
        // A reference cannot be null, so there is nothing to return. The failure is recorded first
        // to leave a message before the whole test program ends.
        std::abort();
    }
    return *app;
}

DialogProc NotesTest::ConfirmProc() {
    for (const PluginLoader::Plugin& plugin : host_->Loader().Plugins()) {
        if (plugin.identity == "NoteApp") {
            // The address is good only while the library stays loaded, so fetch it anew after a
            // restart. A library without this export gives null.
            return reinterpret_cast<DialogProc>(dlsym(plugin.handle, "Confirm"));
        }
    }
    return nullptr;
}

std::vector<HostView*> NotesTest::NoteWindows() {
    std::vector<HostView*> windows;
    HostApp& app = Notes();
    // A notes file that could not be opened leaves no document. That gives an empty list, not a
    // failure, so tests can check for it.
    if (app.DocumentCount() == 0) {
        return windows;
    }
    HostDocument* doc = app.DocumentAt(0);
    for (size_t i = 0; i < doc->WindowCount(); ++i) {
        windows.push_back(doc->WindowAt(i));
    }
    return windows;
}

RecordList NotesTest::AllNotes() {
    RecordList records;
    HostDatabaseFile& store = *Notes().DocumentAt(0)->Store();
    // The two keys span every 32-bit id, so the query returns the whole file. The notes file must
    // be open, since the first document is used without a check.
    const auto low = HostDatabaseFile::IdKey(0);
    const auto high = HostDatabaseFile::IdKey(0xFFFFFFFF);
    EXPECT_EQ(store.QueryRange(low, high, 0, records), 0);
    return records;
}

HostView& NotesTest::NewNote() {
    LaunchButton* button = TheLaunchPad().FindButton(Notes().Module(), notes::kButtonUp);
    EXPECT_NE(button, nullptr);
    const size_t before = NoteWindows().size();
    // The null test comes first so that a missing button is reported as a failure without being
    // pressed.
    EXPECT_TRUE(button != nullptr && button->Press());
    EXPECT_EQ(NoteWindows().size(), before + 1);
    return *NoteWindows().back();
}

HostView& NotesTest::NewNoteWithText(const std::string& text) {
    HostView& window = NewNote();
    // The text reaches the editor only; the record stays as it was until the note is committed,
    // for instance when it loses the focus.
    Front().Type(window.Key(), text);
    return window;
}

HostTextEditor& NotesTest::Editor(HostView& window) {
    for (const auto& pane : window.Content().Panes()) {
        if (auto* editor = dynamic_cast<HostTextEditor*>(pane.get())) {
            return *editor;
        }
    }
    ADD_FAILURE() << "the note window has no editor";
    std::abort();
}

namespace {

// The colour of the fill that covers exactly area, in the last painting.
Colour FillOf(HeadlessFrontEnd& front, HostView& window, Rect area) {
    // The window is painted afresh into a recording port. A later fill covers an earlier one, so
    // the last match wins, and the colour 1, 2, 3, which no scheme uses, comes back when no fill
    // has exactly this area.
    HeadlessPort port;
    front.Render(window.Key(), port);
    Colour found{1, 2, 3};
    for (const HeadlessPort::Op& op : port.Ops()) {
        if (op.kind == HeadlessPort::OpKind::kFillRect && op.rect == area) {
            found = op.colour;
        }
    }
    return found;
}

}  // namespace

Colour NotesTest::StripColour(HostView& window) {
    const Rect client = window.ClientRect();
    // The strip is the top 16 rows and the body is the rest. A client area 150 high and 170 wide
    // gives a strip of {0, 0, 16, 170} and a body of {16, 0, 150, 170}.
    return FillOf(Front(), window, Rect{0, 0, 16, client.right});
}

Colour NotesTest::BodyColour(HostView& window) {
    const Rect client = window.ClientRect();
    return FillOf(Front(), window, Rect{16, 0, client.bottom, client.right});
}

void NotesTest::ClickStrip(HostView& window) {
    // Eight rows down is the middle of the 16-row strip.
    Front().Click(window.Key(), Point{40, 8});
}

bool NotesTest::CloseBox(HostView& window, const std::string& answer) {
    if (!answer.empty()) {
        // Queued before the close because the question is asked and answered inside RequestClose.
        // An answer left over afterwards shows that no question came.
        Dialogs().QueueAnswer(answer);
    }
    const bool closed = window.RequestClose();
    if (!answer.empty()) {
        EXPECT_EQ(Dialogs().AnswersLeft(), 0u) << "the close did not ask";
    }
    return closed;
}

int NotesTest::Confirmations() const {
    int count = 0;
    for (const ScriptedDialogs::Shown& shown :
         static_cast<ScriptedDialogs&>(host_->Dialogs()).History()) {
        count += shown.kind == "dialog" && shown.text == "Confirm Delete" ? 1 : 0;
    }
    return count;
}

std::vector<StoredNote> ReadNotesFile(const std::string& path) {
    std::vector<StoredNote> notes;
    HostDatabaseFile store(path, MakeKindCode("VNOT"));
    // Opened read-only so that looking at the file cannot alter it. EXPECT is used because an
    // ASSERT cannot leave a function that returns a value.
    EXPECT_EQ(store.OpenDatabaseFile(HostDatabaseFile::OpenMode::kReadOnly), 0) << path;
    RecordList records;
    const auto low = HostDatabaseFile::IdKey(0);
    const auto high = HostDatabaseFile::IdKey(0xFFFFFFFF);
    EXPECT_EQ(store.QueryRange(low, high, 0, records), 0);
    for (const RecordPtr& record : records) {
        const RecordAccessor fields(record);
        StoredNote note;
        note.kind = fields.GetRecordKind();
        note.text = fields.GetRecordText();
        note.frame = Rect{fields.GetFieldShort(0x0028), fields.GetFieldShort(0x0128),
                          fields.GetFieldShort(0x0228), fields.GetFieldShort(0x0328)};
        note.hasColour = fields.HasField(0x0428);
        // Index 0 is a colour in its own right, so hasColour, not this number, tells whether a
        // colour was stored.
        note.colour = fields.GetFieldShort(0x0428);
        notes.push_back(note);
    }
    store.CloseDatabaseFile();
    return notes;
}

}  // namespace vel::test
