// The three command-line programs on bad arguments and refused records: the same exit
// statuses everywhere (1 bad arguments, 2 a file or a record refused) and messages
// that name the record and the reason; nothing refused changes the files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RunProgram.h"
#include "TempDir.h"

namespace {

using vel::test::ProgramRun;

// Gives each test a folder of its own with a calendar, an address book and a to-do list, filled by
// the programs under test themselves. The cases name records by the ids that SetUp makes sure of.
class ToolRefusalsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Asserting the printed ids stops a test before its cases run against the wrong records.
        // The series starts on Monday 2026-12-07 and has to repeat weekly: the cases count on
        // 2026-12-14, seven days later, being an occurrence and on 2026-12-15 not being one.
        ASSERT_EQ(Run(VELCORE_CAL, {Cal(), "add", "Standup", "2026-12-07", "9:00", "--repeat",
                                    "every DAY"}).out, "1\n");
        // Event 2 is private, event 3 a banner and event 4 has no time, one for each kind of edit
        // refused below.
        ASSERT_EQ(Run(VELCORE_CAL, {Cal(), "add", "Secret", "2026-12-21", "--private"}).out, "2\n");
        ASSERT_EQ(Run(VELCORE_CAL, {Cal(), "add", "Fair", "2026-12-22", "--banner"}).out, "3\n");
        ASSERT_EQ(Run(VELCORE_CAL, {Cal(), "add", "Walk", "2026-12-22"}).out, "4\n");
        ASSERT_EQ(Run(VELCORE_NAMES, {Book(), "add", "First Name=Ann"}).out, "1\n");
        // Added as completed so that archive-now takes it; the read-only case needs item 1 to be
        // archived already.
        ASSERT_EQ(Run(VELCORE_TODO, {List(), "add", "Old", "--status", "completed"}).out, "1\n");
        ASSERT_EQ(Run(VELCORE_TODO, {List(), "archive-now"}).out, "1\n");
    }
    // Runs one program with a fixed time zone and a fixed present, and with the home and XDG
    // folders inside the test's folder, so the result does not hang on the machine or its user.
    // All runs write to the same run.out and run.err, so two must not overlap.
    ProgramRun Run(const char* program, std::vector<std::string> args) {
        // The program's path goes in front as the first argument. args is a copy, so the table of
        // cases keeps its own list unchanged.
        args.insert(args.begin(), program);
        return vel::test::RunProgram(
            args, {.environment = {"TZ=America/New_York", "VELCORE_NOW=2026-12-20T09:00:00",
                                   "VELCORE_NOTIFIER=", "HOME=" + dir.Path(),
                                   "XDG_RUNTIME_DIR=" + dir.File("run"),
                                   "XDG_DATA_HOME=" + dir.File("data"),
                                   "XDG_CONFIG_HOME=" + dir.File("config")},
                   .folder = dir.Path(),
                   .outPath = dir.File("run.out"),
                   .errPath = dir.File("run.err")});
    }
    // Some cases hand a file to the wrong program on purpose, such as Book() to velcore-cal, to
    // see that a record file of another kind is refused.
    std::string Cal() const { return dir.File("Day.CL"); }
    std::string Book() const { return dir.File("Book.NM"); }
    std::string List() const { return dir.File("List.TD"); }

    vel::test::TempDir dir;
};

// The cases run in order on the same files, which are not set up again in between, so a case that
// changes a record affects those after it. The alarm case that expects event 5 shows this: SetUp
// used ids 1 to 4, so the number holds only if the "soon" case before it added nothing. A new case
// that adds an event belongs after it, or the 5 has to change.
TEST_F(ToolRefusalsTest, BadArgumentsGiveOneAndRefusedRecordsTwoWithTheReason) {
    // Plain text, unlike the wrong-kind cases, which pass a real record file of another program.
    const std::string notes = dir.File("Notes.txt");
    vel::test::WriteFileBytes(notes, "not a record file");
    // The name serves only to label a failure, and args leaves out the program, which Run puts in
    // front.
    const struct {
        const char* name;
        const char* program;
        std::vector<std::string> args;
        int status;
        std::string message;  // a part of what standard error says
    } cases[] = {
        // velcore-cal edit and add
        {"no such event", VELCORE_CAL, {Cal(), "edit", "12", "--text", "x"}, 1,
         "no event has the id 12"},
        {"private event", VELCORE_CAL, {Cal(), "edit", "2", "--text", "x"}, 2,
         "event 2 is private and private text is hidden"},
        {"nothing to change", VELCORE_CAL, {Cal(), "edit", "4"}, 1, "edit needs --text"},
        {"series without a date", VELCORE_CAL, {Cal(), "edit", "1", "--text", "x"}, 1,
         "event 1 repeats; edit needs --date"},
        {"series without an answer", VELCORE_CAL,
         {Cal(), "edit", "1", "--text", "x", "--date", "2026-12-14"}, 1,
         "--this or --future says which"},
        {"date off the series", VELCORE_CAL,
         {Cal(), "edit", "1", "--text", "x", "--date", "2026-12-15", "--this"}, 1,
         "event 1 does not occur on 2026-12-15"},
        {"both answers", VELCORE_CAL,
         {Cal(), "edit", "1", "--text", "x", "--date", "2026-12-14", "--this", "--future"}, 1,
         "--this or --future, not both"},
        {"banner with a time", VELCORE_CAL, {Cal(), "edit", "3", "--start", "9:00"}, 1,
         "event 3 is a banner"},
        {"end before start", VELCORE_CAL, {Cal(), "edit", "1", "--end", "8:00", "--date",
                                           "2026-12-14", "--this"}, 1, "is not after the start"},
        {"alarm on an untimed event", VELCORE_CAL, {Cal(), "edit", "4", "--alarm", "5"}, 1,
         "--alarm needs a timed event"},
        {"alarm of no minutes", VELCORE_CAL,
         {Cal(), "add", "Tea", "2026-12-22", "16:00", "--alarm", "soon"}, 1,
         "\"soon\" is no number of minutes"},
        {"alarm without a notifier", VELCORE_CAL,
         {Cal(), "add", "Tea", "2026-12-22", "16:00", "--alarm", "5"}, 2,
         "event 5 keeps no alarm"},
        {"timed event across midnight", VELCORE_CAL,
         {Cal(), "add", "Night", "2026-12-22", "22:00", "23:00", "--end-date", "2026-12-23"}, 1,
         "a timed event ends on the date it starts"},
        {"banner with a time of day", VELCORE_CAL, {Cal(), "add", "Fair", "2026-12-22", "9:00",
                                                    "--banner"}, 1, "a banner takes TEXT DATE"},
        {"calendar of another kind", VELCORE_CAL, {Book(), "edit", "1", "--text", "x"}, 2,
         "not a calendar"},
        // velcore-names
        {"no such card", VELCORE_NAMES, {Book(), "show", "12"}, 1, "no card has the id 12"},
        {"no card to check", VELCORE_NAMES, {Book(), "check", "12"}, 1, "no card has the id 12"},
        {"not a card id", VELCORE_NAMES, {Book(), "delete", "one"}, 1, "\"one\" is not a card id"},
        {"not a field", VELCORE_NAMES, {Book(), "edit", "1", "Shoe=42"}, 1,
         "\"Shoe=42\" is not FIELD=VALUE"},
        {"card left empty", VELCORE_NAMES, {Book(), "edit", "1", "First Name="}, 2,
         "card 1 would have no text left"},
        {"names format", VELCORE_NAMES, {Book(), "list", "--format", "xml"}, 1,
         "--format is json, not \"xml\""},
        {"address book not a record file", VELCORE_NAMES, {notes, "show", "1"}, 2,
         "not an address book"},
        // velcore-todo
        {"no such item", VELCORE_TODO, {List(), "edit", "12", "--text", "x"}, 1,
         "no item has the id 12"},
        {"no item to complete", VELCORE_TODO, {List(), "complete", "12"}, 1,
         "no item has the id 12"},
        {"archived item", VELCORE_TODO, {List(), "edit", "1", "--priority", "high"}, 2,
         "item 1 is archived and archived items are read-only"},
        {"due and no due", VELCORE_TODO, {List(), "edit", "1", "--due", "2026-12-24", "--no-due"},
         1, "--due or --no-due, not both"},
        {"bad status", VELCORE_TODO, {List(), "edit", "1", "--status", "late"}, 1,
         "the status \"late\" is not"},
        {"empty text", VELCORE_TODO, {List(), "edit", "1", "--text", ""}, 1, "the text is empty"},
        {"todo format", VELCORE_TODO, {List(), "show", "1", "--format", "csv"}, 1,
         "--format is json, not \"csv\""},
        {"to-do file of another kind", VELCORE_TODO, {Cal(), "delete", "1"}, 2,
         "not a to-do file"},
    };
    // EXPECT rather than ASSERT in the loop lets the remaining cases run after a failure, each
    // reported with its name and what the program said.
    for (const auto& c : cases) {
        const ProgramRun run = Run(c.program, c.args);
        EXPECT_EQ(run.status, c.status) << c.name << "\n" << run.err;
        // Looks for the message anywhere in standard error, so a program may print more around it,
        // such as its own name.
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.name << "\n" << run.err;
    }
    // What was refused left the records as they were; the alarm refused kept its event.
    EXPECT_NE(Run(VELCORE_CAL, {Cal(), "show", "1"}).out.find("text: Standup\n"),
              std::string::npos);
    // The add of event 5 ended with status 2, yet the event must be there without its alarm: that
    // status does not always mean nothing was stored.
    EXPECT_NE(Run(VELCORE_CAL, {Cal(), "show", "5"}).out.find("alarm: none\n"), std::string::npos);
    // The edit that would have emptied the only field must leave Ann in place.
    EXPECT_NE(Run(VELCORE_NAMES, {Book(), "show", "1"}).out.find("First Name: Ann\n"),
              std::string::npos);
    // Still "none" because setting the priority to high was refused for the archived item; this
    // also shows that an archived item can be read.
    EXPECT_NE(Run(VELCORE_TODO, {List(), "show", "1"}).out.find("priority: none\n"),
              std::string::npos);
}

}  // namespace
