// vCard and iCalendar through File > Export... and Import... of the address book and
// the to-do list, as a user meets them: a file exported from the windows and imported
// into a new file shows the same lists, and a damaged file is told and adds nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "RunProgram.h"
#include "TempDir.h"
#include "VelcoreRun.h"

namespace vel::e2e {
namespace {

// The tests prepare lists with the command-line tools, export or import them through the windows'
// menus by script, and then compare what the windows and the tools show. The round trips use two
// homes: the exported file's bytes are written into a fresh one, so nothing else can carry the
// data over. The damaged-file tests stay in one home and compare its listing before and after.
// Section cuts a window's text out of a script's output, and WithoutIds makes listings of
// different files comparable.
#define EXPECT_MENU_RAN(run) \
    EXPECT_EQ((run).status, 0) << "out:\n" << (run).out << "\nerr:\n" << (run).err

// The double quotes are part of the value, because the title contains a blank and is pasted into
// script lines as one argument. Naming windows by title lets a script print either one, whichever
// is in front.
constexpr const char* kToDo = "\"To-Do: MyToDo.TD\"";
constexpr const char* kArchive = "\"Archive List: MyToDo.TD\"";

// A command-line tool on a file of the home, the clock and zone pinned as the
// scripted runs pin them.
ProgramRun Tool(const Home& home, const std::string& program, const std::string& file,
                std::vector<std::string> args) {
    args.insert(args.begin(), home.File("data/velcore/" + file));
    args.insert(args.begin(), program);
    // This does nothing when the folder is already there, so it can run on each call. It must come
    // before the program, which is given a file in that folder.
    std::filesystem::create_directories(home.File("data/velcore"));
    return vel::test::RunProgram(
        args, {.environment = {"TZ=America/New_York", "VELCORE_NOW=2026-12-20T09:00:00",
                               "HOME=" + home.Path()},
               .folder = home.Path(),
               .outPath = home.File("tool.out"),
               .errPath = home.File("tool.err")});
}

ProgramRun Names(const Home& home, std::vector<std::string> args) {
    return Tool(home, VELCORE_NAMES, "MyNames.NM", std::move(args));
}

ProgramRun ToDo(const Home& home, std::vector<std::string> args) {
    return Tool(home, VELCORE_TODO, "MyToDo.TD", std::move(args));
}

// What a script printed between "echo name" and "echo end".
std::string Section(const std::string& out, const std::string& name) {
    const std::string open = name + "\n";
    const size_t from = out.find(open);
    if (from == std::string::npos) {
        return {};
    }
    const size_t to = out.find("end\n", from + open.size());
    return out.substr(from + open.size(), to == std::string::npos ? std::string::npos
                                                                  : to - from - open.size());
}

// A listing of velcore-names or velcore-todo without its first column, the record id,
// which a new file gives afresh.
std::string WithoutIds(const std::string& listing) {
    std::string rest;
    size_t at = 0;
    while (at < listing.size()) {
        // end is moved one past the newline, so the newline stays with its line:
        // "3\tlow\n7\tnone\n" becomes "low\nnone\n". A last line without a newline runs to the end
        // of the text, and a line without a tab is kept whole.
        size_t end = listing.find('\n', at);
        end = end == std::string::npos ? listing.size() : end + 1;
        const std::string line = listing.substr(at, end - at);
        const size_t tab = line.find('\t');
        rest += tab == std::string::npos ? line : line.substr(tab + 1);
        at = end;
    }
    return rest;
}

TEST(VcardIcalMenus, AnAddressBookExportedAsVcardComesBackWholeInANewOne) {
    Home home;
    ASSERT_EQ(Names(home, {"add", "First Name=Ann", "Last Name=Lee", "Company=Acme",
                           "Address=1 Main St", "City=Springfield", "Work=555-0111",
                           "Fax=555-0199", "Custom=May", "Notes=Tea, no sugar"})
                  .status,
              0);
    ASSERT_EQ(Names(home, {"add", "First Name=Bob", "Last Name=Smith", "Home=555-0122"}).status,
              0);
    // The listing is taken before the export, as the measure for the imported book at the end of
    // the test.
    const std::string cards = Names(home, {"list"}).out;
    // Exported from the list window as .vcf, and from the card window as .VCF: both
    // windows' File menus offer vCard, the extension chosen whatever its letter case.
    const ProgramRun exported = home.RunScript(
        "export.vel", std::string("launch Names 1\n"
                                  "size @front 640 420\n"
                                  "echo list\n"
                                  "print text @front\n"
                                  "echo end\n"
                                  "menu File \"Export...\"\n"
                                  "answer path cards.vcf\n"
                                  "ok\n"
                                  "double-click @front 60 76\n"
                                  "expect window \"MyNames.NM — Card\"\n"
                                  "menu File \"Export...\"\n"
                                  "answer path from-card.VCF\n"
                                  "ok\n"));
    EXPECT_MENU_RAN(exported);
    const std::string vcf = vel::test::ReadFileBytes(home.File("cards.vcf"));
    EXPECT_NE(vcf.find("BEGIN:VCARD\r\n"), std::string::npos) << vcf;
    EXPECT_NE(vcf.find("N:Lee;Ann;;;\r\n"), std::string::npos) << vcf;
    // vCard uses the comma as a separator within values, so the one in the note has to go out with
    // a backslash before it.
    EXPECT_NE(vcf.find("NOTE:Tea\\, no sugar\r\n"), std::string::npos) << vcf;
    // One card was opened by the double-click, yet its window's export must equal the list
    // window's: it writes the whole book, not the open card.
    EXPECT_EQ(vel::test::ReadFileBytes(home.File("from-card.VCF")), vcf);

    Home fresh;
    vel::test::WriteFileBytes(fresh.File("cards.vcf"), vcf);
    // Unlike the export, the import is followed by no ok line, because a vCard file should bring
    // up no dialog to confirm.
    const ProgramRun imported = fresh.RunScript(
        "import.vel", std::string("launch Names 1\n"
                                  "size @front 640 420\n"
                                  "expect text @front \"0 items in list\"\n"
                                  "answer path cards.vcf\n"
                                  "menu File \"Import...\"\n"
                                  "echo list\n"
                                  "print text @front\n"
                                  "echo end\n"));
    EXPECT_MENU_RAN(imported);
    EXPECT_EQ(imported.out.find("import: Import Address Book"), std::string::npos)
        << "no column dialog for a vCard file\n" << imported.out;
    EXPECT_NE(imported.out.find("note: 2 cards were imported.\n"), std::string::npos)
        << imported.out;
    const std::string list = Section(exported.out, "list");
    // Section returns an empty string for a missing section, and two empty strings would compare
    // equal. This check makes sure that there is something to compare.
    EXPECT_NE(list.find("2 items in list"), std::string::npos) << list;
    EXPECT_EQ(Section(imported.out, "list"), list);
    EXPECT_EQ(WithoutIds(Names(fresh, {"list"}).out), WithoutIds(cards));
}

TEST(VcardIcalMenus, ADamagedVcardFileIsToldAndAddsNothing) {
    Home home;
    ASSERT_EQ(Names(home, {"add", "First Name=Ann"}).status, 0);
    const std::string before = Names(home, {"list"}).out;
    // A sound card first: the fault further on keeps it out as well.
    vel::test::WriteFileBytes(home.File("bad.vcf"),
                              "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Zed\r\nN:Zed;;;;\r\nEND:VCARD\r\n"
                              "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Yan\r\nthis is no content line\r\n"
                              "END:VCARD\r\n");
    const ProgramRun run = home.RunScript("bad.vel", std::string("launch Names 1\n"
                                                                 "size @front 640 420\n"
                                                                 "answer path bad.vcf\n"
                                                                 "menu File \"Import...\"\n"
                                                                 "expect text @front \"1 item in list\"\n"
                                                                 "print text @front\n"));
    EXPECT_MENU_RAN(run);
    const size_t told = run.out.find("message: The file cannot be imported: bad.vcf, line 9");
    ASSERT_NE(told, std::string::npos) << run.out;
    EXPECT_NE(run.out.find(". Nothing was imported.\n", told), std::string::npos) << run.out;
    // The refusal says "was imported", so searching for "were imported" finds a note of success
    // without matching the refusal itself.
    EXPECT_EQ(run.out.find("were imported"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("Zed"), std::string::npos) << run.out;
    // The record ids stay in this comparison, since it is the same file before and after and even
    // they must not change.
    EXPECT_EQ(Names(home, {"list"}).out, before);
}

TEST(VcardIcalMenus, ADamagedIcalendarFileIsToldAndAddsNothingToTheToDoList) {
    Home home;
    ASSERT_EQ(ToDo(home, {"add", "Mine"}).status, 0);
    const std::string before = ToDo(home, {"list"}).out;
    // The first VTODO is sound; the second never ends.
    vel::test::WriteFileBytes(home.File("bad.ics"),
                              "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\n"
                              "BEGIN:VTODO\r\nUID:a\r\nSUMMARY:Sound\r\nEND:VTODO\r\n"
                              "BEGIN:VTODO\r\nUID:b\r\nSUMMARY:Cut off\r\nEND:VCALENDAR\r\n");
    const ProgramRun run = home.RunScript(
        "bad.vel", std::string("launch TASKLIST 1\n"
                               "size @front 400 300\n"
                               "answer path bad.ics\n"
                               "menu File \"Import...\"\n"
                               "print text @front\n"));
    EXPECT_MENU_RAN(run);
    // The line number is left open here, unlike in the vCard test; the message has to name the
    // file and some line.
    const size_t told = run.out.find("message: The file cannot be imported: bad.ics, line ");
    ASSERT_NE(told, std::string::npos) << run.out;
    EXPECT_NE(run.out.find(". Nothing was imported.\n", told), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("were imported"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("Sound"), std::string::npos) << run.out;
    EXPECT_EQ(ToDo(home, {"list"}).out, before);
}

TEST(VcardIcalMenus, AToDoFileExportedAsIcalendarBringsBackBothLists) {
    Home home;
    ASSERT_EQ(ToDo(home, {"add", "Call the plumber", "--priority", "high", "--due", "12/24/2026"})
                  .status,
              0);
    ASSERT_EQ(ToDo(home, {"add", "Write cards", "--status", "in-progress"}).status, 0);
    const ProgramRun paid = ToDo(home, {"add", "Pay the rent", "--priority", "low"});
    ASSERT_EQ(paid.status, 0);
    std::string paidId = vel::test::ReadFileBytes(home.File("tool.out"));
    paidId.erase(paidId.find_last_not_of("\r\n") + 1);
    ASSERT_EQ(ToDo(home, {"complete", paidId}).status, 0) << paidId;
    ASSERT_EQ(ToDo(home, {"archive-now"}).status, 0);
    const std::string toDo = ToDo(home, {"list"}).out;
    // The archive is listed after archive-now, which moves the completed item there; before that
    // it would not hold the rent.
    const std::string archive = ToDo(home, {"list", "--archive"}).out;
    ASSERT_NE(archive.find("Pay the rent"), std::string::npos) << archive;

    // Both windows open, exported from the Archive window's File menu.
    const std::string showBoth = std::string("launch TASKLIST 1\n"
                                             "size @front 400 300\n"
                                             "menu To-Do \"Show Archive List\"\n"
                                             "size @front 400 300\n");
    const std::string printBoth = std::string("echo todo\nprint text ") + kToDo + "\necho end\n" +
                                  "echo archive\nprint text " + kArchive + "\necho end\n";
    const ProgramRun exported = home.RunScript(
        "export.vel", showBoth + printBoth + "menu File \"Export...\"\nanswer path items.ics\nok\n");
    EXPECT_MENU_RAN(exported);
    const std::string ics = vel::test::ReadFileBytes(home.File("items.ics"));
    EXPECT_NE(ics.find("SUMMARY:Call the plumber\r\n"), std::string::npos) << ics;
    // iCalendar has no property for an archive list, so the export marks such items with an X-
    // property of its own. The comparison of the archive sections below shows that the import
    // brings them back to the right list.
    EXPECT_NE(ics.find("X-VELCORE-ARCHIVED"), std::string::npos) << ics;

    Home fresh;
    vel::test::WriteFileBytes(fresh.File("items.ics"), ics);
    // And a file with a due date the list cannot hold: it is left out and counted.
    vel::test::WriteFileBytes(fresh.File("late.ics"),
                              "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\n"
                              "BEGIN:VTODO\r\nUID:late-1\r\nSUMMARY:Far off\r\nDUE;VALUE=DATE:20400101\r\n"
                              "END:VTODO\r\nBEGIN:VTODO\r\nUID:late-2\r\nSUMMARY:Soon\r\n"
                              "END:VTODO\r\nEND:VCALENDAR\r\n");
    // Both windows are printed between the two imports. If they were printed after the second, the
    // item "Soon" would stand in the To-Do list and the sections could not match those of the
    // first home.
    const ProgramRun imported = fresh.RunScript(
        "import.vel", showBoth + "answer path items.ics\nmenu File \"Import...\"\n" + printBoth +
                          "echo late\nanswer path late.ics\nmenu File \"Import...\"\n");
    EXPECT_MENU_RAN(imported);
    EXPECT_EQ(imported.out.find("import: Import To-Do"), std::string::npos)
        << "no column dialog for an iCalendar file\n" << imported.out;
    // The count covers both lists: two open items and the archived one.
    EXPECT_NE(imported.out.find("note: 3 to-do items were imported.\n"), std::string::npos)
        << imported.out;
    for (const char* section : {"todo", "archive"}) {
        EXPECT_EQ(Section(imported.out, section), Section(exported.out, section)) << section;
    }
    EXPECT_NE(Section(exported.out, "todo").find("Call the plumber"), std::string::npos)
        << exported.out;
    EXPECT_NE(Section(exported.out, "archive").find("Pay the rent"), std::string::npos)
        << exported.out;
    // The search starts at the echoed "late", so the note of the first import cannot be taken for
    // this one. With one item on either side, the message must use the singular both times.
    EXPECT_NE(imported.out.find("note: 1 to-do item was imported. 1 item was left out because its "
                                "due date lies outside 1905 to 2038.\n",
                                imported.out.find("late\n")),
              std::string::npos)
        << imported.out;
    EXPECT_EQ(WithoutIds(ToDo(fresh, {"list", "--archive"}).out), WithoutIds(archive));
    // The second import has added "Soon", so this listing cannot equal the first home's; the
    // expected texts are looked for one by one instead.
    const std::string after = ToDo(fresh, {"list"}).out;
    for (const char* text : {"Call the plumber", "Write cards", "Soon"}) {
        EXPECT_NE(after.find(text), std::string::npos) << text << "\n" << after;
    }
    EXPECT_EQ(after.find("Far off"), std::string::npos) << after;
}

}  // namespace
}  // namespace vel::e2e
