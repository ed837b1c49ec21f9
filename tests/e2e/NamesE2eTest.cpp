// The address book as a user meets it in the velcore program, run headless with
// scripts of gestures; velcore-names seeds the cards and reads them back.
//
// The list window is sized to 640 x 420 where its geometry matters: its tabs then lie
// along y 30-48 (22 or 23 pixels each), its first row at y 68 (17 a row, the check
// box left of x 22, the first column from x 22 to 122). A card window sized to its
// template's 305 x 243 shows the card's places as the layout gives them: the first
// name at (47-167, 26-40), the salutation at (7-44, 26-40), the check box at (27-44,
// 42-56).
#include <gtest/gtest.h>

#include <QImage>

#include <sqlite3.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "RunProgram.h"
#include "TempDir.h"
#include "VelcoreRun.h"

namespace vel::e2e {
namespace {

// Tests the address book from both sides: gesture scripts work its windows in the desktop program,
// and the command-line program seeds cards beforehand and lists them afterwards. The two meet in
// one file, BookPath, inside the Home that each test creates for itself, so tests share no cards.
// Where settings must outlast a run, a test starts several scripts in the same Home, and Block
// reads the stored bytes straight from the database. Screen positions in the scripts hold only
// after the size line before them. EXPECT_RAN names its argument three times, so give it a stored
// result.
#define EXPECT_RAN(run)                                                                 \
    do {                                                                                \
        EXPECT_EQ((run).status, 0) << "out:\n" << (run).out << "\nerr:\n" << (run).err; \
    } while (0)

// The quotes are part of the value: the title holds spaces, and a script needs it as one word.
constexpr const char* kList = "\"MyNames.NM — List\"";

std::string BookPath(const Home& home) {
    return home.File("data/velcore/MyNames.NM");
}

// velcore-names on the home's address book.
vel::test::ProgramRun Names(const Home& home, std::vector<std::string> args) {
    args.insert(args.begin(), BookPath(home));
    // A test may seed cards before the desktop program has ever run in this home, so the folder
    // may not exist yet; creating one that exists does no harm.
    std::filesystem::create_directories(home.File("data/velcore"));
    const vel::test::TempDir output;
    return vel::test::RunProgram(VELCORE_NAMES, std::move(args), output);
}

// Adds a card of FIELD=VALUE words; returns its id.
std::string AddCard(const Home& home, std::vector<std::string> fields) {
    // For Ann the arguments grow in two steps: add goes before the fields here, and Names puts the
    // book's path before add.
    fields.insert(fields.begin(), "add");
    const vel::test::ProgramRun run = Names(home, std::move(fields));
    // A failed add is reported but does not stop the test, since GoogleTest's ASSERT macros cannot
    // be used in a function that returns a value. The caller then gets whatever the first output
    // line holds, perhaps nothing.
    EXPECT_EQ(run.status, 0) << run.err;
    return run.out.substr(0, run.out.find('\n'));
}

// The lines of out from the first that holds from.
std::vector<std::string> LinesFrom(const std::string& out, const std::string& from) {
    std::vector<std::string> lines;
    // When from is missing, find gives npos and min turns it into the text's length, so the result
    // is empty; substr would throw on npos itself. The cut starts at from and not at the start of
    // its line, so the first element begins with from.
    std::istringstream in(out.substr(std::min(out.size(), out.find(from))));
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// A settings block of the home's address book as the file holds it.
std::string Block(const Home& home, int number) {
    sqlite3* db = nullptr;
    std::string bytes;
    // Opening read-only keeps this check from creating or changing the book. The result stays
    // empty if the file cannot be opened or has no such row.
    if (sqlite3_open_v2(BookPath(home).c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, "SELECT bytes FROM blocks WHERE number = ?1", -1, &stmt, nullptr);
        sqlite3_bind_int(stmt, 1, number);
        if (sqlite3_step(stmt) == SQLITE_ROW) {
            // The blob belongs to the statement and is gone after finalize, so it is copied first.
            // Its length is given because the bytes may include zeros.
            bytes.assign(static_cast<const char*>(sqlite3_column_blob(stmt, 0)),
                         size_t(sqlite3_column_bytes(stmt, 0)));
        }
        sqlite3_finalize(stmt);
    }
    // SQLite normally hands back a handle even when opening fails, so the close stands outside the
    // if.
    sqlite3_close(db);
    return bytes;
}

// Where each of the names comes first in text, or npos.
std::vector<size_t> Places(const std::string& text, const std::vector<std::string>& names) {
    std::vector<size_t> places;
    for (const std::string& name : names) {
        // The line breaks on both sides make this a match of a whole line: Ann is not found in
        // Anna. A name on the very first line is missed, so the text must begin with some other
        // line, such as an echoed marker.
        places.push_back(text.find("\n" + name + "\n"));
    }
    return places;
}

TEST(Names, FirstUseMakesTheAddressBookAndShowsTheListSortedByFirstName) {
    Home home;
    const ProgramRun run = home.RunScript("first.vel",
                                          "launch Names 1\n"
                                          "expect window " + std::string(kList) + "\n"
                                          "expect text @front \"First Name\"\n"
                                          "expect text @front \"Last Name\"\n"
                                          "expect text @front \"0 items in list\"\n"
                                          "expect menu Names \"Sort by First Name\" checked\n"
                                          "expect menu Names \"Sort by Last Name\" unchecked\n"
                                          // No row is current in an empty list.
                                          "expect menu Names \"Edit Name\" disabled\n"
                                          "print text @front\n"
                                          "quit\n");
    EXPECT_RAN(run);
    // Two columns, no third.
    EXPECT_EQ(run.out.find("Title"), std::string::npos) << run.out;
    // The book that the desktop program made on first use must also be readable by the
    // command-line program.
    EXPECT_EQ(Names(home, {"list"}).status, 0);
}

TEST(Names, ACardMadeInTheCardWindowJoinsTheListAndEmptyOnesGo) {
    Home home;
    // The new card counts only once its window closes: the list still says 0 items after Ann is
    // typed. The later two cards, one untouched and one with just the check box clicked, must
    // vanish on closing, so the count stays at 1.
    const ProgramRun run = home.RunScript(
        "cards.vel",
        "launch Names 1\n"
        "size @front 640 420\n"
        "click @front 16 14\n"  // the new-card button
        "expect window \"MyNames.NM — Card\"\n"
        "size @front 305 243\n"
        "type Ann\n"
        "expect text " + std::string(kList) + " \"0 items in list\"\n"
        "key Tab\n"
        "type Lee\n"
        "close @front\n"
        "expect text " + std::string(kList) + " \"1 item in list\"\n"
        "expect text " + std::string(kList) + " Lee\n"
        // A card left without text, and one with only its check mark.
        "click " + std::string(kList) + " 16 14\n"
        "close @front\n"
        "click " + std::string(kList) + " 16 14\n"
        "size @front 305 243\n"
        "click @front 35 49\n"
        "close @front\n"
        "expect text " + std::string(kList) + " \"1 item in list\"\n"
        "quit\n");
    EXPECT_RAN(run);
    const ProgramRun listed = Names(home, {"list"});
    // The id is not known beforehand, so the comparison starts at the first tab. What follows is
    // the check mark 0, an empty field, Ann, Lee and 13 more empty fields. Since the rest of the
    // output is compared whole, a second card would fail it too.
    EXPECT_EQ(listed.out.substr(listed.out.find('\t')), "\t0\t\tAnn\tLee" + std::string(13, '\t') + "\n");
}

TEST(Names, SortsByFirstNameOnSixLettersAndByLastNameThenFirst) {
    Home home;
    // The cards are added in an order that neither sort gives, so a list left unsorted fails.
    AddCard(home, {"First Name=Bob", "Last Name=Smith"});
    AddCard(home, {"First Name=Alexander", "Last Name=Zed"});
    AddCard(home, {"First Name=Anna", "Last Name=Smith"});
    AddCard(home, {"First Name=Alexandra", "Last Name=Young"});
    const ProgramRun run = home.RunScript("sort.vel",
                                          "launch Names 1\n"
                                          "echo by-first\n"
                                          "print text @front\n"
                                          "menu Names \"Sort by Last Name\"\n"
                                          "expect menu Names \"Sort by Last Name\" checked\n"
                                          "expect menu Names \"Sort by First Name\" unchecked\n"
                                          "echo by-last\n"
                                          "print text @front\n");
    EXPECT_RAN(run);
    const std::string byFirst = run.out.substr(run.out.find("by-first"), run.out.find("by-last") - run.out.find("by-first"));
    const std::string byLast = run.out.substr(run.out.find("by-last"));
    // Alexander and Alexandra agree in their first six letters, Alexan, so they tie as first names
    // and come out in the order of their last names, Young before Zed. Comparing whole first names
    // would put Alexander first.
    const std::vector<size_t> first = Places(byFirst, {"Alexandra", "Alexander", "Anna", "Bob"});
    // The two Smiths tie on the last name and are ordered by first name, Anna before Bob; Young
    // and Zed follow.
    const std::vector<size_t> last = Places(byLast, {"Anna", "Bob", "Alexandra", "Alexander"});
    for (const auto& places : {first, last}) {
        for (size_t i = 0; i + 1 < places.size(); ++i) {
            EXPECT_LT(places[i], places[i + 1]) << run.out;
            // npos is the largest size_t, so a missing name would pass the check above as the
            // later of the two. A missing first name fails there already, as nothing is greater
            // than npos.
            EXPECT_NE(places[i + 1], std::string::npos);
        }
    }
}

TEST(Names, TypingJumpsToTheFirstKeyAtOrAfterAndTheCheckedTabShowsTheCheckedCards) {
    Home home;
    std::vector<std::string> ids;
    for (const char* first : {"5th", "7up", "8ball", "Bea", "Cy", "Dee", "Eve", "Fay", "Gus", "Hal"}) {
        ids.push_back(AddCard(home, {std::string("First Name=") + first}));
    }
    // The ids stand in the order of adding, so 1, 4 and 8 are 7up, Cy and Gus.
    for (const size_t i : {1u, 4u, 8u}) {
        EXPECT_EQ(Names(home, {"check", ids[i]}).status, 0);
    }
    // No name is exactly 7, so typing it must move past 5th to 7up, the first one at or after it.
    // Opening the current row's card shows where the jump ended. On the checked tab the count line
    // still says 10 items, though only the checked cards are listed.
    const ProgramRun run = home.RunScript("tabs.vel",
                                          "launch Names 1\n"
                                          "size @front 640 420\n"
                                          "type 7\n"
                                          "menu Names \"Edit Name\"\n"
                                          "expect window \"MyNames.NM — Card\"\n"
                                          "expect text @front 7up\n"
                                          "close @front\n"
                                          "click " + std::string(kList) + " 601 38\n"  // the checked tab
                                          "expect text " + std::string(kList) + " \"10 items in list\"\n"
                                          "echo checked\n"
                                          "print text " + std::string(kList) + "\n");
    EXPECT_RAN(run);
    // The cut keeps the echoed line, whose line break lets even the first printed line match a
    // pattern that starts with one.
    const std::string checked = run.out.substr(run.out.find("checked\n"));
    for (const char* shown : {"\n7up\n", "\nCy\n", "\nGus\n"}) {
        EXPECT_NE(checked.find(shown), std::string::npos) << shown << checked;
    }
    for (const char* hidden : {"\n5th\n", "\nBea\n", "\nHal\n"}) {
        EXPECT_EQ(checked.find(hidden), std::string::npos) << hidden << checked;
    }
}

TEST(Names, FindListsTheMatchingCardsAndANoMatchLeavesTheListAsItWas) {
    Home home;
    AddCard(home, {"First Name=Ann", "Company=Acme Tools"});
    AddCard(home, {"First Name=Bo", "Company=ACME"});
    AddCard(home, {"First Name=Cy", "Company=Other"});
    // The word acme must find both Acme Tools and ACME, so case does not count and a part of the
    // field is enough. The second search is typed without a new click: the field keeps the focus
    // and zebra replaces the old word, as the message shows.
    const ProgramRun run = home.RunScript("find.vel",
                                          "launch Names 1\n"
                                          "click @front 150 15\n"
                                          "type acme\n"
                                          "key Return\n"
                                          "expect text @front \"2 items found\"\n"
                                          "echo found\n"
                                          "print text @front\n"
                                          "type zebra\n"
                                          "key Return\n"
                                          "expect message \"No entry containing \\\"zebra\\\" was found.\"\n"
                                          "expect text @front \"2 items found\"\n");
    EXPECT_RAN(run);
    const std::string found = run.out.substr(run.out.find("found\n"));
    EXPECT_NE(found.find("\nAnn\n"), std::string::npos) << found;
    EXPECT_NE(found.find("\nBo\n"), std::string::npos) << found;
    EXPECT_EQ(found.find("\nCy\n"), std::string::npos) << found;
}

TEST(Names, LabelsOfThePreferencePageShowOnTheCardAndInTheColumnPopup) {
    Home home;
    // Longer than a label may be: 40 letters go in, and 33 are expected in the preference file.
    const std::string forty(40, 'x');
    // The labels are set before Names is launched. The click at 60 57 falls between the tabs and
    // the first row, on the first column's heading, where the popup offers the card fields by
    // their current labels. Choosing Mobile there proves that the popup uses the new label, and
    // the list must then show it.
    ProgramRun run = home.RunScript("labels.vel",
                                    "preferences\n"
                                    "page Names\n"
                                    "set 5 Mobile\n"
                                    "set 3 " + forty + "\n"
                                    "ok\n"
                                    "launch Names 1\n"
                                    "size @front 640 420\n"
                                    "click @front 16 14\n"
                                    "size @front 305 243\n"
                                    "expect text @front Mobile\n"
                                    "close @front\n"
                                    "click " + std::string(kList) + " 60 57\n"
                                    "choose Mobile\n"
                                    "expect text " + std::string(kList) + " Mobile\n"
                                    "quit\n");
    EXPECT_RAN(run);
    const std::string prefs = vel::test::ReadFileBytes(home.PreferenceFile());
    // The line break after the 33 letters matters: without it a label of 34 or more would match as
    // well.
    EXPECT_NE(prefs.find("Custom Field Label=" + std::string(33, 'x') + "\n"), std::string::npos) << prefs;
    EXPECT_NE(prefs.find("Phone 1 Label=Mobile"), std::string::npos) << prefs;

    run = home.RunScript("empty-label.vel",
                         "preferences\n"
                         "page Names\n"
                         "set 5 \"\"\n"
                         "ok\n"
                         "quit\n");
    EXPECT_RAN(run);
    // A separate run, so the label comes from the stored preferences: an empty one must bring back
    // the built-in Work instead of a blank.
    run = home.RunScript("default-label.vel",
                         "launch Names 1\n"
                         "click @front 16 14\n"
                         "size @front 305 243\n"
                         "expect text @front Work\n");
    EXPECT_RAN(run);
}

TEST(Names, EditingGoesRoundTheFieldsEscapeKeepsTheTextAndDeleteCanBeUndone) {
    Home home;
    AddCard(home, {"First Name=Ann", "Last Name=Lee"});
    // Shift+Tab from the salutation wraps round to the notes. Clicking another field stores them,
    // while Escape drops XYZ and leaves Ann. Delete works without a new click only because the
    // list kept the card's row selected, and the undo must bring back the whole card.
    const ProgramRun run = home.RunScript(
        "editing.vel",
        "launch Names 1\n"
        "size @front 640 420\n"
        "double-click @front 60 76\n"
        "size @front 305 243\n"
        "click @front 20 33\n"      // the salutation
        "key Shift+Tab\n"           // to the notes
        "type \"from the fair\"\n"
        "click @front 100 33\n"     // the first name, storing the notes
        "type XYZ\n"
        "key Escape\n"
        "close @front\n"
        "expect text " + std::string(kList) + " Ann\n"
        // The row of the card shown is still selected.
        "key Delete\n"
        "expect text " + std::string(kList) + " \"0 items in list\"\n"
        "menu Edit \"Undo Clear\"\n"
        "expect text " + std::string(kList) + " \"1 item in list\"\n"
        "expect text " + std::string(kList) + " Ann\n"
        "quit\n");
    EXPECT_RAN(run);
    const ProgramRun listed = Names(home, {"list"});
    EXPECT_NE(listed.out.find("\tAnn\tLee\t"), std::string::npos) << listed.out;
    // The notes are the last field of a listed card, hence the line break. Finding them shows that
    // they were stored and also survived the delete and its undo.
    EXPECT_NE(listed.out.find("\tfrom the fair\n"), std::string::npos) << listed.out;
}

TEST(Names, FramesColumnsAndTheSortComeBackAfterARestart) {
    Home home;
    // The title is there for the third column: the list starts with two, so Buyer and Title can
    // show only if the wider layout is kept.
    AddCard(home, {"First Name=Ann", "Last Name=Lee", "Title=Buyer"});
    ProgramRun run = home.RunScript("before.vel",
                                    "launch Names 1\n"
                                    "size @front 640 420\n"
                                    "click @front 590 15\n"
                                    "choose \"3 Columns\"\n"
                                    "menu Names \"Sort by Company\"\n"
                                    // The first column's boundary, dragged below the
                                    // least width a column keeps.
                                    "drag @front 122 100 to 60 100\n"
                                    "echo windows\n"
                                    "print windows\n"
                                    "quit\n");
    EXPECT_RAN(run);
    // Element 0 is the echoed word itself and element 1 the first window that was printed.
    const std::vector<std::string> before = LinesFrom(run.out, "windows\n");
    // The columns and the list's tab and sort, most significant byte first.
    EXPECT_EQ(Block(home, 1), std::string("\0\x01\0\x4B\x02\0"
                                          "\0\x01\0\x64\x03\0"
                                          "\0\x01\0\x64\x04\0"
                                          "\0\0\0\x64\x05\0"
                                          "\0\0\0\x64\x06\0",
                                          30));
    // The length is passed because the literal begins with a zero byte; without it the string
    // would end there and be empty. The A is a letter of its own, as an octal escape stops at the
    // first character that is not an octal digit.
    EXPECT_EQ(Block(home, 2), std::string("\0A\0\x0A", 4));
    // This script launches nothing: the list window must come back by itself, with its columns and
    // sort, because it was open at the quit.
    run = home.RunScript("after.vel",
                         "echo windows\n"
                         "print windows\n"
                         "expect text " + std::string(kList) + " Buyer\n"
                         "expect text " + std::string(kList) + " Title\n"
                         "expect menu Names \"Sort by Company\" checked\n");
    EXPECT_RAN(run);
    const std::vector<std::string> after = LinesFrom(run.out, "windows\n");
    // Stops the test if no window was printed, as reading element 1 below would go past the end.
    ASSERT_GE(before.size(), 2u) << run.out;
    ASSERT_GE(after.size(), 2u) << run.out;
    EXPECT_EQ(before[1], after[1]);
}

TEST(Names, ACardDroppedOnACalendarDayBecomesAnEventAndOnANoteItsTextIsAppended) {
    Home home;
    AddCard(home, {"First Name=Ann", "Last Name=Lee", "Work=555-0111"});
    // Leaves room for the windows to lie side by side, so that the drops reach their targets: the
    // calendar is 463 wide, the list starts at x 500, and the note at y 600 is below the list's
    // end at 460.
    home.SetScreen("1280x800");
    // The drags start on the list's only row. The closing run line asks the command-line program
    // for the day that was dropped on, with the same date as start and end, and its output lands
    // in run.out, where the check below looks for the event.
    const ProgramRun run = home.RunScript(
        "drops.vel",
        "launch Calendar 1\n"
        "size @front 463 326\n"
        "launch Names 1\n"
        "size @front 640 420\n"
        "move @front 500 40\n"
        "drag " + std::string(kList) + " 60 76 to MyCal.CL 30 225\n"
        "menu File \"New Note\"\n"
        "type \"Call:\"\n"
        "move Note 1000 600\n"
        "drag " + std::string(kList) + " 60 76 to \"Note: Call:\" 60 60\n"
        "expect text \"Note: Call:\" \"Ann Lee 555-0111\"\n"
        "run " VELCORE_CAL " " + home.File("data/velcore/MyCal.CL") +
            " list --from 2026-12-20 --to 2026-12-20\n");
    EXPECT_RAN(run);
    EXPECT_NE(run.out.find("one-time\tAnn Lee 555-0111"), std::string::npos) << run.out;
}

TEST(Names, ACardAddedFromTheCommandLineShowsInTheOpenListAndOneMadeOnTheCheckedTabIsChecked) {
    Home home;
    AddCard(home, {"First Name=Ann"});
    // Zoe is added by another process while the list is open, so the wait gives the window time to
    // notice the change. Cy is then made with the checked tab in front, and no step clicks the
    // check box: the mark has to come from the tab.
    const ProgramRun run = home.RunScript(
        "outside.vel",
        "launch Names 1\n"
        "size @front 640 420\n"
        "run " VELCORE_NAMES " " + BookPath(home) + " add \"First Name=Zoe\"\n"
        "wait 2s\n"
        "expect text @front Zoe\n"
        "expect text @front \"2 items in list\"\n"
        "click @front 601 38\n"  // the checked tab
        "click @front 16 14\n"
        "type Cy\n"
        "close @front\n"
        "expect text " + std::string(kList) + " Cy\n"
        "quit\n");
    EXPECT_RAN(run);
    const ProgramRun checked = Names(home, {"list", "--checked"});
    // The 1 is the check mark and the gap after it an empty field, so this matches Cy only as a
    // checked card.
    EXPECT_NE(checked.out.find("\t1\t\tCy\t"), std::string::npos) << checked.out;
}

TEST(Names, ScreenshotsOfTheListAndTheCardWithADozenCards) {
    Home home;
    // Each row holds first name, last name, company and city; the loop gives the other fields the
    // same values on every card.
    const char* people[][4] = {
        {"Anna", "Smith", "Acme Tools", "Springfield"}, {"Bob", "Smith", "Smith & Sons", "Chicago"},
        {"Alexander", "Zed", "Zed Labs", "Boston"},     {"Alexandra", "Young", "ACME", "Austin"},
        {"Carla", "Diaz", "Northwind", "Denver"},       {"David", "Okafor", "Bluebird Travel", "Seattle"},
        {"Emma", "Larsen", "Larsen Design", "Portland"}, {"Frank", "Müller", "Alpen GmbH", "Munich"},
        {"Grace", "Kim", "Kim & Park", "New York"},     {"Henry", "Nguyen", "Lotus Foods", "San Jose"},
        {"Isabel", "Costa", "Costa Imports", "Miami"},  {"Jack", "O'Brien", "Harbor Books", "Dublin"}};
    for (const auto& person : people) {
        AddCard(home, {std::string("First Name=") + person[0], std::string("Last Name=") + person[1],
                       std::string("Company=") + person[2], std::string("City=") + person[3],
                       "Title=Buyer", "Address=12 Elm Street", "State=IL", "Zip=62701",
                       "Work=555-0111", "Home=555-0100", "Notes=Met at the trade fair."});
    }
    // The fourth column is chosen before the first picture, and the double-click on the top row
    // then brings a card to the front for the second.
    const ProgramRun run = home.RunScript("pictures.vel",
                                          "launch Names 1\n"
                                          "size @front 640 420\n"
                                          "click @front 590 15\n"
                                          "choose \"4 Columns\"\n"
                                          "screenshot window @front list.png\n"
                                          "double-click @front 60 76\n"
                                          "screenshot window @front card.png\n");
    EXPECT_RAN(run);
    for (const char* name : {"list.png", "card.png"}) {
        const QImage image(QString::fromStdString(home.File(name)));
        // An unreadable picture ends the test here, before its width is checked or a copy is
        // saved.
        ASSERT_FALSE(image.isNull()) << name;
        EXPECT_GE(image.width(), 300) << name;
        // Kept for looking at.
        image.save(QString::fromStdString(std::string(VEL_E2E_OUTPUT) + "/names-" + name));
    }
}

}  // namespace
}  // namespace vel::e2e
