// The to-do list in a headless host: its files, its passes, and the user's gestures
// on the To-Do and Archive windows.
#include <string>
#include <vector>

#include <velcore/DragAndDrop.h>
#include <velcore/HostEditField.h>
#include <velcore/HostShell.h>
#include <velcore/HostUndo.h>
#include <velcore/ProfileFile.h>
#include <velcore/testing/HeadlessPort.h>

#include "ToDoFixture.h"
#include "views/ArchiveListView.h"

namespace tasks::test {
namespace {

using ToDoWindowsTest = ToDoFixture;

// Whether the port filled a 7 x 7 mark in colour.
bool DrewMark(const vel::HeadlessPort& port, vel::Colour colour) {
    // Kind, colour and both sides must match, so a fill of the same colour in another size does
    // not pass for a mark.
    for (const vel::HeadlessPort::Op& op : port.Ops()) {
        if (op.kind == vel::HeadlessPort::OpKind::kFillRect && op.colour == colour &&
            op.rect.Width() == 7 && op.rect.Height() == 7) {
            return true;
        }
    }
    return false;
}

// With no document open, asking for the Archive list creates the default file with just that
// window. Asking for the To-Do list afterwards adds a window to the same document, so the count
// stays at one.
TEST_F(ToDoWindowsTest, ShowingAListWithNoFileMakesTheDefaultFileOnThatList) {
    App().ShowArchiveList();
    ToDoDocument* doc = Document(DataPath("MyToDo.TD"));
    ASSERT_NE(doc, nullptr);
    EXPECT_NE(doc->FindArchive(), nullptr);
    EXPECT_EQ(doc->FindToDo(), nullptr);
    EXPECT_EQ(App().pendingView, 0);
    App().ShowToDoList();
    EXPECT_NE(doc->FindToDo(), nullptr);
    EXPECT_EQ(App().DocumentCount(), 1u);
}

TEST_F(ToDoWindowsTest, DayCountsOutsideTheirRangeFallBackToTheDefaults) {
    struct Case {
        int archive, remove, archiveRead, removeRead;
    };
    // The limits 0 and 999 are kept as they are. One step outside, -1 or 1000, gives the default
    // of 7 days for archiving, and 32768 or -30 gives 30 days for deleting.
    const Case cases[] = {{0, 999, 0, 999}, {-1, 32768, 7, 30}, {1000, -30, 7, 30}, {14, 60, 14, 60}};
    for (const Case& c : cases) {
        vel::ThePrefs().WritePrefInt("ToDo", "Archive After", c.archive);
        vel::ThePrefs().WritePrefInt("ToDo", "Delete Archived After", c.remove);
        App().LoadPreferences();
        EXPECT_EQ(App().ArchiveAfter(), c.archiveRead) << c.archive;
        EXPECT_EQ(App().DeleteArchivedAfter(), c.removeRead) << c.remove;
    }
}

TEST_F(ToDoWindowsTest, AutoArchiveMovesWhatWasCompletedTheDaysAgoAndNotLater) {
    ToDoDocument& doc = NewFile();
    ToDoStore& store = *doc.Items();
    const vel::RecordPtr recent = AddItem(store, "Six days 23 hours");
    const vel::RecordPtr old = AddItem(store, "Seven days");
    const vel::RecordPtr open = AddItem(store, "Still open", kHigh, kInProgress);
    // 7 days less 3600 seconds is 6 days 23 hours ago, an hour short of the limit. The next item
    // is exactly 7 days old and is archived, so the limit itself counts.
    ItemAccessor(recent).SetStatus(kCompleted, kNow - 7 * kDay + 3600);
    ItemAccessor(old).SetStatus(kCompleted, kNow - 7 * kDay);
    store.CommitRecord(*recent);
    store.CommitRecord(*old);
    App().SetArchiving(1, 7);
    // The Archive window has to be open before the refresh, because its list is read through
    // FindArchive below.
    doc.ShowArchive();
    doc.RefreshWindows();
    EXPECT_EQ(Texts(doc.FindToDo()->List()), (std::vector<std::string>{"Still open", "Six days 23 hours"}));
    EXPECT_EQ(Texts(doc.FindArchive()->List()), (std::vector<std::string>{"Seven days"}));
    EXPECT_EQ(old->Data().Kind(), kArchivedKind);
    EXPECT_EQ(ItemAccessor(old).DateArchived(), kNow);
    // Sorting again archives nothing, whatever its days.
    ItemAccessor(recent).SetStatus(kCompleted, kNow - 30 * kDay);
    store.CommitRecord(*recent);
    doc.FindToDo()->SortBy(kSortByStatus);
    EXPECT_EQ(recent->Data().Kind(), kToDoKind);
}

TEST_F(ToDoWindowsTest, AutoDeleteRemovesWhatWasArchivedTheDaysAgo) {
    ToDoDocument& doc = NewFile();
    ToDoStore& store = *doc.Items();
    const vel::RecordPtr thirty = AddItem(store, "Thirty", kNoPriority, kNoStatus, 0, kArchivedKind);
    const vel::RecordPtr young = AddItem(store, "Twenty-nine", kNoPriority, kNoStatus, 0, kArchivedKind);
    // 30 days is exactly the limit set below and is deleted; 29 days is one short and stays.
    ItemAccessor(thirty).SetDateArchived(kNow - 30 * kDay);
    ItemAccessor(young).SetDateArchived(kNow - 29 * kDay);
    store.CommitRecord(*thirty);
    store.CommitRecord(*young);
    App().SetDeleting(1, 30);
    // No refresh is asked for here: opening the Archive window is enough to run the deletion.
    ArchiveWindow* archive = doc.ShowArchive();
    ASSERT_NE(archive, nullptr);
    EXPECT_EQ(Texts(archive->List()), (std::vector<std::string>{"Twenty-nine"}));
    // The record is gone from the store itself, not just hidden from the list.
    EXPECT_EQ(store.FindRecordById(thirty->Id()), nullptr);
}

TEST_F(ToDoWindowsTest, ArchiveNowMovesEveryCompletedItemAndLeavesThePreferenceOff) {
    ToDoDocument& doc = NewFile();
    ToDoStore& store = *doc.Items();
    AddItem(store, "Done today", kLow, kCompleted);
    AddItem(store, "Not done", kLow, kInProgress);
    const vel::RecordPtr future = AddItem(store, "Done tomorrow", kLow, kNoStatus);
    ItemAccessor(future).SetStatus(kCompleted, kNow + kDay);  // the clock was moved back
    store.CommitRecord(*future);
    ToDoWindow& window = *doc.FindToDo();
    window.RebuildList(false);
    // Archiving must be off beforehand, or the items could have moved without the menu command and
    // the later check for 0 would show nothing.
    ASSERT_EQ(App().ArchiveItems(), 0);
    EXPECT_TRUE(vel::TheMenus().ChooseMenuItem("To-Do", "Archive Now"));
    // "Done today" moves although no full day has passed. "Done tomorrow" has a completion date
    // later than kNow and stays in the list.
    EXPECT_EQ(Texts(window.List()), (std::vector<std::string>{"Not done", "Done tomorrow"}));
    EXPECT_EQ(App().ArchiveItems(), 0);
    // The command works without the seven days, and it must not overwrite them either.
    EXPECT_EQ(App().ArchiveAfter(), 7);
    EXPECT_EQ(vel::TheCursor().Depth(), 0);
}

TEST_F(ToDoWindowsTest, AnItemWithoutMarksStaysInListsSortedByPriorityOrStatus) {
    ToDoDocument& doc = NewFile();
    ToDoStore& store = *doc.Items();
    AddItem(store, "High", kHigh);
    // Built field by field instead of with AddItem, so the record carries a kind and a text but no
    // priority, status or due date.
    const vel::RecordPtr bare = store.NewRecord();
    vel::RecordAccessor fields(bare);
    fields.SetFieldShort(vel::kKindTag, kToDoKind);
    fields.SetFieldText(vel::kTextTag, "Imported without marks");
    store.CommitRecord(*bare);
    // Each order has to place a record that lacks the very field it sorts by; a count of 1 would
    // mean the item had dropped out.
    for (int16_t command : {kSortByPriority, kSortByStatus, kSortByDue}) {
        doc.FindToDo()->SortBy(command);
        EXPECT_EQ(doc.FindToDo()->List().Count(), 2u) << command;
    }
}

TEST_F(ToDoWindowsTest, AShortClickOnTheStatusCompletesAndASecondClearsIt) {
    ToDoDocument& doc = NewFile();
    const vel::RecordPtr item = AddItem(*doc.Items(), "Report", kMedium, kInProgress);
    ToDoWindow& window = *doc.FindToDo();
    // The item went straight into the store, so the list is rebuilt before row 0 is asked for its
    // position.
    window.RebuildList(false);
    Click(window, PointOf(window.List(), 0, ToDoRow::kStatus));
    EXPECT_EQ(ItemAccessor(item).Status(), kCompleted);
    EXPECT_EQ(ItemAccessor(item).DateCompleted(), kNow);
    // The second click goes to no status, not back to the in-progress the item started with, and
    // the completion date returns to 0.
    Click(window, PointOf(window.List(), 0, ToDoRow::kStatus));
    EXPECT_EQ(ItemAccessor(item).Status(), kNoStatus);
    EXPECT_EQ(ItemAccessor(item).DateCompleted(), 0u);
}

TEST_F(ToDoWindowsTest, HoldingTheStatusOpensItsMenuUnderTheCustomName) {
    App().SetCustomStatus("Waiting");
    ToDoDocument& doc = NewFile();
    const vel::RecordPtr item = AddItem(*doc.Items(), "Report");
    ToDoWindow& window = *doc.FindToDo();
    window.RebuildList(false);
    const vel::Point status = PointOf(window.List(), 0, ToDoRow::kStatus);
    // The answer is queued before the press, since the menu opens while the button is held and
    // must find its choice waiting.
    Front().QueuePopupChoice(5);
    Front().Press(window.Key(), status);
    // Nothing waits while the button is down: the time passes on the host's clock.
    EXPECT_EQ(ItemAccessor(item).Status(), kNoStatus);
    // 200 ms is long enough to count as holding. The release that follows must not also act as a
    // short click, which would have completed the item.
    WaitMs(200);
    Front().Release(window.Key(), status);
    EXPECT_EQ(ItemAccessor(item).Status(), kCustomStatus);
    EXPECT_EQ(ItemAccessor(item).DateCompleted(), 0u);
}

TEST_F(ToDoWindowsTest, TheHighButtonSetsARedMarkAndPlaysItsSoundUnlessSoundsAreOff) {
    ToDoDocument& doc = NewFile();
    const vel::RecordPtr item = AddItem(*doc.Items(), "Call");
    ToDoWindow& window = *doc.FindToDo();
    window.RebuildList(false);
    // PriorityButton takes a priority but no item: it works on the selection, so the row is
    // selected first.
    window.List().Select(window.List().At(0));
    window.PriorityButton(kHigh);
    EXPECT_EQ(ItemAccessor(item).Priority(), kHigh);
    EXPECT_EQ(Front().SoundsPlayed().size(), 1u);
    vel::HeadlessPort port;
    Front().Render(window.Key(), port);
    EXPECT_TRUE(DrewMark(port, vel::kRed));
    vel::TheShell().SetPlaysSounds(false);
    window.PriorityButton(kLow);
    EXPECT_EQ(ItemAccessor(item).Priority(), kLow);
    // The count is still 1 after the second button, so the low priority was set in silence.
    EXPECT_EQ(Front().SoundsPlayed().size(), 1u);
}

TEST_F(ToDoWindowsTest, ATypedDueDateIsUndoneAndAMistypedOneBeepsAndChangesNothing) {
    ToDoDocument& doc = NewFile();
    // kNow is 9:00 on 20 December 2026, so taking off 9 hours gives midnight, and 3 days more
    // gives 23 December. Due dates are compared as midnights.
    const vel::TimeValue old = kNow - 9 * 3600 + 3 * kDay;
    const vel::RecordPtr item = AddItem(*doc.Items(), "Gift", kNoPriority, kNoStatus, old);
    ToDoWindow& window = *doc.FindToDo();
    // The due date column is switched on before the rebuild, so that the click on kDue has a place
    // to land.
    window.ToggleDueDate();
    window.RebuildList(false);
    Click(window, PointOf(window.List(), 0, ToDoRow::kDue));
    vel::HostEditField* field = window.List().At(0)->EditField();
    ASSERT_NE(field, nullptr);
    // The field opens with the old date in it; selecting all makes the typing replace that date
    // instead of adding to it.
    field->SelectAll();
    Type(window, "12/24/2026");
    Key(window, vel::HostEvent::kKeyReturn, vel::HostEvent::kCharReturn);
    const vel::TimeValue christmasEve = kNow - 9 * 3600 + 4 * kDay;
    EXPECT_EQ(ItemAccessor(item).DueDate(), christmasEve);
    vel::TheUndo().Undo();
    EXPECT_EQ(ItemAccessor(item).DueDate(), old);

    // Beeps are compared with this count, so one made earlier in the test does no harm.
    const int beeps = Front().Beeps();
    Click(window, PointOf(window.List(), 0, ToDoRow::kDue));
    window.List().At(0)->EditField()->SelectAll();
    // December has no 42nd day, so Return beeps once, the earlier date stays and the item remains
    // in the list.
    Type(window, "12/42/2026");
    Key(window, vel::HostEvent::kKeyReturn, vel::HostEvent::kCharReturn);
    EXPECT_EQ(Front().Beeps(), beeps + 1);
    EXPECT_EQ(ItemAccessor(item).DueDate(), old);
    EXPECT_EQ(window.List().Count(), 1u);
}

TEST_F(ToDoWindowsTest, ANewItemClosedEmptyGoesAndALongTextIsEditedWhole) {
    ToDoDocument& doc = NewFile();
    ToDoWindow& window = *doc.FindToDo();
    EXPECT_TRUE(vel::TheMenus().ChooseMenuItem("To-Do", "New To-Do Item"));
    ASSERT_EQ(window.List().Count(), 1u);
    // Nothing was typed, so Escape removes the row and its record too, not leaving an empty item
    // in the file.
    Key(window, vel::HostEvent::kKeyEscape, vel::HostEvent::kCharEscape);
    EXPECT_EQ(window.List().Count(), 0u);
    EXPECT_EQ(doc.Items()->RecordCount(), 0u);

    // 300 characters is more than a one-byte length can count, so a text cut to 255 on its way
    // into or out of the field would show.
    const std::string longText(300, 'x');
    const vel::RecordPtr item = AddItem(*doc.Items(), longText);
    window.RebuildList(false);
    Click(window, PointOf(window.List(), 0, ToDoRow::kText));
    ASSERT_NE(window.List().At(0)->EditField(), nullptr);
    EXPECT_EQ(window.List().At(0)->EditField()->Text(), longText);
    // The letter lands at the end, so a click on the text opens the field without selecting its
    // contents; otherwise "y" would replace all 300 characters.
    Type(window, "y");
    Key(window, vel::HostEvent::kKeyReturn, vel::HostEvent::kCharReturn);
    EXPECT_EQ(ItemAccessor(item).GetRecordText(), longText + "y");
}

TEST_F(ToDoWindowsTest, ItemsDragBetweenTheListsKeepingTheirStatus) {
    ToDoDocument& doc = NewFile();
    const vel::RecordPtr item = AddItem(*doc.Items(), "Move me", kLow, kDelegated);
    ToDoWindow& toDo = *doc.FindToDo();
    toDo.RebuildList(false);
    ArchiveWindow& archive = *doc.ShowArchive();
    // One whole gesture: press in the source, drag over the target, drop, then release in the
    // source window, which took the press. An ASSERT in a lambda leaves only the lambda, so the
    // test goes on with its own checks after a drag that never started.
    auto drag = [&](vel::HostView& from, vel::Point at, vel::HostView& to, vel::Point drop) {
        Front().Press(from.Key(), at);
        ASSERT_TRUE(Front().DragStarted());
        Front().DragTo(to.Key(), drop);
        EXPECT_TRUE(Front().Drop(to.Key(), drop));
        Front().Release(from.Key(), drop);
    };
    const vel::Point inArchive{100, 200};
    drag(toDo, PointOf(toDo.List(), 0, ToDoRow::kDragBox), archive, inArchive);
    EXPECT_EQ(item->Data().Kind(), kArchivedKind);
    EXPECT_EQ(ItemAccessor(item).DateArchived(), kNow);
    EXPECT_EQ(toDo.List().Count(), 0u);
    // This one stops the test, because row 0 is used just below.
    ASSERT_EQ(archive.List().Count(), 1u);
    const vel::Rect row = archive.List().At(0)->Frame();
    // An archive row is gripped 5 across and 3 down from its corner. The casts are needed because
    // adding to an int16_t gives an int, which braces will not narrow.
    drag(archive, vel::Point{int16_t(row.left + 5), int16_t(row.top + 3)}, toDo, vel::Point{100, 200});
    EXPECT_EQ(item->Data().Kind(), kToDoKind);
    // Going back clears the archive date, while the delegated status survives both moves.
    EXPECT_EQ(ItemAccessor(item).DateArchived(), 0u);
    EXPECT_EQ(ItemAccessor(item).Status(), kDelegated);
    EXPECT_EQ(archive.List().Count(), 0u);
    EXPECT_EQ(Texts(toDo.List()), (std::vector<std::string>{"Move me"}));
}

TEST_F(ToDoWindowsTest, BothWindowsReopenAtTheirFramesToDoFirst) {
    const std::string path = DataPath("Restart.TD");
    {
        ToDoDocument& doc = NewFile("Restart.TD");
        doc.ShowArchive();
        doc.FindToDo()->SetWindowFrame(vel::Rect{100, 50, 400, 350});
        doc.FindArchive()->SetWindowFrame(vel::Rect{120, 400, 480, 760});
        // The reference is dead after this call, and the block ends here so that nothing below can
        // use it. Whatever is checked afterwards was read back from the file.
        doc.Destroy();
    }
    ASSERT_EQ(App().OpenDocument(path), 0);
    ToDoDocument* doc = Document(path);
    ASSERT_NE(doc, nullptr);
    // Two windows must exist before WindowAt(0) and the Find calls are used. The frames differ in
    // every edge, so swapped windows would be noticed.
    ASSERT_EQ(doc->WindowCount(), 2u);
    EXPECT_EQ(doc->WindowAt(0)->WindowId(), kToDoWindow);
    EXPECT_EQ(doc->FindToDo()->GetWindowFrame(), (vel::Rect{100, 50, 400, 350}));
    EXPECT_EQ(doc->FindArchive()->GetWindowFrame(), (vel::Rect{120, 400, 480, 760}));
}

}  // namespace
}  // namespace tasks::test
