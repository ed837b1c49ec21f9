// The notes plug-in loaded by the host as a user starts it: the file it keeps, the
// windows it opens, and what survives a restart.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "NotesFixture.h"
#include "velcore/FileRef.h"
#include "velcore/HostDatabaseFile.h"
#include "velcore/HostDesktop.h"
#include "velcore/HostDocument.h"
#include "velcore/HostMenus.h"
#include "velcore/KindCode.h"
#include "velcore/LaunchPad.h"
#include "velcore/RecordAccessor.h"

namespace vel::test {
namespace {

// Channels run to 65535, so 39321 is three fifths of full and 26214 two fifths. These are the
// fills of schemes 1 and 2 at eight bits or more, which is what Start's default level of 24 gets.
// A session started at level 4 would paint the saturated colours instead.
constexpr Colour kYellow{65535, 65535, 39321};
constexpr Colour kYellowStrip{52428, 52428, 26214};
constexpr Colour kPink{65535, 39321, 65535};

TEST_F(NotesTest, LoadsWithItsLaunchButtonAndTheHostMenuItemsItServes) {
    Start();
    HostApp& app = Notes();
    std::string extension, name;
    // The odd starting value matters: only a DocumentKind that really writes the flag can turn 7
    // into the 0 expected below.
    int16_t flag = 7;
    EXPECT_EQ(app.DocumentKind(extension, name, flag), 0) << "no kind of its own to open";
    EXPECT_EQ(extension, "NOT");
    EXPECT_EQ(name, "NOTEPAD.NOT");
    EXPECT_EQ(flag, 0);
    EXPECT_FALSE(app.HasPreferencePage());
    EXPECT_TRUE(app.AppIcon());

    ASSERT_EQ(TheLaunchPad().Buttons().size(), 1u);
    const LaunchButton& button = *TheLaunchPad().Buttons()[0];
    EXPECT_EQ(button.UpPicture(), notes::kButtonUp);
    EXPECT_EQ(button.DownPicture(), notes::kButtonDown);
    EXPECT_EQ(button.DisabledPicture(), notes::kButtonDisabled);
    EXPECT_TRUE(button.IsBound());
    EXPECT_TRUE(TheMenus().IsMenuItemBound(kFileMenu, hostres::kNewNoteItem));
    EXPECT_TRUE(TheMenus().IsMenuItemBound(kWindowMenu, hostres::kToggleNotesItem));
    EXPECT_EQ(TheMenus().MenuItemCaption(kWindowMenu, hostres::kToggleNotesItem),
              "Hide All &Notes");

    // SetUp links one library into the plug-in folder, so entry 0 is the notes plug-in. Comparing
    // the pointer shows the first app was kept, and the unchanged button count shows that nothing
    // was registered twice.
    MiniAppInfo* descriptor = Host().Loader().Plugins()[0].descriptor;
    descriptor->CreateApp(descriptor);
    EXPECT_EQ(descriptor->app, &app) << "a second CreateApp builds nothing";
    EXPECT_EQ(TheLaunchPad().Buttons().size(), 1u);
}

TEST_F(NotesTest, FirstStartMakesTheNotesFileAndOpensNoWindowUntilNewNote) {
    // Checked first because the test below for an existing file would prove nothing if the file
    // had been there before the session.
    ASSERT_FALSE(FileExists(CreateFileRef(NotesPath())));
    Start();
    EXPECT_TRUE(FileExists(CreateFileRef(NotesPath()))) << "beside the plug-in, in its data folder";
    ASSERT_EQ(Notes().DocumentCount(), 1u);
    EXPECT_EQ(Notes().DocumentAt(0)->Path(), NotesPath());
    EXPECT_EQ(Notes().DocumentAt(0)->Store()->Kind(), MakeKindCode("VNOT"));
    EXPECT_TRUE(TheDesktop().Views().empty());

    HostView& note = NewNote();
    EXPECT_EQ(note.WindowId(), kNoteWindow);
    EXPECT_EQ(note.Title(), "Note");
    EXPECT_EQ(note.GetWindowFrame(), kTemplateFrame);
    EXPECT_TRUE(note.IsActive());
    // The record exists while the note is still empty. Dropping empty notes is left to the end of
    // the session, so a count taken during a session includes them.
    EXPECT_EQ(Notes().DocumentAt(0)->Store()->RecordCount(), 1u) << "in the file at once";

    // File > New Note does the same.
    EXPECT_TRUE(TheMenus().ChooseMenuItem("File", "New Note"));
    // NoteWindows lists windows in opening order, so the last entry is the note the menu just
    // made, and that is the one that must be active.
    EXPECT_EQ(NoteWindows().size(), 2u);
    EXPECT_TRUE(NoteWindows().back()->IsActive());
}

TEST_F(NotesTest, TypedTextSurvivesARestartAtItsFrameAndColour) {
    Start();
    // The carriage return stands for the Enter key. The editor and the file both hold it as a
    // carriage return and line feed pair, which is why the expected text below is one character
    // longer than the text typed.
    HostView& note = NewNoteWithText("Call the plumber\rabout the boiler");
    const Rect moved{200, 300, 380, 520};
    note.SetWindowFrame(moved);
    ClickStrip(note);  // yellow to pink
    Restart();

    const std::vector<HostView*> windows = NoteWindows();
    // A fatal check, since the lines below index the vector and must not run on an empty one.
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(Text(*windows[0]), "Call the plumber\r\nabout the boiler");
    EXPECT_EQ(windows[0]->GetWindowFrame(), moved);
    EXPECT_EQ(BodyColour(*windows[0]), kPink);
    // Only the first line of the text goes into the window name; "about the boiler" is left out.
    EXPECT_EQ(windows[0]->WindowName(false), "Note: Call the plumber");

    // The file holds the note as the record of a note: kind, text, frame, colour.
    Stop();
    // The session has to be over by now: ReadNotesFile opens the file itself, and the host refuses
    // a file that is already open. The window pointers gathered above are dead after Stop, so from
    // here only the stored values are compared.
    const std::vector<StoredNote> stored = ReadNotesFile(NotesPath());
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].kind, 4000);
    EXPECT_EQ(stored[0].text, "Call the plumber\r\nabout the boiler");
    EXPECT_EQ(stored[0].frame, moved);
    EXPECT_TRUE(stored[0].hasColour);
    // The stored index counts from 0 while NoteScheme::For counts its colours from 1. One click
    // takes a new note from index 0, yellow, to index 1, which is scheme 2, pink.
    EXPECT_EQ(stored[0].colour, 1);
}

TEST_F(NotesTest, ThreeNotesReopenAsThreeWindowsAtTheirFrames) {
    Start();
    // Rect runs top, left, bottom, right, so the first frame is 160 high and 180 wide. No two
    // frames are alike, so a frame given to the wrong note shows up.
    const Rect frames[] = {{60, 40, 220, 220}, {80, 260, 260, 460}, {300, 120, 420, 330}};
    const char* texts[] = {"Milk, eggs, bread", "Dentist on Tuesday", "Call Mum"};
    for (int i = 0; i < 3; ++i) {
        HostView& note = NewNoteWithText(texts[i]);
        note.SetWindowFrame(frames[i]);
    }
    Restart();

    const std::vector<HostView*> windows = NoteWindows();
    ASSERT_EQ(windows.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(texts[i]);
        EXPECT_EQ(Text(*windows[size_t(i)]), texts[i]) << "in the order of the file";
        EXPECT_EQ(windows[size_t(i)]->GetWindowFrame(), frames[i]);
        EXPECT_TRUE(windows[size_t(i)]->IsVisible());
    }
}

TEST_F(NotesTest, EmptyNotesAreNotKeptWhenTheSessionEnds) {
    Start();
    // Empty notes stand both before and after the one with text, so dropping them must neither
    // take the kept note along nor stop at the first one.
    NewNote();
    NewNoteWithText("keep me");
    NewNote();
    Restart();
    ASSERT_EQ(NoteWindows().size(), 1u);
    EXPECT_EQ(Text(*NoteWindows()[0]), "keep me");
}

TEST_F(NotesTest, TurningToAnotherWindowPutsTheTypedTextInTheFile) {
    Start();
    NewNoteWithText("written before a crash");
    // The record is fetched once and read again after the focus has moved, so the test depends on
    // the window committing into this same record object, not into a copy.
    const RecordPtr record = AllNotes()[0];
    EXPECT_EQ(RecordAccessor(record).GetRecordText(), "") << "typing alone commits nothing";
    NewNote();  // the first note loses the focus
    EXPECT_EQ(RecordAccessor(record).GetRecordText(), "written before a crash");
    EXPECT_FALSE(record->IsModified()) << "committed, so a kill now would keep it";
}

TEST_F(NotesTest, HideAllAndShowAllTwiceWithTheirCaptions) {
    Start();
    NewNoteWithText("one");
    NewNoteWithText("two");
    // The second round starts from the state Show All left behind, so it fails if showing does not
    // fully undo hiding. The caption names what the next choice will do: while the notes are
    // hidden it offers to show them.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        EXPECT_TRUE(TheMenus().ChooseMenuItem(kWindowMenu, hostres::kToggleNotesItem));
        EXPECT_EQ(TheMenus().MenuItemCaption(kWindowMenu, hostres::kToggleNotesItem),
                  "Show All &Notes");
        for (HostView* window : NoteWindows()) {
            EXPECT_FALSE(window->IsVisible());
        }
        // The desktop drops hidden windows from Views, but the document still owns them, which is
        // why NoteWindows can go on listing both in the loops around this line.
        EXPECT_TRUE(TheDesktop().Views().empty());

        // Chosen by its visible caption this time, without the ampersand that marks the shortcut
        // letter, so the new caption must also be the one the menu finds.
        EXPECT_TRUE(TheMenus().ChooseMenuItem("Window", "Show All Notes"));
        EXPECT_EQ(TheMenus().MenuItemCaption(kWindowMenu, hostres::kToggleNotesItem),
                  "Hide All &Notes");
        for (HostView* window : NoteWindows()) {
            EXPECT_TRUE(window->IsVisible());
        }
    }
    ASSERT_EQ(NoteWindows().size(), 2u);
    EXPECT_EQ(Text(*NoteWindows()[1]), "two") << "hidden notes keep their text";
}

TEST_F(NotesTest, NewNoteWhileTheNotesAreHiddenStillShowsTheNewNote) {
    Start();
    HostView& old = NewNoteWithText("hidden");
    EXPECT_TRUE(TheMenus().ChooseMenuItem(kWindowMenu, hostres::kToggleNotesItem));
    HostView& fresh = NewNote();
    EXPECT_TRUE(fresh.IsVisible());
    EXPECT_TRUE(fresh.IsActive());
    // Making a note does not bring the others back, so one window is now shown and one hidden. In
    // that mixed state the menu item must still show the rest, not hide the fresh note.
    EXPECT_FALSE(old.IsVisible());
    // Show All brings back the others; the caption follows.
    EXPECT_TRUE(TheMenus().ChooseMenuItem(kWindowMenu, hostres::kToggleNotesItem));
    EXPECT_TRUE(old.IsVisible());
    EXPECT_EQ(TheMenus().MenuItemCaption(kWindowMenu, hostres::kToggleNotesItem),
              "Hide All &Notes");
}

TEST_F(NotesTest, HiddenNotesComeBackShownAfterARestart) {
    Start();
    NewNoteWithText("out of sight");
    EXPECT_TRUE(TheMenus().ChooseMenuItem(kWindowMenu, hostres::kToggleNotesItem));
    Restart();
    ASSERT_EQ(NoteWindows().size(), 1u);
    // Being hidden belongs to the session and is not restored: the note opens visible, and the
    // caption starts again from the hiding action.
    EXPECT_TRUE(NoteWindows()[0]->IsVisible());
    EXPECT_EQ(TheMenus().MenuItemCaption(kWindowMenu, hostres::kToggleNotesItem),
              "Hide All &Notes");
}

TEST_F(NotesTest, ShowRecordShowsAHiddenNoteAndRaisesAVisibleOne) {
    Start();
    HostView& first = NewNoteWithText("first");
    HostView& second = NewNoteWithText("second");
    HostDocument& doc = *Notes().DocumentAt(0);
    const RecordId firstId = AllNotes()[0]->Id();

    // Establishes that the first note is not in front yet; otherwise the ShowRecord below could
    // pass without raising anything.
    EXPECT_TRUE(second.IsActive());
    EXPECT_EQ(doc.ShowRecord(*doc.Store(), firstId, 0), 1);
    EXPECT_TRUE(first.IsActive());

    // Hides one window directly, not through the menu item, so ShowRecord has to bring back that
    // single note by itself.
    first.Hide();
    EXPECT_EQ(doc.ShowRecord(*doc.Store(), firstId, 0), 1);
    EXPECT_TRUE(first.IsVisible());
    // No record has this id, and the answer is 0 where a shown note gives 1.
    EXPECT_EQ(doc.ShowRecord(*doc.Store(), 999, 0), 0);
}

TEST_F(NotesTest, ARecordOfAnotherKindIsTurnedIntoANote) {
    {
        HostDatabaseFile store(NotesPath(), MakeKindCode("VNOT"));
        // No session has run in this test, so the data folder does not exist yet and must be made
        // before StoreCreate puts a file in it. The enclosing block ends with the store closed,
        // since Start needs to open the same file.
        std::filesystem::create_directories(root.Path() + "/data/velcore/jotpad");
        ASSERT_EQ(store.StoreCreate(), 0);
        ASSERT_EQ(store.OpenDatabaseFile(), 0);
        RecordPtr record = store.NewRecord();
        RecordAccessor fields(record);
        // The kind is not the 4000 of a note, the colour lies outside -1 to 2, and no frame is
        // set, so one record covers three repairs at once.
        fields.SetFieldShort(kKindTag, 1234);
        fields.SetFieldText(kTextTag, "from an older file");
        fields.SetFieldShort(0x0428, 9);  // no colour of a note
        store.CommitRecord(*record);
        store.CloseDatabaseFile();
    }
    Start();
    ASSERT_EQ(NoteWindows().size(), 1u);
    EXPECT_EQ(Text(*NoteWindows()[0]), "from an older file");
    // Missing frame fields read as an all-zero Rect, which IsUsableFrame rejects, so the window
    // keeps the frame of its template.
    EXPECT_EQ(NoteWindows()[0]->GetWindowFrame(), kTemplateFrame) << "no frame stored";
    EXPECT_EQ(BodyColour(*NoteWindows()[0]), kYellow) << "an unknown colour is the first";
    EXPECT_EQ(StripColour(*NoteWindows()[0]), kYellowStrip);
    Stop();
    const std::vector<StoredNote> stored = ReadNotesFile(NotesPath());
    ASSERT_EQ(stored.size(), 1u);
    // Read back from disk, so the new kind must have been saved, not just used in memory, and the
    // text must have come through unharmed.
    EXPECT_EQ(stored[0].kind, 4000);
    EXPECT_EQ(stored[0].text, "from an older file");
}

}  // namespace
}  // namespace vel::test
