// The address book's printing core: template lines parsed into items, the label grid,
// the template list, and the print objects on the headless printer.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "TempDir.h"
#include "core/CardStore.h"
#include "core/NameIds.h"
#include "printing/CardPrintout.h"
#include "printing/LabelGeometry.h"
#include "printing/NameListPrintout.h"
#include "printing/NamesPrintout.h"
#include "printing/PrintTemplate.h"
#include "printing/TemplateList.h"
#include "velcore/HostPrintJob.h"
#include "velcore/ModuleImage.h"
#include "velcore/ProfileFile.h"
#include "velcore/RecordAccessor.h"
#include "velcore/ResourceModule.h"
#include "velcore/RectMath.h"
#include "velcore/runtime/HostEnvironment.h"
#include "velcore/testing/HeadlessPrinter.h"

namespace names {
namespace {

using Kind = TemplateItem::Kind;

// The temporary stream closes at the end of the statement, so the text is on disk before anything
// reads it. Binary mode keeps the line ends as given.
void WriteFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Gives each test a temporary folder with a fresh book in it, the module's resources and a printer
// that records its pages. A print test writes a template, loads it into a printout, queues the ids
// of cards it added, runs a job and reads the texts back from the printer.
class NamesPrintTest : public ::testing::Test {
protected:
    // The file has to be created before it can be opened, and opened for writing before Add can
    // commit. A failed assertion here keeps the test body from running.
    void SetUp() override {
        module_ = vel::OpenModuleResources(nullptr, vel::ThisModule());
        store_ = std::make_unique<CardStore>(root_.File("Book.NM"));
        ASSERT_EQ(store_->Create(0), 0);
        ASSERT_EQ(store_->OpenDatabaseFile(vel::HostDatabaseFile::OpenMode::kReadWrite), 0);
    }
    // The store goes first, while the resources are still open and its folder still exists; the
    // folder is removed later, with the members. Google Test calls this even when SetUp failed.
    void TearDown() override {
        store_.reset();
        vel::CloseModuleResources(module_);
    }

    // Commits the card and returns its id, since a printout queues ids and not cards.
    vel::RecordId Add(std::vector<std::pair<int, std::string>> fields) {
        vel::RecordAccessor card(store_->NewCard());
        for (const auto& [field, text] : fields) {
            card.SetFieldText(FieldTag(field), text);
        }
        store_->CommitRecord(*card.Record());
        return card.Record()->Id();
    }
    std::string Template(const std::string& name, const std::string& text) {
        const std::string path = root_.File(name);
        WriteFile(path, text);
        return path;
    }
    // Empty user labels make label directives fall back to the module's own words, such as "Work".
    // With bad given, it receives the directive at fault, or an empty string when the line parsed.
    PrintTemplate::Line Parse(std::string_view line, std::string* bad = nullptr) {
        PrintTemplate::Line items;
        std::string directive;
        const bool ok = PrintTemplate::ParseLine(line, module_, UserLabels{}, items, directive);
        if (bad != nullptr) {
            *bad = ok ? "" : directive;
        }
        return items;
    }
    // Prints and returns the texts of every page.
    std::vector<std::vector<std::string>> PrintPages(NamesPrintout& printout) {
        // A failed run is only an expectation because a Google Test assertion needs a function
        // returning void. The texts come from the printer's latest job, so earlier jobs in a test
        // don't mix in.
        vel::HostPrintJob job(printer_, "Book.NM");
        EXPECT_TRUE(job.Run(printout)) << job.Failure();
        std::vector<std::vector<std::string>> pages;
        for (const auto& page : printer_.Jobs().back()->pages) {
            pages.push_back(page->Texts());
        }
        return pages;
    }

    // Order matters: the environment is built from the folder's path, so the folder has to be
    // declared before it.
    vel::test::TempDir root_;
    vel::HostEnvironment host_{vel::HostEnvironment::Options::UnderRoot(root_.Path())};
    vel::ResourceModule* module_ = nullptr;
    std::unique_ptr<CardStore> store_;
    vel::HeadlessPrinter printer_;
};

TEST_F(NamesPrintTest, LinesSplitIntoItems) {
    // An item holds its kind, an amount, a field and a text. The text inside <...> picks the kind:
    // "<+-7>" is an indent of -7, and an amount that is no number, as in "<+x>", counts as 0. A
    // "?" with an unknown name is no error, as the name itself becomes the text.
    const struct {
        const char* line;
        std::vector<TemplateItem> items;
    } cases[] = {
        {"a\\<b", {{Kind::kText, 0, 0, "a<b"}}},
        {"two\\\\one", {{Kind::kText, 0, 0, "two\\one"}}},
        // A backslash that ends the line stands for itself.
        {"end\\", {{Kind::kText, 0, 0, "end\\"}}},
        {"<@City>, <@State>",
         {{Kind::kField, 0, kCity, ""}, {Kind::kText, 0, 0, ", "}, {Kind::kField, 0, kState, ""}}},
        {"<+200><^5><*b><*i><*h><*p>",
         {{Kind::kIndent, 200, 0, ""}, {Kind::kVertical, 5, 0, ""}, {Kind::kBold, 0, 0, ""},
          {Kind::kItalic, 0, 0, ""}, {Kind::kHeading, 0, 0, ""}, {Kind::kPlain, 0, 0, ""}}},
        {"<+-7><+x>", {{Kind::kIndent, -7, 0, ""}, {Kind::kIndent, 0, 0, ""}}},
        {"<?Phone>:<?Address 1><?Whatever>",
         {{Kind::kText, 0, 0, "Work"}, {Kind::kText, 0, 0, ":"}, {Kind::kText, 0, 0, "Address 1"},
          {Kind::kText, 0, 0, "Whatever"}}},
        // <> ends the line; a directive without its > runs to the end.
        {"kept<>dropped<@Zip>", {{Kind::kText, 0, 0, "kept"}}},
        {"x<@Zip", {{Kind::kText, 0, 0, "x"}, {Kind::kField, 0, kZip, ""}}},
    };
    for (const auto& c : cases) {
        std::string bad;
        EXPECT_EQ(Parse(c.line, &bad), c.items) << c.line;
        EXPECT_EQ(bad, "") << c.line;
    }
}

// Field names must match in case, so "@city" is refused. A bad directive leaves no items at all:
// even the plain "a" before a lone "<" is dropped. That "<" yields an empty directive, unlike
// "x<@Zip", which has something to run to the end with.
TEST_F(NamesPrintTest, BadDirectivesAreNamed) {
    const struct {
        const char* line;
        const char* directive;
    } cases[] = {
        {"<@Fist Name>", "@Fist Name"}, {"<@city>", "@city"}, {"<*x>", "*x"},
        {"<*bold>", "*bold"},          {"<!>", "!"},          {"a<", ""},
    };
    for (const auto& c : cases) {
        // The starting value shows that Parse really wrote the empty directive of "a<".
        std::string bad = "unset";
        EXPECT_TRUE(Parse(c.line, &bad).empty()) << c.line;
        EXPECT_EQ(bad, c.directive) << c.line;
    }
}

TEST_F(NamesPrintTest, BadDirectiveShowsItsMessageOnceAndLeavesNoTemplate) {
    // Two lines are bad, yet one message is expected, naming the first. It quotes the directive
    // alone, so the percent signs behind it don't appear.
    const std::string path = Template("Bad.PBG",
                                      "[File]\nkind=Names Address Book Printing\ntype=Bad\n"
                                      "[Field]\nline1=<@First Name>\nline2=<@Fist Name>%s%d\n"
                                      "line3=<@Nope>\n");
    std::vector<std::string> shown;
    auto printout = NamesPrintout::ForLayout(NamesLayout::kAddressBook, store_.get(), module_);
    // The reporter keeps a reference to the list of messages, so the list is declared before the
    // printout and outlives it.
    printout->SetReporter([&](std::string_view m) { shown.emplace_back(m); });
    EXPECT_FALSE(printout->LoadTemplate(path));
    EXPECT_FALSE(printout->HasTemplate());
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0],
              "There is an error in the field \"@Fist Name\" in the selected print template.\r\n"
              "Please fix the template and try printing again.");
    // Nothing prints without a template.
    printout->Queue(Add({{kFirstName, "Ann"}}));
    vel::HostPrintJob job(printer_, "Book.NM");
    // A run that prints no page still counts as a success, so callers can't tell from the result
    // alone that nothing came out.
    EXPECT_TRUE(job.Run(*printout));
    EXPECT_EQ(job.Pages(), 0);
    EXPECT_FALSE(printout->LoadTemplate(root_.File("Missing.PBG")));
}

TEST_F(NamesPrintTest, GeometryReadsDefaultsAndMendsCounts) {
    // Every call overwrites the same file and returns the geometry by value, so results can be
    // compared after the next call.
    const auto read = [&](const std::string& keys) {
        const std::string path = Template("G.PBG", "[File]\n" + keys);
        return LabelGeometry::Read(*vel::OpenProfileFile(path));
    };
    EXPECT_EQ(read(""), LabelGeometry{});
    // Counts below one become 1 and a font size of 0 becomes 8. A count far too large is cut to
    // the limit below, so a grid read from a file stays bounded.
    const LabelGeometry mended = read("count_across=0\ncount_down=-3\nfont_size=0\n");
    EXPECT_EQ(mended.countAcross, 1);
    EXPECT_EQ(mended.countDown, 1);
    EXPECT_EQ(mended.fontSize, 8);
    EXPECT_EQ(read("count_across=2000000000\n").countAcross, LabelGeometry::kMostCount);
}

// Measures are in points, 72 to the inch. Columns start at 14 + 198n: 14, 212, 410 and 608. The
// third label's centre, near 504, is within 576 and the label stays, with its text cut at the
// edge; the fourth's, near 702, is not. Three columns in two rows make the six slots.
TEST_F(NamesPrintTest, ColumnsEndBeforeALabelWhoseCentreLiesOutside) {
    LabelGeometry g;
    g.sideMargin = 14;
    g.horizPitch = 198;
    g.labelWidth = 189;
    g.horizMargin = 6;
    g.countAcross = 4;
    g.countDown = 2;
    g.topMargin = 0;
    const vel::Rect printable = vel::MakeRect(0, 0, 576, 720);
    const std::vector<LabelGeometry::Slot> slots = g.Slots(printable, 72, 72, 100);
    ASSERT_EQ(slots.size(), 6u);  // three a row: the fourth moves to the next row
    // The text is inset by 6 points at the left and top but runs to the label's own right and
    // bottom edges: 14 + 6 = 20 and 14 + 189 = 203.
    EXPECT_EQ(slots[0].text, vel::MakeRect(20, 6, 203, 72));
    EXPECT_EQ(slots[1].text.left, 218);
    EXPECT_EQ(slots[2].text.left, 416);  // column left 410
    EXPECT_EQ(slots[2].text.right, 576);  // cut at the printable right
    EXPECT_EQ(slots[3].row, 1);
    EXPECT_EQ(slots[3].column, 0);
    // At 600 dpi the same places, scaled.
    EXPECT_EQ(g.Slots(vel::MakeRect(0, 0, 4800, 6000), 600, 600, 100)[2].text.left, 410 * 600 / 72 + 50);
    // The limit is the cards left.
    EXPECT_EQ(g.Slots(printable, 72, 72, 2).size(), 2u);
}

// At 600 dots an inch a width of 2000000000 points is far beyond a 32-bit integer, so the
// arithmetic must survive it. Pitches of zero stack the labels on one spot, and a height of -5
// puts a label's bottom above its top.
TEST_F(NamesPrintTest, GeometryBeyondAnyPageStillEndsAndDrawsNothingWrong) {
    LabelGeometry g;
    g.labelWidth = 2000000000;
    g.labelHeight = -5;  // inverted
    g.sideMargin = -2000000000;
    g.horizPitch = 0;
    g.vertPitch = 0;
    g.countAcross = LabelGeometry::kMostCount;
    g.countDown = LabelGeometry::kMostCount;
    const vel::Rect printable = vel::MakeRect(0, 0, 5100, 6600);
    const auto slots = g.Slots(printable, 600, 600, 1000);
    // The limit passed to Slots ends the grid, not the huge counts, and labels with no room for
    // text still take up slots.
    ASSERT_EQ(slots.size(), 1000u);
    for (const auto& slot : slots) {
        EXPECT_TRUE(slot.text.IsEmpty());
    }
}

TEST_F(NamesPrintTest, PreviewIsOneEighthClippedToTheFrame) {
    LabelGeometry g;
    g.sideMargin = 14;
    g.topMargin = 36;
    g.horizPitch = 198;
    g.vertPitch = 72;
    g.labelWidth = 189;
    g.labelHeight = 72;
    g.countAcross = 3;
    g.countDown = 10;
    const vel::Rect frame = vel::MakeRect(100, 50, 160, 100);  // 60 x 50
    const std::vector<vel::Rect> rects = g.PreviewRects(frame);
    ASSERT_FALSE(rects.empty());
    // The unscaled label is 20, 42, 203, 108: margins 14 and 36 plus the inset of 6, then the
    // label's far edges. An eighth in whole numbers, moved by the frame's corner, gives 102, 55,
    // 125, 63.
    EXPECT_EQ(rects[0], vel::MakeRect(100 + 20 / 8, 50 + 42 / 8, 100 + 203 / 8, 50 + 108 / 8));
    for (const vel::Rect& r : rects) {
        EXPECT_GE(r.left, frame.left);
        EXPECT_LE(r.right, frame.right);
        EXPECT_LE(r.bottom, frame.bottom);
    }
    // Rows whose centre lies below the frame are left out: 36/8 + 9 rows of 9 > 50.
    EXPECT_LT(rects.size(), 30u);
}

TEST_F(NamesPrintTest, TemplateListSortsFiltersAndHides) {
    const std::string user = root_.File("user/");
    const std::string shared = root_.File("shared/");
    std::filesystem::create_directories(user);
    std::filesystem::create_directories(shared);
    const std::string labels = "[File]\nkind=Names Label Printing\ntype=";
    // Four rules meet here. The user's A.PBG hides the shared file of the same name, the extension
    // counts in either case, another kind or a missing type leaves a file out, and so does another
    // extension.
    WriteFile(shared + "Z.PBG", labels + "Zeta\n");
    WriteFile(shared + "A.PBG", labels + "Installed A\n");
    WriteFile(user + "A.PBG", labels + "Mine A\n");
    WriteFile(user + "B.pbg", labels + "Beta\n");
    WriteFile(user + "C.PBG", "[File]\nkind=Names Envelope Printing\ntype=Envelope\n");
    WriteFile(user + "D.PBG", "[File]\nkind=Names Label Printing\n");  // no type
    WriteFile(user + "E.txt", labels + "Not a template\n");
    std::filesystem::create_directories(user + "Folder.PBG");  // unreadable: skipped
    // The user's folder comes first in the list, and with it the user's file wins over the shared
    // one.
    const auto entries = TemplateList::FindIn({user, shared}, module_, NamesLayout::kLabels);
    std::vector<std::string> types;
    for (const auto& e : entries) {
        types.push_back(e.type);
    }
    // The order follows the type and not the file name: "Beta" from B.pbg stands before "Mine A"
    // from A.PBG.
    EXPECT_EQ(types, (std::vector<std::string>{"Beta", "Mine A", "Zeta"}));
    EXPECT_EQ(entries[1].path, user + "A.PBG");
    EXPECT_TRUE(TemplateList::FindIn({user, shared}, module_, NamesLayout::kFax).empty());
    // A folder that doesn't exist gives an empty list and no error.
    EXPECT_TRUE(TemplateList::FindIn({root_.File("none/")}, module_, NamesLayout::kLabels).empty());
}

TEST_F(NamesPrintTest, FieldsLinesAndTrimming) {
    // The empty line5 ends the template, so line6 never prints, although it has text.
    const std::string path = Template(
        "T.PBG", "[File]\nkind=Names Address Book Printing\ntype=T\n[Field]\n"
                 "line1=<@City>, <@State> <@Zip>\nline2=<@Address 2>\nline3=Tel <@Phone>\n"
                 "line4=fixed\nline5=\nline6=after the end\n");
    auto printout = NamesPrintout::ForLayout(NamesLayout::kContacts, store_.get(), module_);
    ASSERT_TRUE(printout->LoadTemplate(path));
    printout->Queue(Add({{kFirstName, "Ann"}, {kState, "ST"}, {kZip, "12345"}}));
    printout->Queue(Add({{kFirstName, "Bob"}, {kCity, "Rome"}, {kAddress2, "Flat 2"}}));
    const auto pages = PrintPages(*printout);
    ASSERT_EQ(pages.size(), 2u);
    // The name on top comes from the layout, as the template has no name field. Without a city the
    // ", " behind it goes too, and with no phone "Tel " disappears. A line of plain text such as
    // "fixed" prints for each card.
    EXPECT_EQ(pages[0], (std::vector<std::string>{"Ann", "ST", " ", "12345", "fixed"}));
    // Bob has a city but no state, so the ", " after the city stays while the blank after the
    // empty state is dropped.
    EXPECT_EQ(pages[1], (std::vector<std::string>{"Bob", "Rome", ", ", "Flat 2", "fixed"}));
}

TEST_F(NamesPrintTest, ACardTallerThanAPageIsPrintedCutOnAPageOfItsOwn) {
    std::string lines;
    // Two hundred lines are more than the page holds, so the card can't fit even on an empty page.
    for (int i = 1; i <= 200; ++i) {
        lines += "line" + std::to_string(i) + "=<@First Name> " + std::to_string(i) + "\n";
    }
    const std::string path =
        Template("Tall.PBG", "[File]\nkind=Names Address Book Printing\ntype=Tall\n[Field]\n" + lines);
    // The second pass adds two more cards to the same book, yet the count stays at two pages: a
    // printout prints its queue and not the whole store.
    for (const NamesLayout layout : {NamesLayout::kAddressBook, NamesLayout::kContacts}) {
        auto printout = NamesPrintout::ForLayout(layout, store_.get(), module_);
        ASSERT_TRUE(printout->LoadTemplate(path));
        printout->Queue(Add({{kFirstName, "Tall"}}));
        printout->Queue(Add({{kFirstName, "Next"}}));
        vel::HostPrintJob job(printer_, "Book.NM");
        ASSERT_TRUE(job.Run(*printout)) << job.Failure();
        ASSERT_EQ(job.Pages(), 2);
        const auto& first = *printer_.Jobs().back()->pages[0];
        EXPECT_NE(first.FindText("Tall"), nullptr);
        EXPECT_EQ(first.FindText("200"), nullptr);  // cut at the page's bottom
        // The next card starts on a new page; the cut rest of the tall one isn't carried over.
        EXPECT_NE(printer_.Jobs().back()->pages[1]->FindText("Next"), nullptr);
    }
}

TEST_F(NamesPrintTest, AddressBookPagesRunUnderTheirLetters) {
    const std::string path = Template(
        "AB.PBG", "[File]\nkind=Names Address Book Printing\ntype=AB\n[Field]\nline1=<@First Name>\n");
    auto printout = NamesPrintout::ForLayout(NamesLayout::kAddressBook, store_.get(), module_);
    ASSERT_TRUE(printout->LoadTemplate(path));
    for (const char* name : {"Ann", "Bob", "Cy"}) {
        printout->Queue(Add({{kFirstName, name}}));
    }
    const auto pages = PrintPages(*printout);
    ASSERT_EQ(pages.size(), 1u);
    // The letters are drawn after the cards, so they come last in the texts. The only page reads
    // "A-Z" although its last card is Cy. A range whose ends are equal shrinks to one letter.
    EXPECT_EQ(pages[0], (std::vector<std::string>{"Ann", "Bob", "Cy", "A-Z"}));
    EXPECT_EQ(CardPrintout::LetterRange("M", "M"), "M");
}

TEST_F(NamesPrintTest, NameListShowsTheColumnsThatFitUnderAHeaderThatFits) {
    NamesPrintOptions options;
    // Widths are set for all columns, so that the page alone decides how many of them appear.
    for (size_t i = 0; i < ColumnSettings::kCount; ++i) {
        options.columns.At(i).width = 150;
    }
    options.columns.SetVisibleCount(5);  // 750 points: the fourth crosses a 576-point page
    auto printout = NamesPrintout::ForLayout(NamesLayout::kNameList, store_.get(), module_);
    printout->SetOptions(options);
    printout->Queue(Add({{kFirstName, "Ann"}, {kLastName, "Lee"}, {kTitleField, "Dr"},
                         {kCompany, "Acme"}}));
    const auto pages = PrintPages(*printout);
    ASSERT_EQ(pages.size(), 1u);
    // Three columns of 150 points end at 450, and a fourth would reach 600 on a page 576 wide. It
    // is left out whole, heading and value, so "Acme" is absent.
    EXPECT_EQ(pages[0], (std::vector<std::string>{"First Name", "Last Name", "Title", "Ann", "Lee",
                                                  "Dr", "Address Book Listing A"}));
    const auto& page = *printer_.Jobs().back()->pages[0];
    EXPECT_EQ(page.FindText("Address Book Listing")->font.size, 18);
}

TEST_F(NamesPrintTest, FaxForcesLetterAndLabelsPrintOnTheirSheet) {
    NamesPrintOptions options;
    options.paperSize = vel::HostPrintable::k3x6;
    options.faxMessage = std::string(2000, 'm');
    auto fax = NamesPrintout::ForLayout(NamesLayout::kFax, store_.get(), module_);
    fax->SetOptions(options);
    // The fax layout overrides the paper that was asked for, and SetOptions has already cut the
    // message to its limit.
    EXPECT_EQ(fax->Paper(), vel::HostPrintable::k85x11);
    EXPECT_EQ(fax->Options().faxMessage.size(), NamesPrintOptions::kMaxFaxMessage);

    const std::string path = Template(
        "A4.PBG", "[File]\nkind=Names Label Printing\ntype=A4\npage_width=595\npage_height=842\n"
                  "top_margin=0\nside_margin=0\n[Field]\nline1=<@First Name>\n");
    auto labels = NamesPrintout::ForLayout(NamesLayout::kLabels, store_.get(), module_);
    labels->SetOptions(options);
    ASSERT_TRUE(labels->LoadTemplate(path));
    labels->Queue(Add({{kFirstName, "Ann"}}));
    printer_.SetDpi(600);
    vel::HostPrintJob job(printer_, "Book.NM");
    ASSERT_TRUE(job.Run(*labels)) << job.Failure();
    // The labels got the same 3x6 option, but the sheet takes its size from the template's
    // page_width and page_height, in points.
    EXPECT_EQ(printer_.Jobs().back()->sheet.width, 595);
    EXPECT_EQ(printer_.Jobs().back()->sheet.height, 842);
    // The sheet's own edge, not the letter sheet's margin: 6 points in at 600 dpi.
    EXPECT_EQ(printer_.Jobs().back()->pages[0]->FindText("Ann")->at.x, 50);
    // The printer's paper is as it was afterwards.
    EXPECT_EQ(printer_.PageRect(), vel::InsetRect(vel::MakeRect(0, 0, 5100, 6600), 150, 150));
}

}  // namespace
}  // namespace names
