// Printing a calendar as a user does it: File > Print in a calendar window, the print
// dialog's checks and its range picker, and the PDF pages it prints (read back with
// poppler's pdftotext and pdftoppm), beside velcore-cal print, which must print the
// same pages.
//
// The dialog (379 x 284): the picker's grid lies from (10, 34) to (170, 156), seven
// columns of about 23 pixels; December 2026 has five weeks, so its six rows (the
// weekday letters first) are about 20 pixels high.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <algorithm>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "CalendarRuns.h"
#include "RunProgram.h"
#include "VelcoreRun.h"

namespace vel::e2e {
namespace {

bool HavePoppler() {
    return std::system("command -v pdftotext >/dev/null 2>&1 && command -v pdftoppm >/dev/null 2>&1") == 0;
}

ProgramRun Tool(const Home& home, std::vector<std::string> argv) {
    vel::test::RunOptions options;
    options.outPath = home.File("tool.out");
    options.errPath = home.File("tool.err");
    options.environment = {"HOME=" + home.Path(), "TZ=America/New_York",
                           "VELCORE_NOW=2026-12-20T09:00:00", "QT_QPA_PLATFORM=offscreen",
                           "PATH=/usr/bin:/bin", "XDG_RUNTIME_DIR=" + home.Path() + "/run",
                           // velcore-cal print keeps the toolkit's fonts to its end.
                           "LSAN_OPTIONS=suppressions=" VEL_LSAN_SUPPRESSIONS ":print_suppressions=0"};
    return vel::test::RunProgram(argv, options);
}

ProgramRun Cal(const Home& home, std::vector<std::string> args) {
    args.insert(args.begin(), CalendarFile(home));
    args.insert(args.begin(), VELCORE_CAL);
    return Tool(home, args);
}

// The text of a PDF's pages (all, or one), laid out as they print.
std::string PdfText(const Home& home, const std::string& pdf, int page = 0) {
    std::vector<std::string> argv = {"/usr/bin/pdftotext", "-layout"};
    if (page > 0) {
        argv.insert(argv.end(), {"-f", std::to_string(page), "-l", std::to_string(page)});
    }
    argv.insert(argv.end(), {pdf, "-"});
    return Tool(home, argv).out;
}

int PageCount(const Home& home, const std::string& pdf) {
    const std::string text = Tool(home, {"/usr/bin/pdftotext", pdf, "-"}).out;
    return int(std::count(text.begin(), text.end(), '\f'));
}

// A word of a page and its box, in points from the page's top-left.
struct Word {
    std::string text;
    double x = 0, y = 0, height = 0;
};
std::vector<Word> Words(const Home& home, const std::string& pdf, int page) {
    const std::string html = Tool(home, {"/usr/bin/pdftotext", "-bbox", "-f", std::to_string(page),
                                         "-l", std::to_string(page), pdf, "-"})
                                 .out;
    std::vector<Word> words;
    const std::regex word(
        R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="[0-9.]+" yMax="([0-9.]+)">([^<]*)</word>)re");
    for (auto it = std::sregex_iterator(html.begin(), html.end(), word); it != std::sregex_iterator(); ++it) {
        const double y = std::stod((*it)[2]);
        words.push_back({(*it)[4], std::stod((*it)[1]), y, std::stod((*it)[3]) - y});
    }
    return words;
}
const Word* Find(const std::vector<Word>& words, const std::string& text, int nth = 0) {
    for (const Word& word : words) {
        if (word.text == text && nth-- == 0) {
            return &word;
        }
    }
    return nullptr;
}

// A page rasterised at 72 dpi: a pixel a point.
QImage PagePicture(const Home& home, const std::string& pdf, int page) {
    const std::string prefix = home.File("page");
    Tool(home, {"/usr/bin/pdftoppm", "-r", "72", "-png", "-singlefile", "-f", std::to_string(page),
                "-l", std::to_string(page), pdf, prefix});
    return QImage(QString::fromStdString(prefix + ".png"));
}

// A home with a calendar: a busy Sunday, a private event in the week, a banner.
Home& SeededHome(Home& home) {
    EXPECT_RAN(home.RunScript("first.txt", "launch Calendar 1\nquit\n"));
    EXPECT_RAN(Cal(home, {"add", "Dentist", "2026-12-20", "9:30", "10:30"}));
    EXPECT_RAN(Cal(home, {"add", "Secret plan", "2026-12-16", "--private"}));
    for (int i = 1; i <= 30; ++i) {
        EXPECT_RAN(Cal(home, {"add", "Errand number " + std::to_string(i) +
                                         " with a note long enough to wrap on a small card",
                              "2026-12-20", std::to_string(10 + i / 4) + ":" + (i % 2 ? "15" : "45")}));
    }
    return home;
}

TEST(PrintE2eTest, TheDialogProposesChecksAndKeepsItsChoices) {
    if (!HavePoppler()) {
        GTEST_SKIP() << "poppler-utils (pdftotext, pdftoppm) is not installed";
    }
    Home home;
    SeededHome(home);
    const std::string pdf = home.File("day.pdf");
    const ProgramRun run = home.RunScript("dialog.txt", R"(launch Calendar 1
menu File "Print..."
expect control 5 "Month View"
expect control 7 "8.5 x 11"
expect control 7.1 disabled
expect control 7.3 disabled
expect control 16 0
expect control 16 disabled
echo step-early
set 12 "12/31/1904"
press 1
echo step-late
set 12 "12/1/2026"
set 14 "1/1/2039"
press 1
echo step-garbage
set 12 "garbage"
press 1
echo step-crossed
set 12 "12/31/2026"
set 14 "11/1/2026"
press 1
echo step-portrait
set 12 "12/1/2026"
set 14 "12/31/2026"
press 1
echo step-landscape
set 5 "Day View"
expect control 7.1 enabled
answer press Landscape
press 3
set 12 "12/20/2026"
set 14 "12/20/2026"
press 1
echo step-print
answer press Portrait
press 3
set 7 "3 x 6"
set 16 1
answer path )" + pdf + R"(
press 1
echo step-after
)");
    EXPECT_RAN(run);
    EXPECT_NE(Between(run.out, "step-early", "step-late").find("Cannot select dates before January, 1905."), std::string::npos);
    EXPECT_NE(Between(run.out, "step-late", "step-garbage").find("Cannot select dates after December 31, 2038."), std::string::npos);
    EXPECT_NE(Between(run.out, "step-garbage", "step-crossed").find("The 'From' field contains an invalid date."), std::string::npos);
    EXPECT_NE(Between(run.out, "step-crossed", "step-portrait").find("occurs after the date in the 'To' field."), std::string::npos);
    EXPECT_NE(Between(run.out, "step-portrait", "step-landscape").find("The month format must be printed in landscape"), std::string::npos);
    EXPECT_NE(Between(run.out, "step-landscape", "step-print").find("day format must be printed in portrait"), std::string::npos);
    EXPECT_NE(Between(run.out, "step-print", "step-after").find("print: MyCal.CL"), std::string::npos);

    std::ifstream prefs(home.PreferenceFile());
    std::stringstream saved;
    saved << prefs.rdbuf();
    EXPECT_NE(saved.str().find("Print Page Size=0"), std::string::npos) << saved.str();
    EXPECT_NE(saved.str().find("Print Guides=1"), std::string::npos) << saved.str();

    // The day page of Sunday 20 December 2026 on "3 x 6": the big 20, the weekday, the
    // month, and the mini month with the 20th in white on black.
    const std::string first = PdfText(home, pdf, 1);
    EXPECT_NE(first.find("20"), std::string::npos);
    EXPECT_NE(first.find("Sunday"), std::string::npos);
    EXPECT_NE(first.find("Dec"), std::string::npos);
    EXPECT_NE(first.find("9:30am"), std::string::npos);
    EXPECT_NE(first.find("Dentist"), std::string::npos);
    const std::vector<Word> words = Words(home, pdf, 1);
    const Word* big = Find(words, "20");
    ASSERT_NE(big, nullptr);
    EXPECT_GT(big->height, 30);
    const QImage page = PagePicture(home, pdf, 1);
    // The card lies in the middle of the letter sheet, 216 x 432 points.
    const int left = (612 - 216) / 2;
    const int top = (792 - 432) / 2;
    // The 20th: the first cell of the fifth row of the mini month (68 points wide, at
    // 6 points from the header's right and top; its title band 32/3 high).
    const QRect twentieth(left + 216 - 74 + 1, top + 6 + 11 + 4 * 9 + 2, 7, 5);
    EXPECT_GT(PixelsOf(page, Qt::black, twentieth), 12);
    const QRect nineteenth(left + 216 - 74 + 6 * 9 + 3, top + 6 + 11 + 3 * 9 + 2, 4, 4);
    EXPECT_LT(PixelsOf(page, Qt::black, nineteenth), 8);
    // The guides: beyond the card's top-left corner, on its edges' lines.
    EXPECT_LT(page.pixelColor(left - 12, top).lightness(), 128);
    EXPECT_GT(page.pixelColor(left - 12, top + 8).lightness(), 200);
    // Thirty errands do not fit one card: the day goes on, under the same header.
    ASSERT_GE(PageCount(home, pdf), 2);
    const std::string second = PdfText(home, pdf, 2);
    EXPECT_NE(second.find("Sunday"), std::string::npos);
    EXPECT_NE(second.find("Errand number 30"), std::string::npos);
    EXPECT_EQ(first.find("Errand number 30"), std::string::npos);
}

TEST(PrintE2eTest, TheWeekPickerTakesWholeWeeksFromMondayToSunday) {
    Home home;
    const ProgramRun run = home.RunScript("week.txt", R"(launch Calendar 2
menu File "Print..."
expect control 5 "Week View"
expect control 12 "12/14/2026"
expect control 14 "12/20/2026"
click dialog 90 126
expect control 12 "12/21/2026"
expect control 14 "12/27/2026"
click dialog 16 106
expect control 12 "12/7/2026"
expect control 14 "12/13/2026"
click dialog 90 106
expect control 12 "12/14/2026"
expect control 14 "12/20/2026"
cancel
)");
    EXPECT_RAN(run);
}

TEST(PrintE2eTest, PagesOfEveryFormatAndSizeAsTheyPrint) {
    if (!HavePoppler()) {
        GTEST_SKIP() << "poppler-utils (pdftotext, pdftoppm) is not installed";
    }
    Home home;
    SeededHome(home);
    // A week: Monday to Wednesday down the left, Thursday and Friday on the right,
    // Saturday above Sunday below them; the private event masked.
    const std::string week = home.File("week.pdf");
    EXPECT_RAN(Cal(home, {"print", "--format", "week", "--size", "3", "--from", "2026-12-16", "--to",
                          "2026-12-16", "--output", week}));
    EXPECT_EQ(PageCount(home, week), 1);
    const std::vector<Word> words = Words(home, week, 1);
    const Word* monday = Find(words, "Monday");
    const Word* wednesday = Find(words, "Wednesday");
    const Word* thursday = Find(words, "Thursday");
    const Word* friday = Find(words, "Friday");
    const Word* saturday = Find(words, "Saturday");
    const Word* sunday = Find(words, "Sunday");
    ASSERT_TRUE(monday && wednesday && thursday && friday && saturday && sunday);
    EXPECT_LT(monday->x, thursday->x);
    EXPECT_NEAR(monday->y, thursday->y, 1);
    EXPECT_LT(thursday->y, friday->y);
    EXPECT_NEAR(wednesday->y, saturday->y, 1);
    EXPECT_NEAR(saturday->x, sunday->x, 1);
    EXPECT_LT(saturday->y, sunday->y);
    EXPECT_NE(PdfText(home, week).find("14-20"), std::string::npos);

    // August 2026 begins on a Saturday and has 31 days: six rows of weeks.
    const std::string month = home.File("august.pdf");
    EXPECT_RAN(Cal(home, {"print", "--format", "month", "--from", "2026-08-01", "--to", "2026-08-31",
                          "--output", month}));
    EXPECT_EQ(PageCount(home, month), 1);
    std::set<int> rows;
    for (const Word& word : Words(home, month, 1)) {
        if (word.y > 60 && word.height > 14 && std::all_of(word.text.begin(), word.text.end(), ::isdigit)) {
            rows.insert(int(word.y));
        }
    }
    EXPECT_EQ(rows.size(), 6u);

    // The private event reads "Private" in all three formats.
    for (const char* format : {"day", "week", "month"}) {
        SCOPED_TRACE(format);
        const std::string pdf = home.File(std::string(format) + "-private.pdf");
        EXPECT_RAN(Cal(home, {"print", "--format", format, "--from", "2026-12-16", "--to", "2026-12-16",
                              "--output", pdf}));
        const std::string text = PdfText(home, pdf);
        EXPECT_NE(text.find("Private"), std::string::npos);
        EXPECT_EQ(text.find("Secret"), std::string::npos);
    }

    // Each size, with and without guides: the card in the middle of the sheet, and
    // the guides' marks beyond its corner only when asked for and smaller than the sheet.
    const int widths[] = {216, 288, 360, 576};
    const int heights[] = {432, 432, 576, 756};
    for (int size = 0; size < 4; ++size) {
        for (const bool guides : {false, true}) {
            SCOPED_TRACE("size " + std::to_string(size) + (guides ? " with guides" : ""));
            const std::string pdf = home.File("size.pdf");
            std::vector<std::string> args = {"print", "--format", "day", "--size", std::to_string(size),
                                             "--from", "2026-12-19", "--to", "2026-12-19",
                                             "--output", pdf};
            if (guides) {
                args.push_back("--guides");
            }
            EXPECT_RAN(Cal(home, args));
            const QImage page = PagePicture(home, pdf, 1);
            ASSERT_EQ(page.size(), QSize(612, 792));
            const int left = (612 - widths[size]) / 2;
            const int top = (792 - heights[size]) / 2;
            const bool marked = page.pixelColor(left - 12, top).lightness() < 128;
            EXPECT_EQ(marked, guides && size < 3);
            const std::vector<Word> words = Words(home, pdf, 1);
            const Word* day = Find(words, "19");
            ASSERT_NE(day, nullptr);
            EXPECT_NEAR(day->x, left + 6, 3);
        }
    }
}

TEST(PrintE2eTest, TheCommandLinePrintsTheMonthAsTheDialogDoes) {
    if (!HavePoppler()) {
        GTEST_SKIP() << "poppler-utils (pdftotext, pdftoppm) is not installed";
    }
    Home home;
    SeededHome(home);
    const std::string dialog = home.File("dialog.pdf");
    EXPECT_RAN(home.RunScript("month.txt", R"(launch Calendar 1
menu File "Print..."
answer press Landscape
press 3
set 12 "11/1/2026"
set 14 "1/31/2027"
answer path )" + dialog + R"(
press 1
)"));
    const std::string cli = home.File("cli.pdf");
    EXPECT_RAN(Cal(home, {"print", "--format", "month", "--from", "11/1/2026", "--to", "1/31/2027",
                          "--output", cli}));
    ASSERT_EQ(PageCount(home, dialog), 3);
    EXPECT_EQ(PageCount(home, cli), 3);
    for (int page = 1; page <= 3; ++page) {
        SCOPED_TRACE(page);
        EXPECT_EQ(PdfText(home, dialog, page), PdfText(home, cli, page));
        EXPECT_EQ(PagePicture(home, dialog, page), PagePicture(home, cli, page));
    }
    EXPECT_NE(PdfText(home, cli, 2).find("December 2026"), std::string::npos);
}

}  // namespace
}  // namespace vel::e2e
