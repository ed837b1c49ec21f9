// Printing the address book as a user does it: File > Print in the list and the card
// windows, the print dialog's refusals and layouts, the PDF it prints (read back with
// poppler's pdftotext), and the About Me page of the preferences across a restart.
//
// The list window sized to 640 x 420 has its first row at y 68, 17 a row; a
// double-click on a row opens the card's window.
#include <gtest/gtest.h>

#include <QImage>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "RunProgram.h"
#include "TempDir.h"
#include "VelcoreRun.h"

namespace vel::e2e {
namespace {

// The do-while makes the check a single statement that takes its own semicolon, so it can stand as
// the body of an if. It is an EXPECT, so the test goes on after a failed script and its later
// checks still report.
#define EXPECT_RAN(run)                                                                 \
    do {                                                                                \
        EXPECT_EQ((run).status, 0) << "out:\n" << (run).out << "\nerr:\n" << (run).err; \
    } while (0)

// The shell's command -v ends with status 0 only when it finds the program. Its output is thrown
// away to keep the test log readable.
bool HavePdfText() {
    return std::system("command -v pdftotext >/dev/null 2>&1") == 0;
}

// Cards of FIELD=VALUE words in the home's address book, through velcore-names.
void AddCards(const Home& home, const std::vector<std::vector<std::string>>& cards) {
    // The same path that the velcore program opens as MyNames.NM in this home, so cards added here
    // are in the list when a script launches Names.
    const std::string book = home.File("data/velcore/MyNames.NM");
    std::filesystem::create_directories(home.File("data/velcore"));
    // The loop takes each card by value because the book and the command are put in front of its
    // fields. {"First Name=Ann"} becomes MyNames.NM add "First Name=Ann". Each card is a run of
    // its own, so the cards enter the book in the order given.
    for (std::vector<std::string> fields : cards) {
        fields.insert(fields.begin(), {book, "add"});
        const vel::test::TempDir output;
        const vel::test::ProgramRun run = vel::test::RunProgram(VELCORE_NAMES, fields, output);
        // A card that fails to be added is reported with the program's error text, and the loop
        // goes on with the next one.
        EXPECT_EQ(run.status, 0) << run.err;
    }
}

// The name is taken relative to the home, where a script's "answer path one.pdf" puts its file.
// The last argument "-" sends the text to standard output, which is what the run hands back, and
// -layout keeps the words in their places on the page.
std::string PdfText(const Home& home, const std::string& pdf) {
    const vel::test::TempDir output;
    return vel::test::RunProgram("/usr/bin/pdftotext", {"-layout", home.File(pdf), "-"}, output).out;
}

// A label template in the user's own template folder.
void WriteLabelTemplate(const Home& home) {
    const std::string folder = home.File("data/velcore/names/templates");
    std::filesystem::create_directories(folder);
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before a program reads it. The type line gives the name the dialog offers, "Three by ten".
    // The sizes fit a Letter sheet of 612 x 792 points: the third column ends at 14 + 2 x 198 +
    // 189 = 599 and the tenth row at 36 + 10 x 72 = 756.
    std::ofstream(folder + "/test-labels.PBG")
        << "[File]\nkind=Names Label Printing\ntype=Three by ten\n"
           "label_width=189\nlabel_height=72\ntop_margin=36\nside_margin=14\n"
           "horiz_pitch=198\nvert_pitch=72\ncount_across=3\ncount_down=10\n"
           "[Field]\nline1=<@First Name> <@Last Name>\n";
}

TEST(NamesPrintDialog, OnlyCheckedNamesWithNoneCheckedIsRefusedAndTheDialogStays) {
    Home home;
    AddCards(home, {{"First Name=Ann"}, {"First Name=Bea"}});
    // Opened from the list, the dialog starts with 16.1 chosen and 16.3, the choice of a single
    // card, disabled. Neither card is checked, so choosing 16.2 leaves nothing to print. Button 1
    // prints and button 2 closes the dialog; the expect after the message would fail if the
    // refusal had closed it.
    const ProgramRun run = home.RunScript("checked.vel",
                                          "launch Names 1\n"
                                          "menu File \"Print...\"\n"
                                          "expect control 5 \"Address Book\"\n"
                                          "expect control 16.1 1\n"
                                          "expect control 16.3 disabled\n"
                                          "set 5 \"Name List\"\n"
                                          "set 16.2 1\n"
                                          "press 1\n"
                                          "expect message \"Could not print because there are no "
                                          "checked names in this file.\"\n"
                                          // Still open: its controls still answer.
                                          "expect control 5 \"Name List\"\n"
                                          "press 2\n"
                                          "quit\n");
    EXPECT_RAN(run);
}

TEST(NamesPrintDialog, ANameListFromTheCardWindowPrintsThisCardAlone) {
    // The test is skipped, not failed, where the PDF cannot be read back. GTEST_SKIP returns from
    // the test body, so nothing below runs.
    if (!HavePdfText()) {
        GTEST_SKIP() << "poppler-utils (pdftotext) is not installed";
    }
    Home home;
    // Bea stands between two others, so a printout that takes the whole list, or the row before or
    // after hers, shows up in the checks for Archer and Cooper.
    AddCards(home, {{"First Name=Ann", "Last Name=Archer"},
                    {"First Name=Bea", "Last Name=Baker"},
                    {"First Name=Cy", "Last Name=Cooper"}});
    // The window must be sized before the double-click, since the row is found by position: Bea's
    // is the second, at 68 + 17 = 85. The print dialog then belongs to the card window, so it
    // starts with "Contacts" and with 16.3 already chosen. The script changes the layout alone and
    // leaves 16.3 as it was.
    const ProgramRun run = home.RunScript("card.vel",
                                          "launch Names 1\n"
                                          "size @front 640 420\n"
                                          "double-click @front 60 85\n"  // Bea's row
                                          "expect window \"MyNames.NM — Card\"\n"
                                          "menu File \"Print...\"\n"
                                          "expect control 5 \"Contacts\"\n"
                                          "expect control 16.3 1\n"
                                          "set 5 \"Name List\"\n"
                                          "answer path one.pdf\n"
                                          "press 1\n"
                                          "quit\n");
    EXPECT_RAN(run);
    const std::string text = PdfText(home, "one.pdf");
    // The heading and Baker are checked first. Without them an empty text, from a PDF that was
    // never written, would pass the two checks for absent names.
    EXPECT_NE(text.find("Address Book Listing"), std::string::npos) << text;
    EXPECT_NE(text.find("Baker"), std::string::npos) << text;
    EXPECT_EQ(text.find("Archer"), std::string::npos) << text;
    EXPECT_EQ(text.find("Cooper"), std::string::npos) << text;
}

TEST(NamesPrintDialog, WithNoTemplateAnywherePrintSaysNoTemplateSelected) {
    Home home;
    // No installed templates either: the installed data is an empty folder.
    const std::string share = home.File("share");
    std::filesystem::create_directories(share);
    // Has to come before RunScript, so that the program looks for its installed templates in the
    // empty folder. The user's own template folder is not filled either, as WriteLabelTemplate is
    // not called here.
    home.SetSharePath(share);
    AddCards(home, {{"First Name=Ann"}});
    // The refusal is tried in the layout the dialog opens with and again for labels. The empty
    // control 9 is the template choice with nothing to offer. The dialog survives both refusals,
    // as button 2 is still there to close it.
    const ProgramRun run = home.RunScript("none.vel",
                                          "launch Names 1\n"
                                          "menu File \"Print...\"\n"
                                          "expect control 9 \"\"\n"
                                          "press 1\n"
                                          "expect message \"No template selected.\"\n"
                                          "set 5 Labels\n"
                                          "press 1\n"
                                          "expect message \"No template selected.\"\n"
                                          "press 2\n"
                                          "quit\n");
    EXPECT_RAN(run);
}

TEST(NamesPrintDialog, TheAboutMePageKeepsItsValuesAcrossARestart) {
    Home home;
    // The page is filled and accepted with ok in one run of the program. The run ends with quit,
    // so the next one can know the values only from what was saved in the home.
    const ProgramRun set = home.RunScript("about-set.vel",
                                          "preferences\n"
                                          "page \"About Me\"\n"
                                          "set 3 \"Ada Byron\"\n"
                                          "set 5 \"Analytical Engines\"\n"
                                          "set 7 \"12 St James's Square\"\n"
                                          "set 9 London\n"
                                          "set 13 \"SW1Y 4JH\"\n"
                                          "set 17 555-0199\n"
                                          "ok\n"
                                          "quit\n");
    EXPECT_RAN(set);
    // Uses the same home as the first run. Control 11 was never set and must come back empty,
    // which shows that the values did not shift into a neighbour's place. The page is left with
    // cancel, so looking at it changes nothing.
    const ProgramRun check = home.RunScript("about-check.vel",
                                            "preferences\n"
                                            "page \"About Me\"\n"
                                            "expect control 3 \"Ada Byron\"\n"
                                            "expect control 5 \"Analytical Engines\"\n"
                                            "expect control 7 \"12 St James's Square\"\n"
                                            "expect control 9 London\n"
                                            "expect control 11 \"\"\n"
                                            "expect control 13 \"SW1Y 4JH\"\n"
                                            "expect control 17 555-0199\n"
                                            "screenshot dialog about-me.png\n"
                                            "cancel\n"
                                            "quit\n");
    EXPECT_RAN(check);
    const QImage image(QString::fromStdString(home.File("about-me.png")));
    // Stops here if the script took no screenshot, as there would be nothing to save.
    ASSERT_FALSE(image.isNull());
    // A copy goes to the output folder under a name of its own, so that the page can be looked at
    // after the run. The std::string around the macro is needed to join the two texts with +.
    image.save(QString::fromStdString(std::string(VEL_E2E_OUTPUT) + "/names-about-me.png"));
}

TEST(NamesPrintDialog, TheDialogInEachOfItsStates) {
    Home home;
    // The template must exist before the program starts, since the script picks it by name in
    // control 9.
    WriteLabelTemplate(home);
    AddCards(home, {{"First Name=Ann"}});
    // One dialog is led through four layouts, and each expect pins what a layout changes: the
    // template choice (9) goes away for the fax, the note text (18) comes only with it, the size
    // (7) is disabled for labels and reads "8.5 x 11" for the fax. The expects stand before the
    // screenshot, so the picture shows the state just checked.
    const ProgramRun run = home.RunScript("states.vel",
                                          "launch Names 1\n"
                                          "menu File \"Print...\"\n"
                                          "expect control 9 shown\n"
                                          "expect control 18 hidden\n"
                                          "screenshot dialog print-address-book.png\n"
                                          "set 5 Labels\n"
                                          "set 9 \"Three by ten\"\n"
                                          "expect control 9 \"Three by ten\"\n"
                                          "expect control 7 disabled\n"
                                          "expect control 14 hidden\n"
                                          "screenshot dialog print-labels.png\n"
                                          "set 5 \"Fax cover sheet\"\n"
                                          "expect control 7 \"8.5 x 11\"\n"
                                          "expect control 9 hidden\n"
                                          "expect control 18 shown\n"
                                          "set 18 \"Call me about the order.\"\n"
                                          "screenshot dialog print-fax.png\n"
                                          "set 5 Envelope\n"
                                          "expect control 19 shown\n"
                                          "screenshot dialog print-envelope.png\n"
                                          "press 2\n"
                                          "quit\n");
    EXPECT_RAN(run);
    // These names must match the screenshot lines of the script above.
    for (const char* name : {"print-address-book.png", "print-labels.png", "print-fax.png",
                             "print-envelope.png"}) {
        const QImage image(QString::fromStdString(home.File(name)));
        ASSERT_FALSE(image.isNull()) << name;
        // A lower bound only, so a wider dialog still passes. It catches a picture of something
        // much smaller than the dialog.
        EXPECT_GE(image.width(), 340) << name;
        image.save(QString::fromStdString(std::string(VEL_E2E_OUTPUT) + "/names-" + name));
    }
}

}  // namespace
}  // namespace vel::e2e
