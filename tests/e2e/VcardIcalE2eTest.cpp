// Cards and to-do items that arrive from other programs' files, as a user meets them:
// imported with velcore-names and velcore-todo beside the running desktop, then seen
// in the list windows, and exported again from the files the windows wrote.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "RunProgram.h"
#include "TempDir.h"
#include "VelcoreRun.h"

namespace vel::e2e {
namespace {

// The tests here write one script apiece, in which run lines call the command-line tools and
// launch and expect lines look at the same files through the desktop's windows. The tools' reports
// arrive in the script's output, where the counts are checked, and the exported files are read
// once the script has ended. The order within a script matters: items are added or imported before
// the window that should show them is launched.
#define EXPECT_RAN(run)                                                                 \
    do {                                                                                \
        EXPECT_EQ((run).status, 0) << "out:\n" << (run).out << "\nerr:\n" << (run).err; \
    } while (0)

// The quotes keep a path with blanks together as one argument. Nothing is escaped, so the text
// must not contain a double quote itself.
std::string Quoted(const std::string& text) {
    return "\"" + text + "\"";
}

TEST(VcardIcal, ImportedCardsShowInTheListAndGoOutAgain) {
    Home home;
    std::filesystem::create_directories(home.File("data/velcore"));
    const std::string book = home.File("data/velcore/MyNames.NM");
    const std::string data = std::string(VCARD_DATA);
    // Both files go into one book, so the window has to show 2 + 2 = 4 items. The name with C3 BC
    // is UTF-8 for a u with two dots; the escape ends before the r because r is no hex digit.
    const ProgramRun run = home.RunScript(
        "vcards.vel",
        "run " + Quoted(VELCORE_NAMES) + " " + Quoted(book) + " import " +
            Quoted(data + "/foreign-3.0.vcf") + "\n"
        "run " + Quoted(VELCORE_NAMES) + " " + Quoted(book) + " import " +
            Quoted(data + "/foreign-2.1.vcf") + "\n"
        "launch Names 1\n"
        "expect text @front \"4 items in list\"\n"
        "expect text @front Smith\n"
        "expect text @front \"J\xC3\xBCrgen\"\n"
        "run " + Quoted(VELCORE_NAMES) + " " + Quoted(book) + " export " +
            Quoted(home.File("out.vcf")) + "\n"
        "quit\n");
    EXPECT_RAN(run);
    // The two reports must follow each other directly, one for each file, with nothing printed
    // between them.
    EXPECT_NE(run.out.find("2 cards imported\n2 cards imported\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("4 cards written\n"), std::string::npos) << run.out;
    const std::string written = vel::test::ReadFileBytes(home.File("out.vcf"));
    EXPECT_NE(written.find("EMAIL;TYPE=INTERNET:jane@example.com\r\n"), std::string::npos) << written;
}

TEST(VcardIcal, ImportedToDoItemsShowInTheToDoWindow) {
    Home home;
    std::filesystem::create_directories(home.File("data/velcore"));
    const std::string list = home.File("data/velcore/MyToDo.TD");
    const ProgramRun run = home.RunScript(
        "vtodos.vel",
        "run " + Quoted(VELCORE_TODO) + " " + Quoted(list) + " import " +
            Quoted(std::string(TODO_DATA) + "/foreign-todos.ics") + "\n"
        "launch TASKLIST 1\n"
        "size @front 400 300\n"
        "expect text @front \"Call the plumber\"\n"
        "expect text @front \"Return library books\"\n"
        "quit\n");
    EXPECT_RAN(run);
    // The item left out has to be reported and not dropped silently. The window check covers two
    // of the four imported items by their text.
    EXPECT_NE(run.out.find("4 items imported, 1 left out\n"), std::string::npos) << run.out;
}

TEST(VcardIcal, WhatIsExportedImportsAndExportsAgainAsTheSameFile) {
    // A number pasted as a tel link, and a to-do typed with blanks around its text,
    // which libical drops when it reads the line.
    Home home;
    std::filesystem::create_directories(home.File("data/velcore"));
    const std::string book = home.File("data/velcore/MyNames.NM");
    const std::string list = home.File("data/velcore/MyToDo.TD");
    // Exported, imported into a file of its own, and exported from there.
    const auto again = [&](const std::string& tool, const std::string& from, const std::string& copy,
                           const std::string& out) {
        // With out.vcf, the book is exported to out.vcf, that file is imported into copy.NM, and
        // copy.NM is exported to again-out.vcf. A later line uses what an earlier one wrote, so
        // their order must stay.
        return "run " + Quoted(tool) + " " + Quoted(from) + " export " + Quoted(home.File(out)) + "\n" +
               "run " + Quoted(tool) + " " + Quoted(copy) + " import " + Quoted(home.File(out)) + "\n" +
               "run " + Quoted(tool) + " " + Quoted(copy) + " export " +
               Quoted(home.File("again-" + out)) + "\n";
    };
    const ProgramRun run = home.RunScript(
        "again.vel",
        "run " + Quoted(VELCORE_NAMES) + " " + Quoted(book) + " add \"Last Name=Link\" " +
            "\"Work=tel:+1-555-0100\"\n"
        "run " + Quoted(VELCORE_TODO) + " " + Quoted(list) + " add \" Call Ann \"\n"
        "launch Names 1\n"
        "expect text @front \"1 item in list\"\n"
        "launch TASKLIST 1\n"
        "size @front 400 300\n"
        "expect text @front \"Call Ann\"\n" +
            again(VELCORE_NAMES, book, home.File("copy.NM"), "out.vcf") +
            again(VELCORE_TODO, list, home.File("copy.TD"), "out.ics") + "quit\n");
    EXPECT_RAN(run);
    const std::string cards = vel::test::ReadFileBytes(home.File("out.vcf"));
    // The number was typed with tel: in front, and the export puts its own tel: before that, so
    // the prefix appears twice. The comparison below then shows that the copy exports the same
    // line.
    EXPECT_NE(cards.find("TEL;VALUE=uri;TYPE=work:tel:tel:+1-555-0100\r\n"), std::string::npos) << cards;
    EXPECT_EQ(vel::test::ReadFileBytes(home.File("again-out.vcf")), cards);
    const std::string items = vel::test::ReadFileBytes(home.File("out.ics"));
    EXPECT_NE(items.find("SUMMARY:Call Ann\r\n"), std::string::npos) << items;
    // The files are compared byte for byte, so whatever else the export writes besides the text
    // must also survive the import.
    EXPECT_EQ(vel::test::ReadFileBytes(home.File("again-out.ics")), items);
}

}  // namespace
}  // namespace vel::e2e
