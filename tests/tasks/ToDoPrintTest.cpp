// The to-do printout and its dialog in a headless host: the pages as the headless
// printer records them, and the dialog's rules and the choices it keeps.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <velcore/DateText.h>
#include <velcore/HostDialogs.h>
#include <velcore/HostPrintJob.h>
#include <velcore/RectMath.h>
#include <velcore/HostShell.h>
#include <velcore/ProfileFile.h>
#include <velcore/testing/HeadlessPrinter.h>

#include "ToDoFixture.h"
#include "printing/ToDoPrintDialog.h"
#include "printing/ToDoPrintout.h"

namespace tasks::test {
namespace {

using Page = vel::HeadlessPort;

// Print runs a printout as a job on the host's printer, and Printer() gives the headless device
// that records it, so the tests judge a page by the text and rectangles drawn on it. The static
// helpers search one recorded page. The dialog tests skip Print and press the dialog's own buttons
// instead, then look at the same recorded jobs.
class ToDoPrintTest : public ToDoFixture {
protected:
    vel::HeadlessPrinter& Printer() { return Front().Printing(); }

    // The pages of the file's printout.
    const vel::HeadlessPrinter::Job& Print(ToDoStore& store, ToDoPrintSettings settings) {
        // The printout is kept in the fixture because some tests ask it for its page height,
        // device coordinates or queue after the job has run. The next call replaces it, while the
        // job returned here belongs to the printer.
        printout = std::make_unique<ToDoPrintout>(App().Module(), &store, settings, App().CustomStatus());
        EXPECT_TRUE(vel::HostPrintJob(vel::ThePrinter(), "Test.TD").Run(*printout));
        return *Printer().Jobs().back();
    }
    // Paper is the zero-based size the dialog stores: 2 is "5 x 8" and 3 is "8.5 x 11". The
    // settings not named here keep their defaults.
    static ToDoPrintSettings Size(int16_t paper, bool archived = false) {
        ToDoPrintSettings settings;
        settings.paperSize = paper;
        settings.printArchived = archived ? 1 : 0;
        return settings;
    }
    // The texts of a page that are item texts (those the test made start with "#").
    static std::vector<std::string> Items(const Page& page) {
        // A wrapped item counts once, as its later lines do not begin with "#". The order is that
        // in which the page was drawn.
        std::vector<std::string> items;
        for (const std::string& text : page.Texts()) {
            if (!text.empty() && text[0] == '#') {
                items.push_back(text);
            }
        }
        return items;
    }
    // Whole texts are compared, so a legend name such as "Low" is not found inside a longer item
    // text.
    static int Count(const Page& page, const std::string& text) {
        const std::vector<std::string> texts = page.Texts();
        return int(std::count(texts.begin(), texts.end(), text));
    }
    // Gives the first exact match, or null when the page lacks the text, so callers assert on the
    // result before reading its rectangle.
    static const Page::Op* Text(const Page& page, const std::string& text) {
        for (const Page::Op& op : page.Ops()) {
            if (op.kind == Page::OpKind::kText && op.text == text) {
                return &op;
            }
        }
        return nullptr;
    }

    std::unique_ptr<ToDoPrintout> printout;
};

TEST_F(ToDoPrintTest, ItemsPrintInTheListsOrderThenTheArchivedOnesUnderTheirHeading) {
    ToDoDocument& doc = NewFile();
    ToDoStore& store = *doc.Items();
    // Added lowest priority first, so the printed order cannot simply be the order of adding.
    AddItem(store, "#low", kLow, kInProgress);
    AddItem(store, "#high", kHigh, kDelegated, kNow + 3 * kDay);
    AddItem(store, "", kHigh, kNoStatus, kNow);  // no text: not printed
    AddItem(store, "#old", kMedium, kCompleted, 0, kArchivedKind);
    AddItem(store, "#medium", kMedium);

    const vel::HeadlessPrinter::Job& without = Print(store, Size(3));
    ASSERT_EQ(without.pages.size(), 1u);
    EXPECT_EQ(Items(*without.pages[0]), (std::vector<std::string>{"#high", "#medium", "#low"}));
    EXPECT_EQ(Count(*without.pages[0], "Archived:"), 0);
    EXPECT_EQ(Count(*without.pages[0], "To-Do:"), 1);
    // The due date stands on the item's first line, right of its text.
    const Page::Op* high = Text(*without.pages[0], "#high");
    // The expected text comes from the same date formatter, which keeps the check independent of
    // how a date is written.
    const Page::Op* due = Text(*without.pages[0], vel::FormatDate(kNow + 3 * kDay));
    ASSERT_TRUE(high && due);
    EXPECT_EQ(high->rect.top, due->rect.top);
    EXPECT_GT(due->rect.left, high->rect.right);

    // Sorted by status, the list prints in that order.
    store.SetIndex(kSortByStatus);
    // The store's index decides the order: "#medium" has no status given, "#low" is in progress
    // and "#high" is delegated, so they now print in that sequence. "#old" follows because
    // archived items come after the list whatever its sorting.
    const vel::HeadlessPrinter::Job& with = Print(store, Size(3, true));
    ASSERT_EQ(with.pages.size(), 1u);
    EXPECT_EQ(Items(*with.pages[0]), (std::vector<std::string>{"#medium", "#low", "#high", "#old"}));
    const Page::Op* heading = Text(*with.pages[0], "Archived:");
    const Page::Op* old = Text(*with.pages[0], "#old");
    ASSERT_TRUE(heading && old);
    // The heading stands above the archived item and further left, so the items are indented
    // beneath it.
    EXPECT_LT(heading->rect.top, old->rect.top);
    EXPECT_LT(heading->rect.left, old->rect.left);
}

TEST_F(ToDoPrintTest, TheLegendUsesShortNamesOnNarrowPagesAndNamesTheCustomStatus) {
    // Set before printing, because Print reads the custom status name from the application when it
    // builds the printout.
    App().SetCustomStatus("Waiting");
    ToDoDocument& doc = NewFile();
    AddItem(*doc.Items(), "#one");
    struct Case {
        int16_t paper;
        bool shortNames;
    };
    // Both sets of names are counted for both sizes. Paper 1 must show each short name once and no
    // long one, and paper 3 the reverse, so a legend drawing both sets would fail.
    for (const Case& c : {Case{1, true}, Case{3, false}}) {
        SCOPED_TRACE(c.paper);
        const Page& page = *Print(*doc.Items(), Size(c.paper)).pages[0];
        for (const char* name : {"Medium", "Completed", "In Progress", "Delegated"}) {
            EXPECT_EQ(Count(page, name), c.shortNames ? 0 : 1) << name;
        }
        for (const char* name : {"Med.", "Done", "In Prog.", "Del."}) {
            EXPECT_EQ(Count(page, name), c.shortNames ? 1 : 0) << name;
        }
        // The custom name takes the place of the word "Custom" in the legend and does not stand
        // beside it.
        EXPECT_EQ(Count(page, "Waiting"), 1);
        EXPECT_EQ(Count(page, "Custom"), 0);
        for (const char* heading : {"Priority", "Status", "Due:"}) {
            EXPECT_EQ(Count(page, heading), 1) << heading;
        }
    }
}

TEST_F(ToDoPrintTest, AnItemThatDoesNotFitStartsTheNextPageUnderTheLegendAgain) {
    ToDoDocument& doc = NewFile();
    ToDoStore& store = *doc.Items();
    const std::string words = " with words enough to wrap over several lines of a narrow card";
    // The numbers run from 100 to 139 here and from 200 to 229 for the archived items. With three
    // digits throughout, comparing the texts as strings gives the numeric order that the last
    // check relies on.
    for (int i = 0; i < 40; ++i) {
        AddItem(store, "#" + std::to_string(100 + i) + words);
    }
    for (int i = 0; i < 30; ++i) {
        AddItem(store, "#" + std::to_string(200 + i) + " archived", kLow, kCompleted, 0, kArchivedKind);
    }
    const vel::HeadlessPrinter::Job& job = Print(store, Size(0, true));
    ASSERT_GE(job.pages.size(), 3u);
    std::vector<std::string> printed;
    int archivedPages = 0;
    for (const auto& page : job.pages) {
        EXPECT_EQ(Count(*page, "Priority"), 1);
        EXPECT_EQ(Count(*page, "Low"), 1);
        const std::vector<std::string> items = Items(*page);
        // A page without the start of an item would mean that an item had run over from the page
        // before, or that an empty page was printed.
        ASSERT_FALSE(items.empty());
        // The lower-case word occurs in the archived items' texts alone, so it tells which pages
        // hold any. Those pages must repeat the "Archived:" heading once, and pages with none must
        // lack it.
        const bool archived = std::any_of(items.begin(), items.end(),
                                          [](const std::string& t) { return t.find("archived") != std::string::npos; });
        EXPECT_EQ(Count(*page, "Archived:"), archived ? 1 : 0);
        archivedPages += archived ? 1 : 0;
        // Nothing below the page's frame.
        for (const Page::Op& op : page->Ops()) {
            if (op.kind == Page::OpKind::kText) {
                // The limit is six units above the page's bottom in the printout's own
                // coordinates. ToDevice turns it into the device coordinates in which the recorded
                // rectangles are given.
                EXPECT_LE(op.rect.bottom, printout->ToDevice(vel::MakeRect(0, 0, 0, printout->PageHeight() - 6)).bottom)
                    << op.text;
            }
        }
        printed.insert(printed.end(), items.begin(), items.end());
    }
    // Without this, a run that printed no archived item would still pass the heading check in the
    // loop.
    EXPECT_GE(archivedPages, 1);
    // Every item once, whole: a wrapped item's lines all on one page.
    ASSERT_EQ(printed.size(), 70u);
    for (size_t i = 0; i + 1 < printed.size(); ++i) {
        // Strictly rising texts rule out a repeat as well as a wrong order, so together with the
        // count of 70 each item was printed exactly once.
        EXPECT_LT(printed[i], printed[i + 1]);
    }
}

TEST_F(ToDoPrintTest, AnItemLongerThanAWholePageIsPrintedCutAndTheJobGoesOn) {
    ToDoDocument& doc = NewFile();
    ToDoStore& store = *doc.Items();
    AddItem(store, "#first", kHigh);
    std::string endless = "#long";
    // "#long" and 250 times " word" come to 1255 characters, more than a page of size 0 can hold.
    for (int i = 0; i < 250; ++i) {
        endless += " word";
    }
    AddItem(store, endless, kMedium);
    AddItem(store, "#last", kLow);
    const vel::HeadlessPrinter::Job& job = Print(store, Size(0));
    // The long item does not fit under "#first" and so starts page two. It is cut at the end of
    // that page, and "#last" begins page three.
    ASSERT_EQ(job.pages.size(), 3u);
    EXPECT_EQ(Items(*job.pages[0]), std::vector<std::string>{"#first"});
    // The start of the item is enough here, since how much of the rest is printed depends on the
    // wrapping.
    EXPECT_NE(job.pages[1]->FindText("#long"), nullptr);
    EXPECT_EQ(Items(*job.pages[2]), std::vector<std::string>{"#last"});
    // An empty queue shows that the cut remainder was dropped and not left waiting for a further
    // page.
    EXPECT_TRUE(printout->Queue().empty());
}

TEST_F(ToDoPrintTest, APageTooShortForTheLegendStillTakesAnItem) {
    ToDoDocument& doc = NewFile();
    for (int i = 0; i < 3; ++i) {
        AddItem(*doc.Items(), "#" + std::to_string(i));
    }
    // A sheet whose printable part is a sliver: "8.5 x 11" prints on what the
    // device prints on.
    class Sliver : public vel::HeadlessPrinter {
    public:
        // The printable part is 576 wide but only 62 high, from 18 to 80.
        vel::Rect PageRect() const override { return vel::MakeRect(18, 18, 594, 80); }
    } sliver;
    // Print would send the job to the host's printer, so this test builds its own printout and job
    // for the sliver device.
    ToDoPrintout sliverPrintout(App().Module(), doc.Items(), Size(3), "Custom");
    vel::HostPrintJob job(sliver, "Test.TD");
    ASSERT_TRUE(job.Run(sliverPrintout));
    // Three items give three pages: each page takes one item though the legend has no room, which
    // is what lets the job reach its end.
    EXPECT_EQ(job.Pages(), 3);
    EXPECT_EQ(Count(*sliver.Jobs()[0]->pages[0], "Priority"), 0);
}

TEST_F(ToDoPrintTest, AnEmptyListPrintsOnePageWithItsTitleAndLegend) {
    ToDoDocument& doc = NewFile();
    // Archived items are asked for as well, yet there are none of either kind. The page is printed
    // all the same.
    const vel::HeadlessPrinter::Job& job = Print(*doc.Items(), Size(2, true));
    ASSERT_EQ(job.pages.size(), 1u);
    EXPECT_EQ(Count(*job.pages[0], "To-Do:"), 1);
    EXPECT_EQ(Count(*job.pages[0], "Priority"), 1);
}

TEST_F(ToDoPrintTest, TheGuidesGoWithTheSmallerSizesOnly) {
    ToDoDocument& doc = NewFile();
    struct Case {
        int size;
        bool landscape;
        bool allowed;
    };
    // Sizes 0 to 2 are tried in an orientation that allows guides. Size 2 loses them in landscape,
    // and size 3 has them in neither orientation.
    const Case cases[] = {{0, false, true}, {1, true, true},   {2, false, true},
                          {2, true, false}, {3, false, false}, {3, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.size) + (c.landscape ? " landscape" : " portrait"));
        Printer().SetLandscape(c.landscape);
        // The dialog takes its first values from the application, so these are set before it is
        // built. Size 0 allows guides in both orientations, which is why the check on the new
        // dialog holds for each case.
        App().SetPrintGuides(1);
        App().SetPrintPageSize(0);
        ToDoPrintDialog dialog(doc);
        EXPECT_EQ(dialog.Settings().guides, 1);
        // Choose counts the popup's entries from one while the setting counts from zero, so entry
        // 3 is size 2.
        dialog.Choose(ToDoPrintDialog::kSizePopup, c.size + 1);
        EXPECT_EQ(dialog.Settings().paperSize, c.size);
        EXPECT_EQ(dialog.IsControlEnabled(ToDoPrintDialog::kGuidesBox), c.allowed);
        // Where guides are not allowed the box is cleared as well as disabled, and the settings
        // follow it, so an earlier tick cannot reach the printout.
        EXPECT_EQ(dialog.Settings().guides, c.allowed ? 1 : 0);
        EXPECT_EQ(dialog.Control(ToDoPrintDialog::kGuidesBox).Value(), c.allowed ? 1 : 0);
    }
    // Print Setup turning "5 x 8" on its side takes the guides away.
    Printer().SetLandscape(false);
    // The guides preference is still 1 from the loop, because none of those dialogs was confirmed
    // with Print.
    App().SetPrintPageSize(2);
    ToDoPrintDialog dialog(doc);
    ASSERT_TRUE(dialog.IsControlEnabled(ToDoPrintDialog::kGuidesBox));
    // The answer to Print Setup must be queued before the button is pressed, as the press uses it
    // at once.
    Printer().QueueSetup(true);
    dialog.Press(ToDoPrintDialog::kSetupButton);
    EXPECT_FALSE(dialog.IsControlEnabled(ToDoPrintDialog::kGuidesBox));
    EXPECT_EQ(dialog.Settings().guides, 0);
}

TEST_F(ToDoPrintTest, PrintKeepsTheChoicesAndCancelKeepsNothing) {
    ToDoDocument& doc = NewFile();
    AddItem(*doc.Items(), "#kept");
    AddItem(*doc.Items(), "#gone", kLow, kCompleted, 0, kArchivedKind);
    // A known starting state: pressing the look box later must turn this on.
    vel::TheShell().SetUseLookTypefaces(false);
    {
        ToDoPrintDialog cancelled(doc);
        cancelled.Choose(ToDoPrintDialog::kSizePopup, 1);
        cancelled.Press(ToDoPrintDialog::kArchivedBox);
        cancelled.Press(ToDoPrintDialog::kCancelButton);
        EXPECT_TRUE(cancelled.IsEnded());
    }
    // Size 3 is the value from before the dialog. The cancelled choice, entry 1, would have stored
    // 0.
    EXPECT_EQ(App().GetPrintPageSize(), 3);
    EXPECT_EQ(App().PrintArchived(), 0);
    EXPECT_TRUE(Printer().Jobs().empty());

    ToDoPrintDialog dialog(doc);
    EXPECT_EQ(dialog.Title(), "To-Do Printing: Test.TD");
    // The size comes first: the stored size 3 keeps the guides box disabled, while entry 2, size
    // 1, makes it available.
    dialog.Choose(ToDoPrintDialog::kSizePopup, 2);
    dialog.Press(ToDoPrintDialog::kGuidesBox);
    dialog.Press(ToDoPrintDialog::kArchivedBox);
    dialog.Press(ToDoPrintDialog::kLookBox);
    dialog.Press(ToDoPrintDialog::kPrintButton);
    EXPECT_TRUE(dialog.IsEnded());
    ASSERT_EQ(Printer().Jobs().size(), 1u);
    EXPECT_EQ(Printer().Jobs()[0]->title, "Test.TD");
    const Page& page = *Printer().Jobs()[0]->pages[0];
    // "#gone" is an archived item, so its presence shows that the job used the box just pressed.
    EXPECT_EQ(Count(page, "#gone"), 1);
    EXPECT_EQ(App().GetPrintPageSize(), 1);
    EXPECT_EQ(App().GetPrintGuides(), 1);
    EXPECT_EQ(App().PrintArchived(), 1);
    EXPECT_TRUE(vel::TheShell().UseLookTypefaces());
    // The choices are in the preferences too, not just in the application. The fallback of -1
    // keeps a missing entry from passing as a stored 1.
    EXPECT_EQ(vel::ThePrefs().ReadPrefInt("ToDo", "Print Page Size", -1), 1);
    EXPECT_EQ(vel::ThePrefs().ReadPrefInt("ToDo", "Print Guides", -1), 1);
    EXPECT_EQ(vel::ThePrefs().ReadPrefInt("ToDo", "Print Archived", -1), 1);

    // The next dialog starts from them.
    ToDoPrintDialog again(doc);
    // The popup's value is the zero-based size, so it reads 1 although entry 2 was chosen.
    EXPECT_EQ(again.Control(ToDoPrintDialog::kSizePopup).Value(), 1);
    EXPECT_EQ(again.Control(ToDoPrintDialog::kGuidesBox).Value(), 1);
    EXPECT_EQ(again.Control(ToDoPrintDialog::kArchivedBox).Value(), 1);
    EXPECT_EQ(again.Control(ToDoPrintDialog::kLookBox).Value(), 1);
}

TEST_F(ToDoPrintTest, ThePreviewDrawsTheFirstPageInsideItsGreyFrame) {
    ToDoDocument& doc = NewFile();
    // Items "#100" to "#179", far more than one page of the smallest size holds.
    for (int i = 0; i < 80; ++i) {
        AddItem(*doc.Items(), "#" + std::to_string(100 + i));
    }
    App().SetPrintPageSize(0);
    ToDoPrintDialog dialog(doc);
    Page port;
    dialog.Paint(port);
    const vel::Rect frame = dialog.ItemRect(ToDoPrintDialog::kPreview);
    const vel::Rect inside = vel::InsetRect(frame, 1, 1);
    ASSERT_FALSE(port.Ops().empty());
    // The grey has to be the first thing drawn, or it would cover the page. It is inset by one on
    // each side, leaving the frame's own line free.
    const Page::Op& grey = port.Ops().front();
    EXPECT_EQ(grey.kind, Page::OpKind::kFillRect);
    EXPECT_EQ(grey.rect, inside);
    EXPECT_EQ(grey.colour, vel::kGrey);
    EXPECT_NE(port.FindText("To-Do:"), nullptr);
    EXPECT_NE(port.FindText("#100"), nullptr);
    // The first page only, and everything within the frame.
    EXPECT_EQ(port.FindText("#179"), nullptr);
    for (const Page::Op& op : port.Ops()) {
        // Text may reach past the preview as long as its clip cuts it off, so only the visible
        // part of each operation is measured. Operations clipped away entirely are passed over.
        const vel::Rect shown = vel::IntersectRects(op.rect, op.clip);
        if (shown.Width() > 0 && shown.Height() > 0) {
            EXPECT_GE(shown.left, inside.left);
            EXPECT_LE(shown.right, inside.right);
            EXPECT_GE(shown.top, inside.top);
            EXPECT_LE(shown.bottom, inside.bottom);
        }
    }
    // Printing afterwards starts from the first item again.
    dialog.Press(ToDoPrintDialog::kPrintButton);
    // Drawing the preview must not use up the items: the real job still begins with "#100".
    ASSERT_EQ(Printer().Jobs().size(), 1u);
    EXPECT_NE(Printer().Jobs()[0]->pages[0]->FindText("#100"), nullptr);
}

TEST_F(ToDoPrintTest, WithoutAPrinterFilePrintDoesNothing) {
    ToDoDocument& doc = NewFile();
    Printer().SetAvailable(false);
    ToDoPrintDialog::Run(doc);
    EXPECT_TRUE(Printer().Jobs().empty());
    // With no printer, Run must return before its dialog opens. Other kinds of message are
    // allowed, so only an entry of kind "layout" fails.
    for (const vel::ScriptedDialogs::Shown& shown :
         static_cast<vel::ScriptedDialogs&>(host_.Dialogs()).History()) {
        EXPECT_NE(shown.kind, "layout") << shown.text;
    }
}

}  // namespace
}  // namespace tasks::test
