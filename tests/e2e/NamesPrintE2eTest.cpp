// Address-book printouts as a user gets them from velcore-names print: the PDF read
// back with poppler's pdftotext -bbox, every word where its label or envelope says.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "RunProgram.h"
#include "TempDir.h"

namespace {

using vel::test::ProgramRun;

// SetUp asks this before each test, since every page check here reads the PDF through pdftotext.
bool HavePoppler() {
    return std::system("command -v pdftotext >/dev/null 2>&1") == 0;
}

// The text of a word as pdftotext -bbox escapes it for its XHTML.
std::string Unescaped(std::string text) {
    // The order matters: &amp; must come last. A word printed as &lt; arrives as &amp;lt; and
    // becomes &lt; again. Were &amp; replaced first, the result would be taken for an entity and
    // end as a bare <.
    for (const auto& [entity, plain] : {std::pair<std::string, std::string>{"&lt;", "<"},
                                        {"&gt;", ">"}, {"&quot;", "\""}, {"&amp;", "&"}}) {
        // The search goes on one place further, behind the single character just put in, so a
        // replaced & is not read a second time.
        for (size_t at = text.find(entity); at != std::string::npos; at = text.find(entity, at + 1)) {
            text.replace(at, entity.size(), plain);
        }
    }
    return text;
}

// The box is in points from the top left corner of the page, so top is smaller than bottom and a
// lower line has a larger top.
struct Word {
    std::string text;
    double left = 0, top = 0, right = 0, bottom = 0;
};
// The words stay in the order in which pdftotext lists them.
struct Page {
    double width = 0, height = 0;
    std::vector<Word> words;
};

// Each test gets a new fixture and so a home of its own: cards, templates and settings do not pass
// from one test to another. Run starts the programs, Names and Print build the command lines for
// it, and Pages and Find turn the PDF into words with places.
class NamesPrintE2eTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip in SetUp keeps the test body from running at all.
        if (!HavePoppler()) {
            GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
        }
        // Both folders are made here because the tests write templates and velcore.ini with
        // ofstream, which creates files but no folders.
        std::filesystem::create_directories(UserTemplates());
        std::filesystem::create_directories(home_.File(".config/velcore"));
    }

    ProgramRun Run(std::vector<std::string> argv) {
        vel::test::RunOptions options;
        // Every run of a test writes to the same two files, so runs must follow one another and
        // not overlap.
        options.outPath = home_.File("run.out");
        options.errPath = home_.File("run.err");
        // HOME leads the program to this test's settings and templates, and offscreen lets Qt work
        // without a display. VELCORE_NOW fixes the clock: the fax cover test expects its date,
        // 12/20/2026.
        options.environment = {"HOME=" + home_.Path(), "QT_QPA_PLATFORM=offscreen",
                               "PATH=/usr/bin:/bin", "XDG_RUNTIME_DIR=" + home_.Path(),
                               "VELCORE_NOW=2026-12-20T09:00:00",
                               "LSAN_OPTIONS=suppressions=" VEL_LSAN_SUPPRESSIONS ":print_suppressions=0"};
        return vel::test::RunProgram(argv, options);
    }
    ProgramRun Names(std::vector<std::string> args) {
        args.insert(args.begin(), VELCORE_NAMES);
        return Run(args);
    }
    void AddCard(std::vector<std::string> fields) {
        fields.insert(fields.begin(), {Book(), "add"});
        // ASSERT returns from AddCard only. The calling test goes on after a card that failed,
        // though it is marked as failed.
        ASSERT_EQ(Names(fields).status, 0);
    }
    ProgramRun Print(const std::string& layout, const std::string& name, const std::string& pdf,
                     std::vector<std::string> more = {}) {
        std::vector<std::string> args = {Book(), "print", "--layout", layout, "--output", pdf};
        // An empty name leaves out --template altogether, which the fax layout needs, as it
        // refuses a template.
        if (!name.empty()) {
            args.insert(args.end(), {"--template", name});
        }
        args.insert(args.end(), more.begin(), more.end());
        return Names(args);
    }
    std::vector<Page> Pages(const std::string& pdf) {
        // The text is kept in a named variable because the regex matches below point into it.
        const std::string html = Run({"/usr/bin/pdftotext", "-bbox", pdf, "-"}).out;
        std::vector<Page> pages;
        // One pattern finds both tags. Groups 1 and 2 are filled for a page, groups 3 to 7 for a
        // word, so whether group 1 matched tells them apart. Scanning in document order is what
        // puts each word on the page opened last.
        const std::regex tag(
            R"re(<page width="([0-9.]+)" height="([0-9.]+)">|<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)re");
        for (auto it = std::sregex_iterator(html.begin(), html.end(), tag); it != std::sregex_iterator(); ++it) {
            const std::smatch& m = *it;
            if (m[1].matched) {
                // A page starts with no words; the matches that follow fill it. The else branch
                // checks for an open page because back() on an empty vector is undefined.
                pages.push_back({std::stod(m[1]), std::stod(m[2]), {}});
            } else if (!pages.empty()) {
                pages.back().words.push_back(
                    {Unescaped(m[7]), std::stod(m[3]), std::stod(m[4]), std::stod(m[5]), std::stod(m[6])});
            }
        }
        return pages;
    }
    // Returns the first word that equals the text exactly, or null. The text must be a single word
    // as pdftotext splits them, with its punctuation: "Rome," and not "Rome". The pointer leads
    // into the page, so the page must outlive it.
    static const Word* Find(const Page& page, const std::string& text) {
        for (const Word& word : page.words) {
            if (word.text == text) {
                return &word;
            }
        }
        return nullptr;
    }
    std::string Book() const { return home_.File("Book.NM"); }
    std::string UserTemplates() const { return home_.File(".local/share/velcore/names/templates/"); }
    std::string File(const std::string& name) const { return home_.File(name); }

    vel::test::TempDir home_;
};

// Must equal the name of an installed template to the letter, as Print passes it to --template.
constexpr const char* kLetter3x10 = "Labels US Letter 3 x 10 (1 x 2 5/8 in)";

TEST_F(NamesPrintE2eTest, ThirtyFiveCardsOnThreeByTenLabelsFillTwoSheets) {
    for (int i = 0; i < 35; ++i) {
        char name[8];
        // Two digits keep the names in the same order sorted as added, and make each one a word of
        // its own.
        std::snprintf(name, sizeof name, "N%02d", i);
        AddCard({std::string("First Name=") + name, "Address=" + std::to_string(i) + " Elm St",
                 "City=Springfield", "State=IL", "Zip=62701"});
    }
    const ProgramRun run = Print("labels", kLetter3x10, File("labels.pdf"));
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<Page> pages = Pages(File("labels.pdf"));
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].width, 612);
    EXPECT_EQ(pages[0].height, 792);
    for (int i = 0; i < 35; ++i) {
        // Thirty labels fill a sheet. Card 34 gives page 34 / 30 = 1 and slot 4, which is column
        // 1, row 1, so its label starts at left 14 + 198 = 212 and top 36 + 72 = 108.
        const Page& page = pages[size_t(i / 30)];
        const int slot = i % 30;
        char name[8];
        std::snprintf(name, sizeof name, "N%02d", i);
        const Word* word = Find(page, name);
        ASSERT_NE(word, nullptr) << name;
        // The label's rectangle on the sheet: 14 + 198 c, 36 + 72 r, 189 x 72 points.
        const double left = 14 + 198 * (slot % 3), top = 36 + 72 * (slot / 3);
        EXPECT_NEAR(word->left, left + 6, 0.5) << name;  // the glyph's own bearing aside
        EXPECT_LE(word->right, left + 189) << name;
        EXPECT_GE(word->top, top + 6) << name;
        EXPECT_LE(word->bottom, top + 72) << name;
    }
    // N29 is the last label of the first sheet, so the second must not repeat it.
    EXPECT_EQ(Find(pages[1], "N29"), nullptr);
}

TEST_F(NamesPrintE2eTest, EmptyFieldsDropTheirPunctuationAndTheirLines) {
    AddCard({"First Name=Ann", "State=ST", "Zip=12345"});
    AddCard({"First Name=Bob", "Address=1 Road", "Address 2=Flat 9", "City=Rome", "State=RM",
             "Zip=00100"});
    ASSERT_EQ(Print("labels", kLetter3x10, File("l.pdf")).status, 0);
    // The page is copied out of the temporary vector, so the pointers from Find below stay valid.
    // at(0) throws if nothing was printed.
    const Page page = Pages(File("l.pdf")).at(0);
    // Plain text output keeps the words of a line together, which the word boxes do not. That is
    // needed to see that no comma is left before ST where the city is empty.
    const std::string html = Run({"/usr/bin/pdftotext", File("l.pdf"), "-"}).out;
    EXPECT_NE(html.find("ST 12345"), std::string::npos) << html;
    EXPECT_EQ(html.find(", ST"), std::string::npos) << html;
    // Ann's state line follows her name; Bob's city comes two lines after his.
    const double line = Find(page, "Rome,")->top - Find(page, "Flat")->top;
    EXPECT_NEAR(Find(page, "ST")->top - Find(page, "Ann")->top, line, 1.0);
    // Bob's label has no empty line: 1 Road, Flat 9 and Rome follow his name, so his city lies
    // three lines down.
    EXPECT_NEAR(Find(page, "Rome,")->top - Find(page, "Bob")->top, 3 * line, 1.5);
}

TEST_F(NamesPrintE2eTest, TemplatesOfTheUserPrintEscapesAndRefuseBadFields) {
    AddCard({"First Name=Ann"});
    const std::string head = "[File]\nkind=Names Label Printing\ntype=";
    // The file holds a\<b, since C++ takes one of the two backslashes. The escape keeps < from
    // opening a field, and the page must show a<b.
    std::ofstream(UserTemplates() + "Escape.PBG") << head << "Escape\n[Field]\nline1=a\\<b <@First Name>\n";
    std::ofstream(UserTemplates() + "Typo.PBG") << head << "Typo\n[Field]\nline1=<@Fist Name>\n";
    const ProgramRun list = Names({"--list-templates"});
    EXPECT_NE(list.out.find("Escape\tlabels\n"), std::string::npos) << list.out;
    EXPECT_NE(list.out.find(std::string(kLetter3x10) + "\tlabels\n"), std::string::npos);

    ASSERT_EQ(Print("labels", "Escape", File("e.pdf")).status, 0);
    EXPECT_NE(Find(Pages(File("e.pdf")).at(0), "a<b"), nullptr);

    const ProgramRun typo = Print("labels", "Typo", File("typo.pdf"));
    EXPECT_EQ(typo.status, 2);
    EXPECT_NE(typo.err.find("There is an error in the field \"@Fist Name\" in the selected print "
                            "template."),
              std::string::npos)
        << typo.err;
    // The refusal must come before anything is written, so no half-made PDF stays behind.
    EXPECT_FALSE(std::filesystem::exists(File("typo.pdf")));
}

TEST_F(NamesPrintE2eTest, EnvelopeCarriesTheReturnAddressAndCentresTheAddressee) {
    std::ofstream(File(".config/velcore/velcore.ini"))
        << "[About Me]\nName=Pat Sender\nCompany=Velcore Ltd\nAddress=1 Return Road\n"
           "City=Oxford\nState=OX\nZip=OX1\n";
    AddCard({"First Name=Ann", "Last Name=Lee", "Address=2 Main St", "City=Springfield",
             "State=IL", "Zip=62701"});
    ASSERT_EQ(Print("envelope", "Envelope US #10 (4 1/8 x 9 1/2 in)", File("env.pdf")).status, 0);
    const std::vector<Page> pages = Pages(File("env.pdf"));
    ASSERT_EQ(pages.size(), 1u);
    // At 72 points an inch, 9 1/2 inches are 684 points and 4 1/8 are 297.
    EXPECT_EQ(pages[0].width, 684);  // one sheet of the envelope's size
    EXPECT_EQ(pages[0].height, 297);
    const Word* sender = Find(pages[0], "Pat");
    ASSERT_NE(sender, nullptr);
    EXPECT_NEAR(sender->left, 36, 1.5);
    EXPECT_NEAR(sender->top, 36, 3);
    // One word from each of four further lines of the return address, so a dropped line is
    // noticed.
    for (const char* word : {"Velcore", "Return", "Oxford", "OX1"}) {
        EXPECT_NE(Find(pages[0], word), nullptr) << word;
    }
    // The addressee's 3 x 1 inch block in the middle of the text rectangle (36..666 x
    // 36..279): left 36 + (630 - 216) / 2, top 36 + (243 - 72) / 2.
    const Word* addressee = Find(pages[0], "Ann");
    ASSERT_NE(addressee, nullptr);
    EXPECT_NEAR(addressee->left, 243, 1.5);
    EXPECT_NEAR(addressee->top, 121, 3);
}

TEST_F(NamesPrintE2eTest, FaxCoverIsLetterWhateverTheSize) {
    // A page size is stored in the settings to show that the fax cover does not follow it: the
    // page is still 612 x 792 points, 8.5 x 11 inches.
    std::ofstream(File(".config/velcore/velcore.ini")) << "[Names]\nPrint Page Size=0\n";
    AddCard({"First Name=Ann", "Fax=555-0199"});
    const ProgramRun run = Print("fax", "", File("fax.pdf"));
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<Page> pages = Pages(File("fax.pdf"));
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].width, 612);
    EXPECT_EQ(pages[0].height, 792);
    EXPECT_NE(Find(pages[0], "555-0199"), nullptr);
    EXPECT_NE(Find(pages[0], "12/20/2026"), nullptr);
}

TEST_F(NamesPrintE2eTest, BadArgumentsAndEmptySelections) {
    AddCard({"First Name=Ann"});
    // Each row brings its own --layout and --output, so the loop below calls Names and not Print,
    // which would add them. A command line that is wrong in itself ends with 1; one that is well
    // formed but finds nothing to print ends with 2. Ann is in the book, so the last two rows fail
    // for their selection and not for an empty book.
    const struct {
        std::vector<std::string> more;
        int status;
        const char* error;
    } cases[] = {
        {{"--layout", "poster", "--output", File("x.pdf")}, 1, "--layout is"},
        {{"--layout", "labels", "--output", File("x.pdf")}, 1, "needs --template"},
        {{"--layout", "fax", "--template", "X", "--output", File("x.pdf")}, 1, "takes no template"},
        {{"--layout", "labels", "--template", "Nope", "--output", File("x.pdf")}, 1, "no labels template"},
        {{"--layout", "namelist"}, 1, "needs --layout and --output"},
        {{"--layout", "namelist", "--checked", "--output", File("x.pdf")}, 2, "no checked names"},
        {{"--layout", "namelist", "--find", "zzz", "--output", File("x.pdf")}, 2, "no items found"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {Book(), "print"};
        args.insert(args.end(), c.more.begin(), c.more.end());
        const ProgramRun run = Names(args);
        EXPECT_EQ(run.status, c.status) << c.error;
        EXPECT_NE(run.err.find(c.error), std::string::npos) << run.err;
    }
    // A book that does not exist counts with the second kind: the arguments are in order, so the
    // status is 2 and not 1.
    EXPECT_EQ(Names({File("Missing.NM"), "print", "--layout", "namelist", "--output", File("x.pdf")})
                  .status,
              2);
}

}  // namespace
