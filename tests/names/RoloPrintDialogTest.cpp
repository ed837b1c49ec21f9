// The address book's print dialog in a host of its own, headless: what it proposes for
// the window that opened it, the items each layout shows, the guides rule, the
// template list, the refusals, and what Print prints and keeps.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "TempDir.h"
#include "core/AddressBookDocument.h"
#include "core/CardStore.h"
#include "core/NameIds.h"
#include "core/RoloApp.h"
#include "dialogs/RoloPrintDialog.h"
#include "velcore/HostDialogs.h"
#include "velcore/HostEditField.h"
#include "velcore/HostShell.h"
#include "velcore/MiniAppInfo.h"
#include "velcore/ModuleImage.h"
#include "velcore/ProfileFile.h"
#include "velcore/RecordAccessor.h"
#include "velcore/ResourceModule.h"
#include "velcore/TemplateDirectories.h"
#include "velcore/runtime/HostEnvironment.h"
#include "velcore/testing/HeadlessFrontEnd.h"
#include "velcore/testing/HeadlessPort.h"
#include "velcore/testing/HeadlessPrinter.h"
#include "views/CardWindow.h"
#include "views/ListWindow.h"

namespace names {
namespace {

using Dialog = RoloPrintDialog;

// Builds a full app in a headless host under a temporary root and opens one empty address book, so
// a dialog can be made directly on it. The tests set preferences, queue printer answers and then
// press the dialog's controls; the host records messages and print jobs for them to check.
class RoloPrintDialogTest : public ::testing::Test {
protected:
    // The order matters: the resources are opened before the app is built from the descriptor, and
    // the document is made only when the app and its preferences are ready. An ASSERT that fails
    // here keeps the test body from running.
    void SetUp() override {
        descriptor_.resourceModule = vel::OpenModuleResources(nullptr, vel::ThisModule());
        app_ = std::make_unique<RoloApp>(descriptor_);
        descriptor_.app = app_.get();
        app_->LoadPreferences();
        const std::string path = host_.Shell().GetDataDirectory() + "Test.NM";
        ASSERT_EQ(app_->NewDocument(path, 0), 0);
        book_ = static_cast<AddressBookDocument*>(app_->FindDocument(path));
        ASSERT_NE(book_, nullptr);
    }
    // The app goes before the resource module it was built with is closed, and both go while host_
    // is still alive. book_ must not be used after this.
    void TearDown() override {
        app_.reset();
        vel::CloseModuleResources(descriptor_.resourceModule);
    }

    // The name is set on the new record first, and CommitRecord then hands it to the store that
    // the dialog selects from.
    vel::RecordId Add(const std::string& first, bool checked = false) {
        vel::RecordAccessor card(book_->Cards()->NewCard(checked));
        card.SetFieldText(FieldTag(kFirstName), first);
        book_->Cards()->CommitRecord(*card.Record());
        return card.Record()->Id();
    }
    // The static casts here and in Printer are not checked at run time; they rely on the host that
    // UnderRoot sets up having scripted dialogs and a headless front end.
    vel::ScriptedDialogs& Dialogs() { return static_cast<vel::ScriptedDialogs&>(host_.Dialogs()); }
    vel::HeadlessPrinter& Printer() {
        return static_cast<vel::HeadlessFrontEnd&>(host_.Front()).Printing();
    }
    // The request a list window would make: mode 0 is for all cards, 1 for the checked ones and 2
    // for those that match find.
    static Dialog::Request FromList(int mode, std::string find = {}) {
        Dialog::Request request;
        request.mode = mode;
        request.findText = std::move(find);
        return request;
    }
    // A template in the user's template folder.
    void WriteTemplate(const std::string& file, const std::string& kind, const std::string& type,
                       const std::string& more = "line1=<@First Name>\n") {
        const std::string folder = vel::TemplateDirectories(TemplateList::kFamily).front();
        std::filesystem::create_directories(folder);
        // Every template gets the same sheet of 2 by 3 labels, 144 by 72 each; the preview test
        // counts on these numbers. The text in more lands in the Field section.
        std::ofstream(folder + file) << "[File]\nkind=" << kind << "\ntype=" << type
                                     << "\nlabel_width=144\nlabel_height=72\n"
                                        "count_across=2\ncount_down=3\n[Field]\n"
                                     << more;
    }
    // The texts of every page of the last job.
    std::vector<std::string> PrintedTexts() {
        std::vector<std::string> texts;
        if (Printer().Jobs().empty()) {
            return texts;
        }
        for (const auto& page : Printer().Jobs().back()->pages) {
            for (const std::string& text : page->Texts()) {
                texts.push_back(text);
            }
        }
        return texts;
    }
    static bool Holds(const std::vector<std::string>& texts, const std::string& part) {
        return std::any_of(texts.begin(), texts.end(),
                           [&](const std::string& text) { return text.find(part) != std::string::npos; });
    }

    // Declared before host_, which is built from its path; members are destroyed in reverse order,
    // so the folder goes after the host.
    vel::test::TempDir root_;
    vel::HostEnvironment host_{vel::HostEnvironment::Options::UnderRoot(root_.Path())};
    std::unique_ptr<RoloApp> app_;
    AddressBookDocument* book_ = nullptr;

private:
    MiniAppInfo descriptor_{};
};

TEST_F(RoloPrintDialogTest, FromTheListItProposesTheAddressBookAndTheCardsOfTheListsMode) {
    // Both are stored before a dialog exists, as the dialog takes its first values from the app.
    // Size 2 is the third item, 5 x 8, where guides are possible on an upright page.
    app_->SetPrintPageSize(2);
    app_->SetPrintGuides(1);
    const struct {
        int mode;
        int16_t chosen;
        bool foundAvailable;
    } cases[] = {{0, Dialog::kAllNames, false}, {1, Dialog::kCheckedNames, false},
                 {2, Dialog::kThirdChoice, true}};
    // The search text is the same in the three cases, so it is the mode and not the text that
    // makes the third button available.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        Dialog dialog(*book_, FromList(c.mode, "Ann"));
        EXPECT_EQ(dialog.Title(), "Names Printing - Test.NM");
        EXPECT_EQ(dialog.Control(Dialog::kLayoutPopup).Value(), 0);
        EXPECT_EQ(dialog.Layout(), NamesLayout::kAddressBook);
        EXPECT_EQ(dialog.Control(Dialog::kSizePopup).Value(), 2);
        EXPECT_EQ(dialog.Control(Dialog::kGuidesBox).Value(), 1);
        EXPECT_EQ(dialog.Control(Dialog::kPrintGroup).Value(), c.chosen);
        EXPECT_EQ(dialog.Control(Dialog::kPrintGroup).Button(3)->Text(), "Found names");
        EXPECT_EQ(dialog.IsRadioButtonEnabled(Dialog::kPrintGroup, 3), c.foundAvailable);
        // A disabled button takes no press.
        dialog.Press(Dialog::kPrintGroup, 3);
        // In mode 2 the third button was chosen from the start; the press tells something in modes
        // 0 and 1, where the value has to stay.
        EXPECT_EQ(dialog.Control(Dialog::kPrintGroup).Value(),
                  c.foundAvailable ? int16_t(Dialog::kThirdChoice) : c.chosen);
    }
}

TEST_F(RoloPrintDialogTest, FromTheCardWindowItProposesContactsAndThisCard) {
    Dialog::Request request;
    request.fromCard = true;
    request.card = Add("Ann");
    Dialog dialog(*book_, request);
    EXPECT_EQ(dialog.Layout(), NamesLayout::kContacts);
    EXPECT_EQ(dialog.Control(Dialog::kPrintGroup).Value(), Dialog::kThirdChoice);
    EXPECT_EQ(dialog.Control(Dialog::kPrintGroup).Button(3)->Text(), "This card");
    EXPECT_TRUE(dialog.IsRadioButtonEnabled(Dialog::kPrintGroup, 3));
}

TEST_F(RoloPrintDialogTest, EachLayoutShowsAndEnablesItsOwnItems) {
    Dialog dialog(*book_, FromList(0));
    dialog.Choose(Dialog::kSizePopup, 1);  // "3 x 6": the guides are possible
    const struct {
        const char* layout;
        bool size, templates, preview, typefaces, message, returnAddress;
    } cases[] = {
        {"Address Book", true, true, true, true, false, false},
        {"Contacts", true, true, true, true, false, false},
        {"Name List", true, false, true, true, false, false},
        {"Labels", false, true, true, false, false, false},
        {"Envelope", false, true, true, false, false, true},
        {"Fax cover sheet", false, false, false, true, true, false},
    };
    // The popup lists Fax cover sheet before Envelope, unlike the table, so the items are found by
    // name. Choose counts from 1, hence the + 1 on the offset.
    const std::vector<std::string> layouts = dialog.PopupItems(Dialog::kLayoutPopup);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layout);
        const auto at = std::find(layouts.begin(), layouts.end(), c.layout);
        ASSERT_NE(at, layouts.end());
        dialog.Choose(Dialog::kLayoutPopup, int(at - layouts.begin()) + 1);
        EXPECT_EQ(dialog.IsControlEnabled(Dialog::kSizeLabel), c.size);
        EXPECT_EQ(dialog.IsControlEnabled(Dialog::kSizePopup), c.size);
        // The box follows the size column only because the size is 3 x 6; on 8.5 x 11 it would be
        // disabled for a layout with a size as well.
        EXPECT_EQ(dialog.IsControlEnabled(Dialog::kGuidesBox), c.size);
        EXPECT_EQ(dialog.Control(Dialog::kTemplateLabel).IsVisible(), c.templates);
        EXPECT_EQ(dialog.Control(Dialog::kTemplateList).IsVisible(), c.templates);
        EXPECT_EQ(dialog.Control(Dialog::kPreview).IsVisible(), c.preview);
        EXPECT_EQ(dialog.Control(Dialog::kLookBox).IsVisible(), c.typefaces);
        EXPECT_EQ(dialog.Control(Dialog::kMessageLabel).IsVisible(), c.message);
        EXPECT_EQ(dialog.Control(Dialog::kMessageField).IsVisible(), c.message);
        EXPECT_EQ(dialog.Control(Dialog::kReturnAddressBox).IsVisible(), c.returnAddress);
        EXPECT_EQ(dialog.Focus(), c.message ? Dialog::kMessageField : 0);
    }
}

TEST_F(RoloPrintDialogTest, TheFaxForcesLetterSizeAndContactsGivesTheSizeBack) {
    Dialog dialog(*book_, FromList(0));
    dialog.Choose(Dialog::kSizePopup, 1);
    dialog.Choose(Dialog::kLayoutPopup, 5);  // Fax cover sheet
    // Choose counts items from 1 while PaperSize and Value count from 0: 3 is the fourth item, 8.5
    // x 11, although item 1 had been chosen.
    EXPECT_EQ(dialog.PaperSize(), 3);
    EXPECT_EQ(dialog.Control(Dialog::kSizePopup).Value(), 3);
    EXPECT_FALSE(dialog.IsControlEnabled(Dialog::kSizePopup));
    // A disabled popup takes no choice.
    dialog.Choose(Dialog::kSizePopup, 1);
    EXPECT_EQ(dialog.PaperSize(), 3);
    dialog.Choose(Dialog::kLayoutPopup, 2);  // Contacts
    EXPECT_TRUE(dialog.IsControlEnabled(Dialog::kSizePopup));
    dialog.Choose(Dialog::kSizePopup, 2);
    EXPECT_EQ(dialog.PaperSize(), 1);
}

TEST_F(RoloPrintDialogTest, GuidesAreClearedAndDisabledOnLetterSizeAndOnFiveByEightOnItsSide) {
    app_->SetPrintGuides(1);
    app_->SetPrintPageSize(0);
    Dialog dialog(*book_, FromList(0));
    EXPECT_TRUE(dialog.Guides());
    EXPECT_TRUE(dialog.IsControlEnabled(Dialog::kGuidesBox));
    dialog.Choose(Dialog::kSizePopup, 4);  // "8.5 x 11"
    EXPECT_FALSE(dialog.Guides());
    EXPECT_EQ(dialog.Control(Dialog::kGuidesBox).Value(), 0);
    EXPECT_FALSE(dialog.IsControlEnabled(Dialog::kGuidesBox));
    dialog.Choose(Dialog::kSizePopup, 3);  // "5 x 8", portrait
    // The box is enabled again but still empty: the press that follows ticks it, and Guides turns
    // true.
    EXPECT_TRUE(dialog.IsControlEnabled(Dialog::kGuidesBox));
    dialog.Press(Dialog::kGuidesBox);
    EXPECT_TRUE(dialog.Guides());
    // The answer of the printer's setup dialog must be queued before the button is pressed. True
    // turns the page on its side, and 5 x 8 then loses its guides just as 8.5 x 11 does.
    Printer().QueueSetup(true);
    dialog.Press(Dialog::kSetupButton);
    EXPECT_FALSE(dialog.Guides());
    EXPECT_FALSE(dialog.IsControlEnabled(Dialog::kGuidesBox));
    Printer().QueueSetup(false);
    dialog.Press(Dialog::kSetupButton);
    EXPECT_TRUE(dialog.IsControlEnabled(Dialog::kGuidesBox));
}

TEST_F(RoloPrintDialogTest, AnEmptySelectionIsRefusedWithItsOwnMessageAndTheDialogStays) {
    // Name List needs no template, so the selection is what is checked. The first case
    // runs on the empty address book, the others once it has cards, none checked.
    const struct {
        const char* name;
        int mode;
        std::string find;
        const char* message;
    } cases[] = {
        {"no cards at all", 0, "", "Could not print because there are no names in this file."},
        {"none checked", 1, "", "Could not print because there are no checked names in this file."},
        {"none found", 2, "Zebra", "Could not print because there were no items found."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Dialog dialog(*book_, FromList(c.mode, c.find));
        dialog.Choose(Dialog::kLayoutPopup, 3);
        // Without this a message left by the case before could pass for this one's.
        Dialogs().ClearHistory();
        dialog.Press(Dialog::kPrintButton);
        EXPECT_EQ(Dialogs().LastMessage(), c.message);
        EXPECT_FALSE(dialog.IsEnded());
        EXPECT_TRUE(Printer().Jobs().empty());
        if (c.mode == 0) {
            Add("Ann");
            Add("Bob");
        }
    }
}

TEST_F(RoloPrintDialogTest, TheCardsChosenComeInTheirOrder) {
    // The cards are added out of order, Cy first, so that an answer in the order of adding would
    // differ from the expected Ann, Bea, Cy.
    const vel::RecordId cy = Add("Cy", true);
    const vel::RecordId ann = Add("Ann");
    const vel::RecordId bea = Add("Bea", true);
    // One vector serves the calls in turn; the exact comparisons hold because SelectedCards
    // replaces what it finds there.
    std::vector<vel::RecordId> ids;
    Dialog all(*book_, FromList(0));
    ASSERT_TRUE(all.SelectedCards(ids));
    EXPECT_EQ(ids, (std::vector<vel::RecordId>{ann, bea, cy}));
    Dialog checked(*book_, FromList(1));
    ASSERT_TRUE(checked.SelectedCards(ids));
    EXPECT_EQ(ids, (std::vector<vel::RecordId>{bea, cy}));
    Dialog found(*book_, FromList(2, "y"));
    ASSERT_TRUE(found.SelectedCards(ids));
    EXPECT_EQ(ids, std::vector<vel::RecordId>{cy});
    Dialog::Request card;
    card.fromCard = true;
    card.card = bea;
    Dialog thisCard(*book_, card);
    ASSERT_TRUE(thisCard.SelectedCards(ids));
    EXPECT_EQ(ids, std::vector<vel::RecordId>{bea});
    // The first two buttons still take every card, or the checked ones.
    thisCard.Press(Dialog::kPrintGroup, Dialog::kCheckedNames);
    ASSERT_TRUE(thisCard.SelectedCards(ids));
    EXPECT_EQ(ids, (std::vector<vel::RecordId>{bea, cy}));
}

TEST_F(RoloPrintDialogTest, WithoutATemplateTheTemplateLayoutsSayNoTemplateSelected) {
    // With a card in the book the selection is not empty, so the refusal can only come from the
    // missing template.
    Add("Ann");
    Dialog dialog(*book_, FromList(0));
    // Items 3 and 5, Name List and Fax cover sheet, are left out because they work without a
    // template.
    for (const int layout : {1, 2, 4, 6}) {  // Address Book, Contacts, Labels, Envelope
        SCOPED_TRACE(layout);
        dialog.Choose(Dialog::kLayoutPopup, layout);
        EXPECT_TRUE(dialog.Control(Dialog::kTemplateList).Entries().empty());
        Dialogs().ClearHistory();
        dialog.Press(Dialog::kPrintButton);
        EXPECT_EQ(Dialogs().LastMessage(), "No template selected.");
        EXPECT_FALSE(dialog.IsEnded());
    }
    EXPECT_TRUE(Printer().Jobs().empty());
}

TEST_F(RoloPrintDialogTest, TheTemplateListFollowsTheLayoutAndALabelTemplateDrawsItsSheet) {
    WriteTemplate("book.PBG", "Names Address Book Printing", "Plain book");
    WriteTemplate("labels.PBG", "Names Label Printing", "Two across");
    // Of the right kind but with an empty type: since the type is the name shown in the list, the
    // file is left out of it.
    WriteTemplate("untyped.PBG", "Names Label Printing", "");
    Dialog dialog(*book_, FromList(0));
    EXPECT_EQ(dialog.Control(Dialog::kTemplateList).Entries(), std::vector<std::string>{"Plain book"});
    EXPECT_EQ(dialog.Control(Dialog::kTemplateList).Value(), 0);
    dialog.Choose(Dialog::kLayoutPopup, 4);  // Labels
    EXPECT_EQ(dialog.Control(Dialog::kTemplateList).Entries(), std::vector<std::string>{"Two across"});
    // Nobody pressed the list, so its first entry was loaded when the layout changed.
    ASSERT_TRUE(dialog.Printout().HasTemplate());
    // The preview: two across and three down at one eighth of their size.
    vel::HeadlessPort port;
    dialog.Paint(port);
    int outlines = 0;
    for (const auto& op : port.Ops()) {
        // The comparison adds 0 or 1. 144 / 8 by 72 / 8 is 18 by 9, which tells the label outlines
        // from other frames, and 2 across times 3 down makes 6.
        outlines += op.kind == vel::HeadlessPort::OpKind::kFrameRect && op.rect.Width() == 144 / 8 &&
                    op.rect.Height() == 72 / 8;
    }
    EXPECT_EQ(outlines, 6);
    dialog.Choose(Dialog::kLayoutPopup, 3);  // Name List uses none
    EXPECT_TRUE(dialog.Control(Dialog::kTemplateList).Entries().empty());
}

TEST_F(RoloPrintDialogTest, ABadTemplateIsReportedAndNothingPrints) {
    Add("Ann");
    WriteTemplate("bad.PBG", "Names Address Book Printing", "Misspelt", "line1=<@Fist Name>\n");
    Dialog dialog(*book_, FromList(0));
    // The one template is selected already as the dialog opens. The message quotes the misspelt
    // field with its @.
    dialog.Press(Dialog::kPrintButton);
    EXPECT_NE(Dialogs().LastMessage().find("\"@Fist Name\""), std::string::npos)
        << Dialogs().LastMessage();
    EXPECT_FALSE(dialog.IsEnded());
    EXPECT_TRUE(Printer().Jobs().empty());
}

TEST_F(RoloPrintDialogTest, PrintingThisCardAsANameListPrintsThatCardAndKeepsTheChoices) {
    // Bea stands between two other cards, so printing more than the one asked for would show Ann
    // or Cy.
    Add("Ann");
    Dialog::Request request;
    request.fromCard = true;
    request.card = Add("Bea");
    Add("Cy");
    Dialog dialog(*book_, request);
    dialog.Choose(Dialog::kLayoutPopup, 3);  // Name List
    dialog.Choose(Dialog::kSizePopup, 2);    // "4 x 6"
    dialog.Press(Dialog::kGuidesBox);
    dialog.Press(Dialog::kLookBox);
    dialog.Press(Dialog::kPrintButton);
    EXPECT_TRUE(dialog.IsEnded());
    ASSERT_EQ(Printer().Jobs().size(), 1u);
    EXPECT_EQ(Printer().Jobs().back()->pages.size(), 1u);
    const std::vector<std::string> texts = PrintedTexts();
    EXPECT_TRUE(Holds(texts, "Bea"));
    EXPECT_FALSE(Holds(texts, "Ann"));
    EXPECT_FALSE(Holds(texts, "Cy"));
    // The choices are kept once the job is printed: item 2 is stored as 1, in the app and in the
    // preferences. The typeface choice goes to the shell and the General section, outside the
    // app's own.
    EXPECT_EQ(app_->GetPrintPageSize(), 1);
    EXPECT_EQ(app_->GetPrintGuides(), 1);
    EXPECT_TRUE(vel::TheShell().UseLookTypefaces());
    // The default of -1 would show a key that was not written; the return address box was not
    // touched and is still stored, as 0.
    EXPECT_EQ(vel::ThePrefs().ReadPrefInt(RoloApp::kSection, "Print Page Size", -1), 1);
    EXPECT_EQ(vel::ThePrefs().ReadPrefInt("General", "Use Look Typefaces", -1), 1);
    EXPECT_EQ(vel::ThePrefs().ReadPrefInt("General", "Print Return Address", -1), 0);
}

TEST_F(RoloPrintDialogTest, APrinterDialogCancelledKeepsTheDialogAndNothingElseChanges) {
    Add("Ann");
    Dialog dialog(*book_, FromList(0));
    dialog.Choose(Dialog::kLayoutPopup, 3);
    dialog.Choose(Dialog::kSizePopup, 1);
    // The queued answer cancels the printer's own dialog. The size chosen before is then not
    // stored: 3 is still the value the app started with.
    Printer().QueueBegin(false);
    dialog.Press(Dialog::kPrintButton);
    EXPECT_FALSE(dialog.IsEnded());
    EXPECT_TRUE(Printer().Jobs().empty());
    EXPECT_EQ(app_->GetPrintPageSize(), 3);
}

TEST_F(RoloPrintDialogTest, TheWindowsFilePrintOpensTheDialogUnlessNoPrinterIsThere) {
    Add("Ann");
    ListWindow& list = *book_->FindListWindow();
    // Without a printer, Print returns with no dialog and no message, so the history stays empty.
    Printer().SetAvailable(false);
    list.Print();
    EXPECT_TRUE(Dialogs().History().empty());
    Printer().SetAvailable(true);
    list.Print();
    ASSERT_FALSE(Dialogs().History().empty());
    EXPECT_EQ(Dialogs().History().back().kind, "layout");
    EXPECT_EQ(Dialogs().History().back().text, "Names Printing - Test.NM");
}

}  // namespace
}  // namespace names
