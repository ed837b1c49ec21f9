// A note window as the user works with it: its colours, its editor and gutter, the
// close box and its confirmation, drops from other windows and the link.
#include <gtest/gtest.h>

#include "CalendarResources.h"
#include "NotesFixture.h"
#include "velcore/ByteOrder.h"
#include "velcore/DialogTemplate.h"
#include "velcore/DragAndDrop.h"
#include "velcore/testing/HeadlessPort.h"
#include "velcore/HostDesktop.h"
#include "velcore/HostDocument.h"
#include "velcore/HostLook.h"
#include "velcore/HostMenus.h"
#include "velcore/HostShell.h"
#include "velcore/HostUndo.h"
#include "velcore/RecordAccessor.h"
#include "velcore/RecordLinks.h"
#include "velcore/RectMath.h"

namespace vel::test {
namespace {

// Drives note windows through simulated clicks, keys, drags and menu choices, then checks the
// window, the painted operations, the stored records and the preferences. The fixture's Start
// comes before the first note, and Stop or Restart comes before checks of what was kept. The
// colour tests compare windows with the tables below, chosen by the display's colour level. The
// drop tests add a second application whose one line starts a drag, so that an event can travel
// from the calendar's store into a note and, when moved, out of the calendar.
struct SchemeColours {
    Colour body;
    // The top 16 pixel rows of the note, 0 to 15; the body begins at row 16.
    Colour strip;
};

constexpr SchemeColours kPlain{kWhite, kWhite};
// The colours of indexes 0, 1, 2 on displays of many and of few colours.
constexpr SchemeColours kPastel[] = {{{65535, 65535, 39321}, {52428, 52428, 26214}},
                                     {{65535, 39321, 65535}, {52428, 26214, 52428}},
                                     {{39321, 65535, 65535}, {26214, 52428, 52428}}};
constexpr SchemeColours kSaturated[] = {{{65535, 65535, 0}, {34952, 34952, 0}},
                                        {{65535, 0, 65535}, {34952, 0, 34952}},
                                        {{0, 65535, 65535}, {0, 34952, 34952}}};

// ---- Colours ----

TEST_F(NotesTest, FourClicksOnTheStripFromTheFirstColourGoOneTwoZeroOne) {
    Start();
    HostView& note = NewNoteWithText("colours");
    EXPECT_EQ(BodyColour(note), kPastel[0].body);
    // The new note has index 0, so these are the indexes after one to four clicks. The third click
    // wraps from 2 back to 0, and the fourth shows that the cycle goes on from there.
    for (int expected : {1, 2, 0, 1}) {
        SCOPED_TRACE(expected);
        ClickStrip(note);
        EXPECT_EQ(BodyColour(note), kPastel[expected].body);
        EXPECT_EQ(StripColour(note), kPastel[expected].strip);
        EXPECT_EQ(Editor(note).BackColour(), kPastel[expected].body);
        EXPECT_EQ(Editor(note).TextColour(), kBlack);
    }
    // Below the strip a click is the text's.
    Front().Click(note.Key(), Point{60, 16});
    EXPECT_EQ(BodyColour(note), kPastel[1].body);
    Stop();
    // The file is read only after Stop. It must hold index 1, left by the fourth click; the click
    // in the text added nothing.
    EXPECT_EQ(ReadNotesFile(NotesPath())[0].colour, 1);
}

struct DisplayCase {
    // Becomes the last part of the test's name, so googletest needs it unique among the cases and
    // made of letters, digits or underscores.
    const char* name;
    int16_t level;
    SchemeColours first, second, third;  // after the start and after one, two clicks
};

// Test listings show the case's name rather than its bytes.
void PrintTo(const DisplayCase& c, std::ostream* out) {
    *out << c.name;
}

// Gets Start, ClickStrip and the other helpers from the notes fixture, while the second base
// supplies GetParam.
class ColourTables : public NotesTest, public testing::WithParamInterface<DisplayCase> {};

TEST_P(ColourTables, FollowTheDisplaysColourLevel) {
    const DisplayCase& c = GetParam();
    Start(c.level);
    HostView& note = NewNoteWithText("what colour?");
    const SchemeColours expected[] = {c.first, c.second, c.third};
    // Pass 0 looks at the note as it was made, without a click. Passes 1 and 2 click once each
    // before looking, so expected is indexed by the number of clicks so far.
    for (int clicks = 0; clicks < 3; ++clicks) {
        SCOPED_TRACE(clicks);
        if (clicks > 0) {
            ClickStrip(note);
        }
        EXPECT_EQ(BodyColour(note), expected[clicks].body);
        EXPECT_EQ(StripColour(note), expected[clicks].strip);
        EXPECT_EQ(Editor(note).BackColour(), expected[clicks].body);
        EXPECT_EQ(note.FrameColour(), expected[clicks].body) << "the frame's colour";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Displays, ColourTables,
    testing::Values(
        // Black and white: a plain note, and every colour is white.
        DisplayCase{"OneBit", 1, kPlain, kPlain, kPlain},
        DisplayCase{"FourBits", 4, kSaturated[0], kSaturated[1], kSaturated[2]},
        DisplayCase{"EightBits", 8, kPastel[0], kPastel[1], kPastel[2]},
        DisplayCase{"TrueColour", 24, kPastel[0], kPastel[1], kPastel[2]}),
    [](const testing::TestParamInfo<DisplayCase>& info) { return info.param.name; });

TEST_F(NotesTest, APlainNoteStaysPlainOnAColourDisplay) {
    Start(1);
    NewNoteWithText("made in black and white");
    // The display changes only between the two runs, so a white note here shows that being plain
    // was stored with the note and not worked out from the present display.
    Restart(24);
    ASSERT_EQ(NoteWindows().size(), 1u);
    // The window is looked up anew because Restart ended the run in which the first one was made.
    HostView& note = *NoteWindows()[0];
    EXPECT_EQ(BodyColour(note), kWhite);
    EXPECT_EQ(StripColour(note), kWhite);
    // The white strip is still marked off from the text.
    HeadlessPort port;
    Front().Render(note.Key(), port);
    // Looks for a horizontal line in row 15, the strip's last row, in a colour other than white.
    // Both ends must lie in that row, so a slanting or upright line does not count.
    bool hairline = false;
    for (const HeadlessPort::Op& op : port.Ops()) {
        hairline = hairline || (op.kind == HeadlessPort::OpKind::kLine && op.at.y == 15 &&
                                op.to.y == 15 && op.colour != kWhite);
    }
    EXPECT_TRUE(hairline);
    ClickStrip(note);
    EXPECT_EQ(BodyColour(note), kPastel[0].body) << "from plain, the next colour is the first";
}

// ---- The editor and the gutter ----

TEST_F(NotesTest, TheEditorKeepsItsPlaceAndTheWindowItsMinimumSize) {
    Start();
    HostView& note = NewNote();
    struct Case {
        Rect frame;
        Rect client;
    };
    // A braced Rect lists top, left, bottom, right, as does the client rectangle. The second frame
    // is thus 350 - 50 = 300 high and 450 - 50 = 400 wide. The third asks for 10 by 20 and gets
    // the minimum of 80 by 80.
    const Case cases[] = {
        {kTemplateFrame, Rect{0, 0, 160, 160}},
        {Rect{50, 50, 350, 450}, Rect{0, 0, 300, 400}},
        {Rect{50, 50, 60, 70}, Rect{0, 0, 80, 80}},  // smaller than allowed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame.right);
        note.SetWindowFrame(c.frame);
        EXPECT_EQ(note.ClientRect(), c.client);
        const Rect editor = Editor(note).Frame();
        EXPECT_EQ(editor.left, 14);
        EXPECT_EQ(editor.top, 16);
        // 14 pixels of gutter on the left and 12 on the right make 26. A client 400 wide leaves an
        // editor of 374, and the smallest note, 80 wide, one of 54.
        EXPECT_EQ(editor.Width(), c.client.right - 26);
        EXPECT_GT(editor.bottom, c.client.bottom - 8) << "the text runs down the note";
    }
}

TEST_F(NotesTest, ANewLookGivesTheTextItsFontAndTheGutterItsLine) {
    Start();
    HostView& note = NewNoteWithText("Larger, please");
    // Headless metrics: a font of size s is s + (s + 3) / 4 pixels high.
    auto gutterHeight = [&note] {
        for (const auto& pane : note.Content().Panes()) {
            if (dynamic_cast<HostTextEditor*>(pane.get()) == nullptr) {
                return pane->Frame().Height();
            }
        }
        return 0;
    };
    // The gutter's pane is one line of the font plus 3 pixels. By the formula above a line of 12
    // pixels comes from size 9: 9 + 12 / 4 = 12.
    EXPECT_EQ(gutterHeight(), 12 + 3);
    HostLook look = TheLook();
    look.applicationFont = HostFont{"Application", 14, 0};
    // Set while the note is open: the same window must take the new font and lay out its gutter
    // again, keeping its text.
    SetLook(look);
    EXPECT_EQ(Editor(note).Font(), look.applicationFont);
    // Size 14 gives 14 + 17 / 4, and whole-number division makes that 14 + 4 = 18.
    EXPECT_EQ(gutterHeight(), 18 + 3);
    EXPECT_EQ(Text(note), "Larger, please");
}

TEST_F(NotesTest, KeysGoToTheTextWhereverTheFocusIs) {
    Start();
    HostView& note = NewNote();
    EXPECT_EQ(note.Focus(), &Editor(note)) << "the editor has the focus while active";
    // Takes the focus away, so the keys below reach the editor only if the window itself passes
    // them on.
    note.SetFocus(nullptr);
    Front().Type(note.Key(), "Pick up\rparcel");
    // A typed carriage return is kept as the pair \r\n. The window's name below takes the text up
    // to that break.
    EXPECT_EQ(Text(note), "Pick up\r\nparcel");
    EXPECT_EQ(note.WindowName(false), "Note: Pick up");
    EXPECT_EQ(Front().VisibleText(note.Key()).find("Pick up"), 0u);
}

TEST_F(NotesTest, TheGutterShowsTheDragHandleBesideTheFirstLine) {
    Start();
    HostView& note = NewNote();
    HeadlessPort port;
    Front().Render(note.Key(), port);
    int dots = 0;
    for (const HeadlessPort::Op& op : port.Ops()) {
        // The gutter is 14 pixels wide and starts under the strip. Bounds and colour together with
        // the width of 2 pick out the handle's dots from other filled rectangles.
        const bool inGutter = op.rect.left >= 0 && op.rect.right <= 14 && op.rect.top >= 16;
        dots += op.kind == HeadlessPort::OpKind::kFillRect && inGutter && op.colour == kGrey &&
                        op.rect.Width() == 2
                    ? 1
                    : 0;
    }
    EXPECT_EQ(dots, 6);
    // Checked before the pointer moves, so that the change to the move cursor can only come from
    // passing over the gutter at x 5.
    EXPECT_EQ(TheCursor().Current(), CursorKind::kArrow);
    Front().Move(note.Key(), Point{5, 20});
    EXPECT_EQ(Front().Cursor(), CursorKind::kMove);
}

// ---- The close box ----

TEST_F(NotesTest, ClosingAnEmptyNoteDeletesItWithoutAsking) {
    Start();
    HostView& note = NewNote();
    ASSERT_EQ(AllNotes().size(), 1u);
    EXPECT_TRUE(CloseBox(note));
    EXPECT_EQ(Confirmations(), 0);
    EXPECT_TRUE(NoteWindows().empty());
    EXPECT_TRUE(AllNotes().empty());
    EXPECT_EQ(Notes().DocumentCount(), 1u) << "the notes file stays open for new notes";
}

TEST_F(NotesTest, ClosingANoteWithTextAsksAndNoKeepsIt) {
    Start();
    HostView& note = NewNoteWithText("important");
    // Button 2 is the refusal and button 1 the consent. CloseBox returns whether the note went
    // away, so the same window can be tried again after the refusal.
    EXPECT_FALSE(CloseBox(note, "press 2"));
    EXPECT_EQ(Confirmations(), 1);
    ASSERT_EQ(NoteWindows().size(), 1u);
    EXPECT_EQ(Text(note), "important");
    EXPECT_EQ(AllNotes().size(), 1u);

    EXPECT_TRUE(CloseBox(note, "press 1"));
    EXPECT_EQ(Confirmations(), 2);
    EXPECT_TRUE(NoteWindows().empty());
    EXPECT_TRUE(AllNotes().empty());
    // Notes are loaded from the file again, which shows that the deletion reached it and not just
    // the open windows.
    Restart();
    EXPECT_TRUE(NoteWindows().empty()) << "a deleted note stays deleted";
}

TEST_F(NotesTest, DoNotAskAgainStopsTheQuestionAndIsStored) {
    Start();
    // The presses are played in order. The check box has to come first, because pressing button 1
    // ends the dialog.
    EXPECT_TRUE(CloseBox(NewNoteWithText("first"), "press 101;press 1"));
    EXPECT_TRUE(TheShell().SkipConfirmation());
    // The fallback of 0 makes a missing entry fail the check, so 1 can only have been written.
    EXPECT_EQ(ThePrefs().ReadPrefInt("General", "Do Not Ask Again", 0), 1);

    EXPECT_TRUE(CloseBox(NewNoteWithText("second")));
    EXPECT_EQ(Confirmations(), 1) << "not asked again";
    Restart();
    EXPECT_NE(ReadFileBytes(PreferencePath()).find("Do Not Ask Again=1"), std::string::npos);
    EXPECT_TRUE(CloseBox(NewNoteWithText("third")));
    // The count begins again with Restart: it was 1 before, and 0 means that this run has not
    // asked at all.
    EXPECT_EQ(Confirmations(), 0) << "not after a restart either";
    EXPECT_TRUE(AllNotes().empty());
}

TEST_F(NotesTest, TheConfirmationShowsItsPictureOnWhiteAndItsCheckBoxTheStoredAnswer) {
    Start();
    // Fetches the dialog's procedure from the library, so the dialog can be run here directly,
    // without closing a note.
    const DialogProc confirm = ConfirmProc();
    ASSERT_NE(confirm, nullptr) << "the library exports Confirm";
    const DialogTemplate dialog =
        DialogTemplate::LoadNamed(Notes().Module(), notes::kConfirmDialog);
    EXPECT_EQ(dialog.caption, "Confirm Delete");
    EXPECT_EQ(dialog.font, "Arial");
    EXPECT_EQ(dialog.pointSize, 8);
    EXPECT_EQ((std::array<int, 4>{dialog.x, dialog.y, dialog.width, dialog.height}),
              (std::array<int, 4>{7, 18, 239, 97}));
    ASSERT_EQ(dialog.items.size(), 4u);
    EXPECT_EQ(dialog.items[0].kind, DialogTemplate::ItemKind::kDefaultButton);
    EXPECT_EQ(dialog.items[0].text, "Yes");
    EXPECT_EQ(dialog.items[2].id, notes::kDoNotAskBox);
    EXPECT_EQ(dialog.items[2].text, "Do not ask me again!");
    EXPECT_EQ(dialog.items[3].text, "NO");

    for (int stored : {0, 1}) {
        SCOPED_TRACE(stored);
        // Written before the dialog starts, since the box takes its first state from the
        // preference.
        ThePrefs().WritePrefInt("General", "Do Not Ask Again", stored);
        HostModalDialog modal(dialog, Notes().Module(), confirm);
        modal.Start();
        EXPECT_EQ(modal.IsChecked(notes::kDoNotAskBox), stored == 1);

        HeadlessPort port;
        modal.Paint(port);
        // The picture has to be the only thing the dialog paints itself; one more operation fails
        // here, before the first entry is examined.
        ASSERT_EQ(port.Ops().size(), 1u);
        EXPECT_EQ(port.Ops()[0].kind, HeadlessPort::OpKind::kBitmap);
        EXPECT_EQ(port.Ops()[0].rect.left, 10);
        EXPECT_EQ(port.Ops()[0].rect.top, 10);
        EXPECT_EQ(modal.ColoursOf(65535).text, kBlack) << "the question in black";
        for (uint16_t id : {uint16_t(1), uint16_t(2), notes::kDoNotAskBox, uint16_t(65535)}) {
            EXPECT_EQ(modal.ColoursOf(id).back, kWhite) << id;
        }

        // The box takes effect at once; the buttons end the dialog with their ids.
        modal.Press(notes::kDoNotAskBox);
        // One press reverses the stored answer: 0 becomes skipping, 1 becomes asking again. It is
        // read before a button is pressed, which shows that the box does not wait for the dialog
        // to end, and the refusal below leaves it so.
        EXPECT_EQ(TheShell().SkipConfirmation(), stored == 0);
        modal.Press(2);
        EXPECT_TRUE(modal.IsEnded());
        EXPECT_EQ(modal.Result(), 2);
    }
}

// ---- Drops from other windows and plug-ins ----

// A window of a test application that lists calendar events (standing in for the
// calendar's month window, whose event lines are not written yet): a press drags
// its event, and an event that moved into another window leaves the calendar.
class EventLine : public HostViewPane {
public:
    EventLine(HostView& view, Rect frame) : HostViewPane(view, frame) {}
    // Starts a drag of whatever event holds at that moment, so a test must set event before it
    // presses the line.
    bool Press(const HostEvent& /*event*/) override {
        TheUndo().Execute(NewDragCommand(*this, event));
        return true;
    }
    // Called on the source of a drag when its record was moved, not copied. It keeps the pointer
    // first, so a test can still compare the record once it has left its store.
    void RecordMovedAway(const RecordPtr& record) override {
        movedAway.push_back(record);
        record->Store()->DeleteRecord(*record);
    }
    RecordPtr event;
    std::vector<RecordPtr> movedAway;
};

class EventListWindow : public HostView {
public:
    EventListWindow(HostDocument& doc, const ResourceModule* module)
        : HostView(doc, module, 2000, {}) {
        line = &MakePane<EventLine>(MakeRect(0, 0, 200, 20));
    }
    EventLine* line;
};

class EventListDocument : public HostDocument {
public:
    // Reuses the note and calendar machinery's base document unchanged apart from the answer
    // below; the drop tests need it only as an owner for the list window.
    explicit EventListDocument(HostApp& app) : HostDocument(app, 1) {}
    bool KeepOpenWithoutWindows() const override { return true; }
};

class NoteDropTest : public NotesTest {
protected:
    void SetUp() override {
        NotesTest::SetUp();
        // The plug-in is named before Start, so that the calendar is among the loaded applications
        // when it is looked up below.
        UsePlugin("datebook.so");
        Start();
        calendar = Host().Loader().FindApp("CalendarApp");
        ASSERT_NE(calendar, nullptr);
        ASSERT_EQ(calendar->DocumentCount(), 1u) << "the default calendar";
        descriptor.resourceModule = OpenModuleResources(nullptr, ThisModule());
        lists = std::make_unique<HostApp>(descriptor);
        HostDocument& doc = lists->MakeDocument<EventListDocument>(*lists);
        // The document takes over the window through the unique pointer. The plain pointer kept
        // here is for reaching the window and must not be deleted or used once the document is
        // closed.
        source = static_cast<EventListWindow*>(
            &doc.AddWindow(std::make_unique<EventListWindow>(doc, descriptor.resourceModule)));
        source->Show();
    }
    // Undoes SetUp from the last step back: windows and documents go first, then their
    // application, then the resources they were built with, and the notes fixture last.
    void TearDown() override {
        lists->CloseAllDocuments();
        lists.reset();
        CloseModuleResources(descriptor.resourceModule);
        NotesTest::TearDown();
    }

    // A one-time event of the calendar, untimed, on 21 December 2026.
    RecordPtr CalendarEvent(const std::string& text) {
        HostDatabaseFile& store = *calendar->DocumentAt(0)->Store();
        RecordPtr record = store.NewRecord();
        RecordAccessor fields(record);
        fields.SetFieldShort(kKindTag, 1000);
        fields.SetFieldText(kTextTag, text);
        // The start is stored as four bytes, lowest first, whatever the byte order of the machine.
        // The value is exactly 44915 days of 86400 seconds, so it has no time of day; it exceeds
        // the signed 32-bit range, hence the unsigned literal.
        uint8_t start[4];
        StoreLE32(start, 3880656000u);
        // The length is given explicitly because these are raw bytes, not a terminated string.
        fields.SetFieldBytes(0x000A, std::string(reinterpret_cast<char*>(start), 4));
        store.CommitRecord(*record);
        return record;
    }

    // Drags the event from the list onto the note's body.
    bool DropEvent(const RecordPtr& event, HostView& note, uint16_t modifiers = 0) {
        source->line->event = event;
        Front().Press(source->Key(), Point{10, 10});
        EXPECT_NE(CurrentDrag(), nullptr);
        Front().DragTo(note.Key(), Point{80, 100}, modifiers);
        return Front().Drop(note.Key(), Point{80, 100}, modifiers);
    }

    // The grey 5 x 5 squares painted over the window.
    std::vector<Rect> Marks(HostView& window) {
        HeadlessPort port;
        Front().Render(window.Key(), port);
        std::vector<Rect> marks;
        for (const HeadlessPort::Op& op : port.Ops()) {
            if (op.kind == HeadlessPort::OpKind::kFillRect && op.colour == kGrey &&
                op.rect.Width() == 5 && op.rect.Height() == 5) {
                marks.push_back(op.rect);
            }
        }
        return marks;
    }

    // Found through the loader, not created by the fixture, so TearDown leaves it alone.
    HostApp* calendar = nullptr;
    MiniAppInfo descriptor{};
    std::unique_ptr<HostApp> lists;
    EventListWindow* source = nullptr;
};

TEST_F(NoteDropTest, ADroppedEventIsAppendedOnALineOfItsOwnOnlyWhenTheNoteHadText) {
    struct Case {
        const char* before;
        const char* separator;
    };
    for (const Case& c : {Case{"", ""}, Case{"Before the holidays:", "\r\n"}}) {
        SCOPED_TRACE(c.before);
        HostView& note = NewNoteWithText(c.before);
        const RecordPtr event = CalendarEvent("Dentist");
        const std::string description = event->Describe();
        EXPECT_NE(description.find("Dentist"), std::string::npos) << description;
        EXPECT_NE(description, "Dentist") << "the calendar's own description, with its date";

        // Copied, so that the event stays in its store and only the note changes.
        EXPECT_TRUE(DropEvent(event, note, HostEvent::kCopyModifier));
        const std::string expected = std::string(c.before) + c.separator + description;
        EXPECT_EQ(Text(note), expected);
        // Saved at once.
        const RecordPtr stored = AllNotes().back();
        EXPECT_EQ(RecordAccessor(stored).GetRecordText(), expected);
        EXPECT_FALSE(stored->IsModified());
    }
}

TEST_F(NoteDropTest, AMovingDragTakesTheEventOutOfTheCalendarACopyingOneDoesNot) {
    HostView& note = NewNote();
    const RecordPtr copied = CalendarEvent("Copied");
    EXPECT_TRUE(DropEvent(copied, note, HostEvent::kCopyModifier));
    EXPECT_TRUE(source->line->movedAway.empty());
    EXPECT_NE(copied->Store(), nullptr);
    EXPECT_NE(calendar->DocumentAt(0)->Store()->FindRecordById(copied->Id()), nullptr);

    const RecordPtr moved = CalendarEvent("Moved");
    // The id is taken before the drop, because afterwards the record has left the store that is
    // searched with it.
    const RecordId movedId = moved->Id();
    EXPECT_TRUE(DropEvent(moved, note));
    ASSERT_EQ(source->line->movedAway.size(), 1u);
    EXPECT_EQ(source->line->movedAway[0], moved);
    EXPECT_EQ(calendar->DocumentAt(0)->Store()->FindRecordById(movedId), nullptr);
    // The second drop finds text from the first, so it goes on a new line. Both records can still
    // be described through their pointers, the moved one too.
    EXPECT_EQ(Text(note), copied->Describe() + "\r\n" + moved->Describe());
}

TEST_F(NoteDropTest, ADragOverTheNoteMarksTheCornersOfItsBodyUntilItLeaves) {
    HostView& note = NewNote();
    note.SetWindowFrame(Rect{100, 100, 260, 300});  // 200 x 160
    EXPECT_TRUE(Marks(note).empty());
    source->line->event = CalendarEvent("Hovering");
    Front().Press(source->Key(), Point{10, 10});
    Front().DragTo(note.Key(), Point{50, 50});
    std::vector<Rect> marks = Marks(note);
    // MakeRect takes left, top, right, bottom, unlike the braced Rect above. The squares stand 2
    // pixels inside the body: the top is 16 + 2 = 18, the right edge 200 - 2 = 198, so left 193,
    // and the bottom 160 - 2 = 158, so top 153.
    const std::vector<Rect> corners = {MakeRect(2, 18, 7, 23), MakeRect(193, 18, 198, 23),
                                       MakeRect(2, 153, 7, 158), MakeRect(193, 153, 198, 158)};
    // Sorted by row and then by column, so the order in which the corners are painted does not
    // matter.
    std::sort(marks.begin(), marks.end(),
              [](Rect a, Rect b) { return std::pair(a.top, a.left) < std::pair(b.top, b.left); });
    EXPECT_EQ(marks, corners);

    Front().DragTo(source->Key(), Point{10, 10});
    EXPECT_TRUE(Marks(note).empty()) << "the body's colour again once the drag has left";
    Front().CancelDrag();
    EXPECT_EQ(Text(note), "");
}

TEST_F(NoteDropTest, ANoteDraggedByItsHandleMovesIntoAnotherNote) {
    HostView& target = NewNoteWithText("Shopping");
    HostView& dragged = NewNoteWithText("Bread");
    // The key is kept apart from the window, so that it can still be looked up when the window
    // itself is gone.
    const ViewKey draggedKey = dragged.Key();
    Front().Press(draggedKey, Point{5, 20});
    ASSERT_NE(CurrentDrag(), nullptr) << "the gutter is the drag handle";

    // Dropped on itself, nothing happens.
    EXPECT_FALSE(Front().Drop(draggedKey, Point{80, 80}));
    EXPECT_EQ(Text(dragged), "Bread");
    EXPECT_EQ(AllNotes().size(), 2u);

    // The refused drop ended the first drag, so a new press is needed to start another.
    Front().Press(draggedKey, Point{5, 20});
    EXPECT_TRUE(Front().Drop(target.Key(), Point{80, 80}));
    EXPECT_EQ(Text(target), "Shopping\r\nBread");
    ASSERT_EQ(AllNotes().size(), 1u) << "the moved note left the file";
    EXPECT_EQ(RecordAccessor(AllNotes()[0]).GetRecordText(), "Shopping\r\nBread");
    // Moving hides the window at once, but it is destroyed only when the pending work runs. After
    // RunPending the reference dragged must not be used; only its key is.
    EXPECT_FALSE(dragged.IsVisible());
    Host().RunPending();
    EXPECT_EQ(TheDesktop().FindView(draggedKey), nullptr) << "its window closed after the drop";
    EXPECT_EQ(NoteWindows().size(), 1u);
}

TEST_F(NoteDropTest, ANoteCarriesItsLinkToACalendarEvent) {
    HostView& note = NewNoteWithText("See the event");
    const RecordPtr event = CalendarEvent("Concert");
    const RecordPtr record = AllNotes()[0];
    SetRecordLink(*record, *event);
    // The link is set on the record directly and then committed, without passing through the
    // window, which is already active at this point.
    record->Store()->CommitRecord(*record);

    // The mark beside the first line, inside the gutter.
    HeadlessPort port;
    Front().Render(note.Key(), port);
    std::vector<Rect> frames;
    for (const HeadlessPort::Op& op : port.Ops()) {
        if (op.kind == HeadlessPort::OpKind::kFrameRect) {
            frames.push_back(op.rect);
        }
    }
    // The link's mark is made of two framed rectangles, from x 2 to x 11, so it fits in the
    // gutter's 14 pixels. Notes without a link paint no frames, as the next test relies on.
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].left, 2);
    EXPECT_EQ(frames[1].right, 11);
    EXPECT_GE(frames[0].top, 16);

    // Follow Link is there while the note is the active window.
    EXPECT_FALSE(TheMenus().IsMenuItemBound(kEditMenu, hostres::kFollowLinkItem))
        << "the link came after activation";
    // The menu item is bound when the window becomes active, so the note has to lose its place to
    // the list and get it back before the new link counts.
    source->BringToFront();
    TheDesktop().Select(note.Key());
    EXPECT_TRUE(TheMenus().IsMenuItemBound(kEditMenu, hostres::kFollowLinkItem));
    source->BringToFront();
    EXPECT_FALSE(TheMenus().IsMenuItemBound(kEditMenu, hostres::kFollowLinkItem));
    // The note must be active again here, or the menu item chosen next would not be bound.
    TheDesktop().Select(note.Key());

    EXPECT_TRUE(TheMenus().ChooseMenuItem("Edit", "Follow Link"));
    ASSERT_NE(TheDesktop().ActiveView(), nullptr);
    EXPECT_EQ(TheDesktop().ActiveView()->WindowId(), cal::kDayWindow)
        << "the calendar's day window shows the event";
}

TEST_F(NoteDropTest, ALinkToAnEventThatIsGoneCanBeRemoved) {
    HostView& note = NewNoteWithText("Stale link");
    const RecordPtr event = CalendarEvent("Cancelled");
    const RecordPtr record = AllNotes()[0];
    SetRecordLink(*record, *event);
    record->Store()->CommitRecord(*record);
    // Only the event is deleted; the note's record still holds the link, which now leads nowhere.
    event->Store()->DeleteRecord(*event);
    source->BringToFront();
    TheDesktop().Select(note.Key());

    // The answer is queued beforehand, because the question comes up while the menu choice is
    // still being carried out.
    Dialogs().QueueAnswer("yes");
    EXPECT_TRUE(TheMenus().ChooseMenuItem(kEditMenu, hostres::kFollowLinkItem));
    EXPECT_FALSE(GetRecordLink(*record));
    // Here the item goes away without the note being activated again, unlike a link that is added
    // from outside.
    EXPECT_FALSE(TheMenus().IsMenuItemBound(kEditMenu, hostres::kFollowLinkItem));
    EXPECT_TRUE(note.IsActive());
    HeadlessPort port;
    Front().Render(note.Key(), port);
    for (const HeadlessPort::Op& op : port.Ops()) {
        EXPECT_NE(op.kind, HeadlessPort::OpKind::kFrameRect) << "no mark any more";
    }
}

}  // namespace
}  // namespace vel::test
