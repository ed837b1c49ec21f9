// Printing the to-do list as a user does it: File > Print in the To-Do window, the
// print dialog's choices and preview, and the PDF pages it prints (read back with
// poppler's pdftotext), beside velcore-todo print, which prints the same pages.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "RunProgram.h"
#include "VelcoreRun.h"

namespace vel::e2e {
namespace {

// Both tests seed a to-do file with sixty known items, print it to PDF and check the pages against
// counts that follow from the seed. The first drives the print dialog by script, then reads the
// preferences, a screenshot and the PDF; the second calls the command-line tool with four
// settings. PageText and Words turn a page into lines or placed words, which the Count overloads
// search. SeedSixty must run before printing, since the totals come from it.
#define EXPECT_SCRIPT_RAN(run) \
    EXPECT_EQ((run).status, 0) << "out:\n" << (run).out << "\nerr:\n" << (run).err

// The shell's command -v exits with 0 if it finds the program. Both tests ask before they create a
// home, so a machine without pdftotext skips them instead of failing.
bool HavePoppler() {
    return std::system("command -v pdftotext >/dev/null 2>&1") == 0;
}

// The pinned clock and zone keep dates the same on whatever day the test runs, and the offscreen
// platform lets Qt draw without a display. Calls share run.out and run.err, so callers use the
// text in the returned ProgramRun.
ProgramRun Run(const Home& home, std::vector<std::string> argv) {
    return vel::test::RunProgram(
        argv, {.environment = {"TZ=America/New_York", "VELCORE_NOW=2026-12-20T09:00:00",
                               "HOME=" + home.Path(), "XDG_CONFIG_HOME=" + home.Path() + "/config",
                               "XDG_RUNTIME_DIR=" + home.Path() + "/run", "QT_QPA_PLATFORM=offscreen",
                               "PATH=/usr/bin:/bin",
                               // velcore-todo print keeps the toolkit's fonts to its end.
                               "LSAN_OPTIONS=suppressions=" VEL_LSAN_SUPPRESSIONS ":print_suppressions=0"},
               .folder = home.Path(),
               .outPath = home.File("run.out"),
               .errPath = home.File("run.err")});
}

std::string ToDoFile(const Home& home) {
    return home.File("data/velcore/MyToDo.TD");
}

ProgramRun ToDo(const Home& home, std::vector<std::string> args) {
    // Both inserts go to the front, so the file is put in first to end up second: program, file,
    // then the arguments.
    args.insert(args.begin(), ToDoFile(home));
    args.insert(args.begin(), VELCORE_TODO);
    return Run(home, args);
}

// Sixty items of every priority and status, a due date on every third, a long text
// on every seventh; the completed ones archived.
void SeedSixty(const Home& home) {
    const char* const priorities[] = {"high", "medium", "low", "none"};
    const char* const statuses[] = {"none", "in-progress", "custom", "delegated", "completed"};
    // The remainders fix what later checks count: i % 5 is 4 for 4, 9, ... 59, which makes 12
    // completed items, and i % 7 is 0 for 8 long texts. Of those, 14 and 49 are completed too, so
    // both lists hold long items.
    for (int i = 1; i <= 60; ++i) {
        std::string text = "Task " + std::to_string(i) + ": call about the order";
        if (i % 7 == 0) {
            text = "Task " + std::to_string(i) +
                   ": write the long report for the quarterly meeting, with every figure checked "
                   "twice and the appendix reviewed by the whole team before Friday";
        }
        std::vector<std::string> args = {"add", text, "--priority", priorities[i % 4], "--status",
                                         statuses[i % 5]};
        // For multiples of 3, i % 18 is at most 15, so the day stays between 10 and 25: 15 gives
        // 2027-01-25, 18 gives 2027-01-10.
        if (i % 3 == 0) {
            args.insert(args.end(), {"--due", "2027-01-" + std::to_string(10 + i % 18)});
        }
        ASSERT_EQ(ToDo(home, args).status, 0) << i;
    }
    // Archiving the 12 completed items leaves 48 in the To-Do list. ASSERT returns from the
    // function it stands in, so this helper has to return void.
    ASSERT_EQ(ToDo(home, {"archive-now"}).out, "12\n");
}

int PageCount(const Home& home, const std::string& pdf) {
    const std::string text = Run(home, {"/usr/bin/pdftotext", pdf, "-"}).out;
    // pdftotext ends a page's text with a form feed, so three pages give three.
    return int(std::count(text.begin(), text.end(), '\f'));
}

std::string PageText(const Home& home, const std::string& pdf, int page) {
    return Run(home, {"/usr/bin/pdftotext", "-layout", "-f", std::to_string(page), "-l",
                      std::to_string(page), pdf, "-"})
        .out;
}

// The words of a page with their left edge and top, in points.
struct Word {
    std::string text;
    double x = 0, y = 0;
};
std::vector<Word> Words(const Home& home, const std::string& pdf, int page) {
    const std::string html = Run(home, {"/usr/bin/pdftotext", "-bbox", "-f", std::to_string(page),
                                        "-l", std::to_string(page), pdf, "-"})
                                 .out;
    std::vector<Word> words;
    // The re delimiter is needed because the pattern contains )", which would end a plain raw
    // string.
    const std::regex word(
        R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="[0-9.]+" yMax="[0-9.]+">([^<]*)</word>)re");
    for (auto it = std::sregex_iterator(html.begin(), html.end(), word); it != std::sregex_iterator(); ++it) {
        words.push_back({(*it)[3], std::stod((*it)[1]), std::stod((*it)[2])});
    }
    return words;
}
int Count(const std::vector<Word>& words, const std::string& text) {
    return int(std::count_if(words.begin(), words.end(), [&](const Word& w) { return w.text == text; }));
}
int Count(const std::string& text, const std::string& part) {
    int count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

TEST(ToDoPrintE2eTest, FilePrintInTheToDoWindowPrintsTheChoicesAndKeepsThem) {
    if (!HavePoppler()) {
        GTEST_SKIP() << "poppler-utils (pdftotext) is not installed";
    }
    Home home;
    ASSERT_EQ(home.RunScript("first.vel", "quit\n").status, 0);
    SeedSixty(home);
    const std::string pdf = home.File("card.pdf");
    const std::string shot = home.File("dialog.png");
    // Answers are given before the press that asks for them. Control 7 is disabled for 8.5 x 11,
    // enabled for 5 x 8, and disabled again after Landscape. The second print dialog must open
    // with the values the first one printed with.
    const ProgramRun run = home.RunScript("print.vel", R"(launch TASKLIST 1
menu File "Print..."
expect control 5 "8.5 x 11"
expect control 7 0
expect control 7 disabled
expect control 8 0
set 5 "5 x 8"
expect control 7 enabled
answer press Landscape
press 3
expect control 7 disabled
answer press Portrait
press 3
set 5 "3 x 6"
set 7 1
set 8 1
screenshot dialog )" + shot + R"(
answer path )" + pdf + R"(
press 1
menu To-Do "Show Archive List"
menu File "Print..."
expect control 5 "3 x 6"
expect control 7 1
expect control 8 1
cancel
)");
    EXPECT_SCRIPT_RAN(run);
    EXPECT_NE(run.out.find("layout: To-Do Printing: MyToDo.TD"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("print: MyToDo.TD"), std::string::npos) << run.out;

    std::ifstream prefs(home.PreferenceFile());
    std::stringstream saved;
    saved << prefs.rdbuf();
    for (const char* line : {"Print Page Size=0", "Print Guides=1", "Print Archived=1"}) {
        EXPECT_NE(saved.str().find(line), std::string::npos) << line << "\n" << saved.str();
    }

    // The preview: the frame grey around the white sheet, the card's black title band
    // on it.
    const QImage dialog(QString::fromStdString(shot));
    ASSERT_FALSE(dialog.isNull());
    EXPECT_EQ(dialog.pixelColor(216, 80), QColor(128, 128, 128));
    EXPECT_EQ(dialog.pixelColor(289, 25), QColor(255, 255, 255));
    // The patch is 40 by 30, or 1200 pixels; more than 20 dark ones are enough, so the exact shape
    // of the lettering or band does not matter.
    int black = 0;
    for (int y = 30; y < 60; ++y) {
        for (int x = 270; x < 310; ++x) {
            black += dialog.pixelColor(x, y).lightness() < 60 ? 1 : 0;
        }
    }
    EXPECT_GT(black, 20);

    // Every item of both lists, once, on "3 x 6" cards.
    const int pages = PageCount(home, pdf);
    ASSERT_GE(pages, 3);
    std::string all;
    for (int page = 1; page <= pages; ++page) {
        all += PageText(home, pdf, page);
    }
    // The colon ends the number, so "Task 1:" is not found in "Task 10:".
    for (int i = 1; i <= 60; ++i) {
        EXPECT_EQ(Count(all, "Task " + std::to_string(i) + ":"), 1) << i;
    }
}

TEST(ToDoPrintE2eTest, PagesRepeatTheLegendAndKeepEachItemWhole) {
    if (!HavePoppler()) {
        GTEST_SKIP() << "poppler-utils (pdftotext) is not installed";
    }
    Home home;
    ASSERT_EQ(home.RunScript("first.vel", "quit\n").status, 0);
    SeedSixty(home);
    struct Case {
        const char* size;
        bool archived;
        bool shortNames;
    };
    // Size 0 is expected to shorten the legend, with "Med." for "Medium" and no "Delegated"; size
    // 3 spells the names out.
    for (const Case& c : {Case{"3", false, false}, Case{"3", true, false}, Case{"0", false, true},
                          Case{"0", true, true}}) {
        SCOPED_TRACE(std::string("size ") + c.size + (c.archived ? " with archived items" : ""));
        const std::string pdf = home.File(std::string("list-") + c.size + (c.archived ? "a" : "") + ".pdf");
        std::vector<std::string> args = {"print", "--size", c.size, "--output", pdf};
        if (c.archived) {
            args.push_back("--archived");
        }
        ASSERT_EQ(ToDo(home, args).status, 0);
        const int pages = PageCount(home, pdf);
        ASSERT_GE(pages, 1);
        int archivedHeadings = 0;
        int printed = 0;
        for (int page = 1; page <= pages; ++page) {
            SCOPED_TRACE(page);
            const std::vector<Word> words = Words(home, pdf, page);
            // The title and the legend head every page, above the items.
            EXPECT_EQ(Count(words, "To-Do:"), 1);
            EXPECT_EQ(Count(words, "High"), 1);
            EXPECT_EQ(Count(words, "Custom"), 1);
            EXPECT_EQ(Count(words, "Med."), c.shortNames ? 1 : 0);
            EXPECT_EQ(Count(words, "Medium"), c.shortNames ? 0 : 1);
            EXPECT_EQ(Count(words, "Delegated"), c.shortNames ? 0 : 1);
            const auto high = std::find_if(words.begin(), words.end(), [](const Word& w) { return w.text == "High"; });
            const auto task = std::find_if(words.begin(), words.end(), [](const Word& w) { return w.text == "Task"; });
            // Both iterators must be valid before they are read, which also demands an item on the
            // page. y grows downwards, so the smaller value stands higher.
            ASSERT_TRUE(high != words.end() && task != words.end());
            EXPECT_LT(high->y, task->y);
            // A long item's lines all stand on the page where it begins.
            const std::string text = PageText(home, pdf, page);
            // A long text starts with the first phrase and ends with the second. An item split
            // over two pages would count 1 and 0 on one, 0 and 1 on the next.
            EXPECT_EQ(Count(text, "write the long"), Count(text, "Friday"));
            EXPECT_LE(Count(text, "Archived:"), 1);
            archivedHeadings += Count(text, "Archived:");
            printed += Count(words, "Task");
        }
        // The word Task stands once in an item, so the sum is the number of items: 60, or 60 - 12
        // = 48 without the archive.
        EXPECT_EQ(printed, c.archived ? 60 : 48);
        EXPECT_EQ(archivedHeadings > 0, c.archived);
    }
}

}  // namespace
}  // namespace vel::e2e
