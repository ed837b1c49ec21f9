// The list and card windows in a host of their own, headless, with the plug-in's own
// classes: the rules of the tabs, the jump, the counts, the preference page's labels
// and the card window's fields.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TempDir.h"
#include "core/AddressBookDocument.h"
#include "core/CardStore.h"
#include "core/NameIds.h"
#include "core/RoloApp.h"
#include "velcore/DragAndDrop.h"
#include "velcore/HostEditField.h"
#include "velcore/LayoutPage.h"
#include "velcore/MiniAppInfo.h"
#include "velcore/ModuleImage.h"
#include "velcore/ProfileFile.h"
#include "velcore/RecordAccessor.h"
#include "velcore/ResourceModule.h"
#include "velcore/runtime/HostEnvironment.h"
#include "views/CardList.h"
#include "views/CardWindow.h"
#include "views/ListWindow.h"
#include "views/TabStrip.h"

namespace names {
namespace {

// Gives each test an application over a temporary root with one empty address book, whose windows
// are driven by direct calls and made-up events. book_ is looked up by path and belongs to the
// application's side, so it must not be used once app_ is reset.
class NamesWindowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The resources are opened before the application is constructed from the descriptor, and
        // TearDown goes the other way round: the application is destroyed first, then its
        // resources are closed.
        descriptor_.resourceModule = vel::OpenModuleResources(nullptr, vel::ThisModule());
        app_ = std::make_unique<RoloApp>(descriptor_);
        descriptor_.app = app_.get();
        app_->LoadPreferences();
        const std::string path = host_.Shell().GetDataDirectory() + "Test.NM";
        ASSERT_EQ(app_->NewDocument(path, 0), 0);
        book_ = static_cast<AddressBookDocument*>(app_->FindDocument(path));
        ASSERT_NE(book_, nullptr);
    }
    void TearDown() override {
        app_.reset();
        vel::CloseModuleResources(descriptor_.resourceModule);
    }

    // The card is stored by NewCard and its name by a second commit, so outside an update one Add
    // makes the list reload twice.
    vel::RecordId Add(const std::string& first, bool checked = false) {
        vel::RecordAccessor card(book_->Cards()->NewCard(checked));
        card.SetFieldText(FieldTag(kFirstName), first);
        book_->Cards()->CommitRecord(*card.Record());
        return card.Record()->Id();
    }
    ListWindow& List() { return *book_->FindListWindow(); }
    std::string SelectedName() {
        ListWindow& list = List();
        // When there is no card at the selected row, the result is an empty string rather than a
        // failure.
        const vel::RecordPtr card = list.Rows().CardAt(size_t(list.Rows().Selected()));
        return card ? vel::ConstRecordAccessor(card.get()).GetFieldText(FieldTag(kFirstName)) : "";
    }

    // Declaration order matters: the host environment is built from this directory's path, so
    // root_ has to exist first and go last.
    vel::test::TempDir root_;
    vel::HostEnvironment host_{vel::HostEnvironment::Options::UnderRoot(root_.Path())};
    std::unique_ptr<RoloApp> app_;
    AddressBookDocument* book_ = nullptr;

private:
    MiniAppInfo descriptor_{};
};

TEST_F(NamesWindowsTest, ATypedCharacterSelectsItsLetterOrAButJumpsToItself) {
    for (const char* name : {"5th", "7up", "8ball", "Bea", "Cy", "Kim"}) {
        Add(name);
    }
    // The cases run in turn on one list. '7' has no tab of its own, so tab A is selected while the
    // row goes to "7up", not to the first card "5th". No name starts with D, so 'D' lands on the
    // next card after it, Kim.
    const struct {
        uint32_t typed;
        int16_t tab;
        std::string selected;
    } cases[] = {{'7', 'A', "7up"}, {'b', 'B', "Bea"}, {'K', 'K', "Kim"}, {'D', 'D', "Kim"},
                 {'z', 'Z', "Kim"}};  // past the last key: the last row
    for (const auto& c : cases) {
        List().TypeCharacter(c.typed);
        EXPECT_EQ(List().Tabs().Selected(), c.tab) << char(c.typed);
        EXPECT_EQ(SelectedName(), c.selected) << char(c.typed);
    }
}

TEST_F(NamesWindowsTest, TheCheckedTabListsTheCheckedCardsAndCountsTheAddressBook) {
    for (int i = 0; i < 10; ++i) {
        // Checks cards 3, 6 and 9, the three rows expected below; the count text still speaks of
        // all 10 cards.
        Add("Card" + std::to_string(i), i % 3 == 0 && i > 0);
    }
    List().PressTab(TabStrip::kCheckedTab);
    EXPECT_EQ(List().GetMode(), ListWindow::Mode::kChecked);
    EXPECT_EQ(List().Rows().Count(), 3u);
    EXPECT_EQ(List().CountText(), "10 items in list");
    // The found tab only beeps.
    List().PressTab(TabStrip::kFoundTab);
    EXPECT_EQ(List().GetMode(), ListWindow::Mode::kChecked);
    EXPECT_EQ(List().Tabs().Selected(), TabStrip::kCheckedTab);
    // After unchecking and a reload the checked tab is empty, yet the count stays at 10, since no
    // card was deleted.
    List().UncheckAll();
    List().Reload();
    EXPECT_EQ(List().Rows().Count(), 0u);
    EXPECT_EQ(List().CountText(), "10 items in list");
}

TEST_F(NamesWindowsTest, TheArrowsStepThroughTheTabsByTheStripsRules) {
    TabStrip& tabs = List().Tabs();
    const struct {
        // The arrows stop at the ends instead of wrapping: before A comes A, after the checked tab
        // the checked tab again. The found tab is not reached by them, and with no tab selected
        // both directions give A.
        int16_t from, next, previous;
    } cases[] = {{TabStrip::kNoTab, 'A', 'A'},
                 {'A', 'B', 'A'},
                 {'Z', TabStrip::kCheckedTab, 'Y'},
                 {TabStrip::kCheckedTab, TabStrip::kCheckedTab, 'Z'}};
    for (const auto& c : cases) {
        EXPECT_EQ(tabs.NextOf(c.from), c.next) << c.from;
        EXPECT_EQ(tabs.PreviousOf(c.from), c.previous) << c.from;
    }
    // The strip of 640 pixels: its 28 tabs from the left edge to the right one.
    tabs.SetFrame(vel::Rect{0, 0, 18, 640});
    // 640 pixels over 28 tabs leave 24 to spare after 22 each, so 24 tabs are 23 wide and four
    // stay at 22. E thus starts at 4 * 22 = 88, the checked tab covers 594 to 616 and the found
    // tab starts at 617.
    EXPECT_EQ(tabs.TabAt({0, 5}), 'A');
    EXPECT_EQ(tabs.TabAt({87, 5}), 'D');   // the four leftmost are 22 wide
    EXPECT_EQ(tabs.TabAt({88, 5}), 'E');
    EXPECT_EQ(tabs.TabAt({616, 5}), TabStrip::kCheckedTab);
    EXPECT_EQ(tabs.TabAt({617, 5}), TabStrip::kFoundTab);
}

TEST_F(NamesWindowsTest, LabelsAreCutTo33AndAnEmptyOneReadsAsItsDefault) {
    vel::HostLayoutPage page;
    app_->FillPreferencePage(page);
    vel::SetEditText(vel::LayoutControl(page, kCustomLabelField), std::string(40, 'x'));
    vel::SetEditText(vel::LayoutControl(page, kPhone1LabelField), "");
    EXPECT_FALSE(app_->ReadPreferencePage(page));
    EXPECT_EQ(app_->CustomLabel(), std::string(33, 'x'));
    // The emptied label is kept as empty text; the default "Work" appears only when FieldLabel is
    // asked, as checked below.
    EXPECT_EQ(app_->Phone1Label(), "");
    // Saving and loading again shows that the cut label of 33 characters is what the preferences
    // keep, not just what is in memory.
    app_->SavePreferences();
    app_->LoadPreferences();
    EXPECT_EQ(app_->CustomLabel(), std::string(33, 'x'));
    EXPECT_EQ(app_->FieldLabel(kPhone1), "Work");
    EXPECT_EQ(app_->FieldLabel(kPhone2), "Home");
    EXPECT_EQ(app_->FieldLabel(kCity), "City");
}

TEST_F(NamesWindowsTest, TheCardWindowGoesRoundItsFieldsAndKeepsLongTextsWhole) {
    const std::string longText(300, 'n');
    vel::RecordAccessor card(book_->Cards()->NewCard());
    card.SetFieldText(FieldTag(kAddress1), longText);
    card.SetFieldText(FieldTag(kFirstName), "Ann");
    book_->Cards()->CommitRecord(*card.Record());
    CardWindow& window = *book_->OpenCardWindow(card.RecordRef());
    // Sends a Tab key to the window as a user would: plain Tab goes to the next field, with Shift
    // to the previous one.
    const auto key = [&](bool shift) {
        vel::HostEvent tab = vel::HostEvent::Key(vel::HostEvent::kCharTab, vel::HostEvent::kKeyTab,
                                                 shift ? vel::HostEvent::kShift : 0);
        window.Deliver(tab);
    };
    // The salutation is the first field in Tab order and the notes the last, so Shift-Tab wraps
    // round to the notes and Tab comes back.
    window.EditField(kSalutation);
    key(true);
    EXPECT_EQ(window.EditedField(), kNotes);
    key(false);
    EXPECT_EQ(window.EditedField(), kSalutation);
    // Through the long address and on: its text is stored whole.
    window.EditField(kAddress1);
    EXPECT_EQ(window.Editor()->Text(), longText);
    // Leaving the field writes the editor's text back to the card, so a length limit in the editor
    // would show here as a shortened address.
    key(false);
    EXPECT_EQ(card.GetFieldText(FieldTag(kAddress1)), longText);
    // Escape leaves the stored text as it was.
    window.EditField(kFirstName);
    window.Editor()->Insert("XYZ");
    window.Deliver(vel::HostEvent::Key(vel::HostEvent::kCharEscape, vel::HostEvent::kKeyEscape));
    // 0 means that no field is being edited: Escape closes the editor as well as dropping the
    // inserted "XYZ".
    EXPECT_EQ(window.EditedField(), 0);
    EXPECT_EQ(card.GetFieldText(FieldTag(kFirstName)), "Ann");
}

TEST_F(NamesWindowsTest, ANewCardLeftEmptyIsDeletedAndNewNameOnAnEmptyCardDoesNothing) {
    // Opening without a record makes a new card at once, which already has an id and its first
    // name ready for editing.
    CardWindow& window = *book_->OpenCardWindow(nullptr);
    const vel::RecordId id = window.CardId();
    EXPECT_NE(id, 0u);
    EXPECT_EQ(window.EditedField(), kFirstName);
    // The card shown is still empty, so the request keeps it, with the same id, instead of adding
    // a second empty one.
    window.NewCard();
    EXPECT_EQ(window.CardId(), id);
    // A check mark does not count as content: the card must still be deleted when the window
    // closes.
    window.ToggleChecked();
    window.Close();
    // Looked up by the id saved earlier, so the window is not touched after Close.
    EXPECT_EQ(book_->Cards()->FindRecordById(id), nullptr);
    EXPECT_EQ(book_->Cards()->RecordCount(), 0u);
}

TEST_F(NamesWindowsTest, ADroppedCardIsCopiedAndAnotherRecordBecomesACardOfItsText) {
    const vel::RecordId ann = Add("Ann");
    const std::string otherPath = host_.Shell().GetDataDirectory() + "Other.NM";
    ASSERT_EQ(app_->NewDocument(otherPath, 0), 0);
    auto* other = static_cast<AddressBookDocument*>(app_->FindDocument(otherPath));
    ASSERT_NE(other, nullptr);
    // The second dragged record has only a text and no card fields. Its first line, up to the line
    // break, is expected as the new card's first name.
    auto note = std::make_shared<vel::HostRecord>();
    vel::RecordAccessor(note).SetFieldText(vel::kTextTag, "Call the plumber\r\nbefore noon");
    // The drag starts from the first book's rows and is dropped on the other book's, so both
    // records have to be taken into a different store.
    vel::DragSession drag(List().Rows(), {book_->Cards()->FindRecordById(ann), note});
    vel::HostEvent drop;
    drop.kind = vel::HostEvent::Kind::kDrop;
    drop.drag = &drag;
    EXPECT_TRUE(other->FindListWindow()->Rows().Drop(drop));
    std::vector<vel::RecordId> ids;
    ASSERT_EQ(other->Cards()->QueryIds(ids), 0);
    std::vector<std::string> firstNames;
    for (const vel::RecordId id : ids) {
        firstNames.push_back(vel::ConstRecordAccessor(other->Cards()->FindRecordById(id).get())
                                 .GetFieldText(FieldTag(kFirstName)));
    }
    // The comparison relies on the order of QueryIds, with "Ann" ahead of "Call the plumber".
    EXPECT_EQ(firstNames, (std::vector<std::string>{"Ann", "Call the plumber"}));
    // The card stays in its own address book.
    EXPECT_NE(book_->Cards()->FindRecordById(ann), nullptr);
}

TEST_F(NamesWindowsTest, TheListReadsAnUpdatesCardsOnceAndASingleCommitAtOnce) {
    CardStore& store = *book_->Cards();
    // Reloads are compared with a count taken just before each step, so those from setup and
    // earlier steps do not matter.
    size_t before = List().ReloadCount();
    std::vector<vel::RecordId> ids;
    {
        // The update ends with this block, so the check on its last line still runs inside it and
        // the one after the block sees the single reload for 50 commits.
        vel::StoreUpdate update(store);
        for (int i = 0; i < 50; ++i) {
            vel::RecordAccessor card(store.NewRecord());
            // The kind is set by hand because NewRecord is used here; NewCard would supply it, but
            // it also commits a card of its own.
            card.SetFieldShort(vel::kKindTag, kCardKind);
            card.SetFieldText(FieldTag(kFirstName), "Card" + std::to_string(i));
            store.CommitRecord(*card.Record());
            ids.push_back(card.Record()->Id());
        }
        EXPECT_EQ(List().ReloadCount(), before) << "nothing is told before the update ends";
    }
    EXPECT_EQ(List().ReloadCount(), before + 1);
    EXPECT_EQ(List().Rows().Count(), 50u);
    EXPECT_EQ(List().CountText(), "50 items in list");

    // A single edit shows in the list as soon as it is committed.
    before = List().ReloadCount();
    Add("Zed");
    EXPECT_EQ(List().ReloadCount(), before + 2);  // the new card, then its name
    EXPECT_EQ(List().Rows().Count(), 51u);

    // Deleted in one update while found: the found cards and the count follow.
    List().FindField().SetText("Card");
    // The search matches the 50 numbered cards and leaves out Zed, and the list changes to found
    // mode, where the count text names the found cards rather than the whole book.
    List().Find();
    ASSERT_EQ(List().GetMode(), ListWindow::Mode::kFound);
    ASSERT_EQ(List().Rows().Count(), 50u);
    before = List().ReloadCount();
    {
        vel::StoreUpdate update(store);
        // Deletes the first 20 of the 50 found cards, which leaves 30; ids[30], used further down,
        // is among those still stored.
        for (size_t i = 0; i < 20; ++i) {
            store.DeleteRecord(*store.FindRecordById(ids[i]));
        }
    }
    EXPECT_EQ(List().ReloadCount(), before + 1);
    EXPECT_EQ(List().Rows().Count(), 30u);
    EXPECT_EQ(List().CountText(), "30 items found");

    // An update that is cancelled tells nothing and leaves the list as it was.
    before = List().ReloadCount();
    // The update is opened by explicit calls here so that it can be cancelled; the StoreUpdate
    // blocks above apply their changes when they end.
    ASSERT_EQ(store.BeginUpdate(), 0);
    store.DeleteRecord(*store.FindRecordById(ids[30]));
    store.CancelUpdate();
    EXPECT_EQ(List().ReloadCount(), before);
    // The deletion of ids[30] was undone by the cancel, so all 30 rows remain.
    EXPECT_EQ(List().Rows().Count(), 30u);
}

}  // namespace
}  // namespace names
