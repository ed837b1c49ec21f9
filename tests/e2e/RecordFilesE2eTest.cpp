// The record files as a user meets them in velcore: a damaged record is told once and
// set aside while the rest of the file goes on working, the backup keeps the last
// good copy, and what velcore-cal adds to an open calendar shows in its windows.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <vector>

#include <velcore/HostDatabaseFile.h>
#include <velcore/KindCode.h>

#include "CalendarRuns.h"
#include "RunProgram.h"
#include "TempDir.h"

namespace vel::e2e {
namespace {

// Overwrites one record's data with a single zero byte, leaving its row and id in place, so the
// file still opens as a database and only that record is unreadable. An UPDATE that matches no row
// also returns SQLITE_OK, so the change count is what proves the id existed. The id goes into the
// SQL as plain text and must be a bare number.
void Damage(const std::string& file, const std::string& id) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    const std::string sql = "UPDATE records SET data = x'00' WHERE id = " + id;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_EQ(sqlite3_changes(db), 1);
    sqlite3_close(db);
}

// velcore-cal run with args, its output caught in the home.
ProgramRun CalOn(const Home& home, std::vector<std::string> args) {
    args.insert(args.begin(), VELCORE_CAL);
    vel::test::RunOptions options;
    options.outPath = home.File("cal.out");
    options.errPath = home.File("cal.err");
    return vel::test::RunProgram(args, options);
}

// velcore-cal run on the home's calendar.
ProgramRun Cal(const Home& home, std::vector<std::string> args) {
    // CalOn puts the program in front afterwards, so {"check"} becomes program, calendar file,
    // "check".
    args.insert(args.begin(), CalendarFile(home));
    return CalOn(home, std::move(args));
}

// Adds an all-day event and returns the first line velcore-cal prints, which the tests use as the
// new record's id, both for Damage and to match what "check" reports. Without a newline the whole
// output is returned.
std::string Added(const Home& home, const std::string& text, const std::string& date) {
    const ProgramRun run = Cal(home, {"add", text, date});
    EXPECT_RAN(run);
    return run.out.substr(0, run.out.find('\n'));
}

// The descriptions of every record of a file of another plug-in, read through the
// host's store alone.
std::vector<std::string> Described(const std::string& file, KindCode kind) {
    // Opened read-only, so looking at a file between runs cannot alter it. The key range runs from
    // id 0 to the largest 32-bit id. A damaged record must not fail the query: it is simply
    // missing from the result, which the damaged note's test relies on.
    HostDatabaseFile store(file, kind);
    EXPECT_EQ(store.OpenDatabaseFile(HostDatabaseFile::OpenMode::kReadOnly), 0);
    RecordList records;
    EXPECT_EQ(store.QueryRange(HostDatabaseFile::IdKey(0), HostDatabaseFile::IdKey(UINT32_MAX), 0,
                               records),
              0);
    std::vector<std::string> described;
    for (const RecordPtr& record : records) {
        described.push_back(record->Describe());
    }
    return described;
}

constexpr KindCode kNotes = MakeKindCode("VNOT");

// The literals join into one line without breaks, the form in which the message must appear in the
// output.
constexpr const char* kOneUnreadable =
    "message: 1 record of \"MyCal.CL\" could not be read. It is left in the file as it was "
    "and is not shown; the rest of the file can be used as usual. The backup "
    "\"MyCal.CL.dbk\" keeps the last good copy.";

TEST(RecordFiles, ADamagedEventIsToldOnceAndSetAsideAndTheCalendarGoesOn) {
    Home home;
    EXPECT_RAN(home.RunScript("first.vel", "launch Calendar 1\nsize @front 463 326\n"));
    Added(home, "Choir", "2026-12-01");
    const std::string dentist = Added(home, "Dentist", "2026-12-02");
    Added(home, "Gym", "2026-12-03");
    // Done between two runs, while no velcore has the file open, so the next start is the first to
    // meet the bad record.
    Damage(CalendarFile(home), dentist);

    // Tuesday 8 December: row 1, column 2; its empty part lies below its lines.
    const ProgramRun run = home.RunScript("damaged.vel", R"(launch Calendar 1
size @front 463 326
print text @front
click @front 165 150
type "Pack bags"
key Return
menu Calendar "Show Today"
)");
    EXPECT_RAN(run);
    EXPECT_EQ(CountLines(run.out, kOneUnreadable), 1) << run.out;
    EXPECT_EQ(CountLines(run.out, "Choir"), 1) << run.out;
    EXPECT_EQ(CountLines(run.out, "Gym"), 1) << run.out;
    EXPECT_EQ(run.out.find("Dentist"), std::string::npos) << run.out;
    // The event typed after the damage must reach the file, which shows that the calendar still
    // saves and does not merely display.
    EXPECT_EQ(LinesOn(home, Date("2026-12-08")), std::vector<std::string>{"Pack bags"});

    // The backup kept the three events as they were before the damage.
    const std::string backup = CalendarFile(home) + ".dbk";
    ASSERT_TRUE(vel::test::ReadFileBytes(backup).size() > 0);
    const ProgramRun listed =
        CalOn(home, {backup, "list", "--from", "2026-12-01", "--to", "2026-12-03"});
    EXPECT_RAN(listed);
    for (const char* text : {"Choir", "Dentist", "Gym"}) {
        EXPECT_NE(listed.out.find(std::string("\t") + text + "\n"), std::string::npos) << text;
    }
    EXPECT_EQ(listed.out.find("Pack bags"), std::string::npos);

    // The damaged record must still be in the file after velcore has written "Pack bags" to it:
    // "check" names it by its id and exits with 2.
    const ProgramRun check = Cal(home, {"check"});
    EXPECT_EQ(check.status, 2);
    EXPECT_NE(check.out.find("event " + dentist + " cannot be read"), std::string::npos)
        << check.out;
}

TEST(RecordFiles, ADamagedNoteIsToldOnceAndTheOtherNotesOpen) {
    Home home;
    EXPECT_RAN(home.RunScript("three.vel", R"(close @front
launch JOTPAD 1
type "Shopping"
launch JOTPAD 1
type "Dentist on Tuesday"
launch JOTPAD 1
type "Call Mum"
)"));
    // The next day's first change brings the backup up to the three notes.
    EXPECT_RAN(home.RunScript("next.vel", "launch JOTPAD 1\ntype \"Plants\"\n"));
    const std::string notes = home.File("data/velcore/jotpad/NOTEPAD.NOT");
    // Four readable notes are needed before the damage; id 2 is the second one typed, "Dentist on
    // Tuesday".
    ASSERT_EQ(Described(notes, kNotes).size(), 4u);
    Damage(notes, "2");

    // The windows are printed before anything is launched, so the notes found there were reopened
    // from the file at the start.
    const ProgramRun run = home.RunScript("damaged.vel", R"(print windows
launch JOTPAD 1
type "Seeds"
)");
    EXPECT_RAN(run);
    EXPECT_EQ(CountLines(run.out,
                         "message: 1 record of \"NOTEPAD.NOT\" could not be read. It is left "
                         "in the file as it was and is not shown; the rest of the file can be "
                         "used as usual. The backup \"NOTEPAD.NOT.dbk\" keeps the last good "
                         "copy."),
              1)
        << run.out;
    for (const char* shown : {"Note: Shopping", "Note: Call Mum", "Note: Plants"}) {
        EXPECT_NE(run.out.find(shown), std::string::npos) << run.out;
    }
    EXPECT_EQ(run.out.find("Dentist"), std::string::npos) << run.out;
    EXPECT_EQ(Described(notes, kNotes),
              (std::vector<std::string>{"Shopping", "Call Mum", "Plants", "Seeds"}));
    // The backup still has the damaged note and lacks "Seeds", so saving after the damage did not
    // replace the good copy.
    EXPECT_EQ(Described(notes + ".dbk", kNotes),
              (std::vector<std::string>{"Shopping", "Dentist on Tuesday", "Call Mum", "Plants"}));
}

TEST(RecordFiles, AFolderWhereTheCalendarBelongsIsToldInWords) {
    Home home;
    // Creates the missing parent folders too, so the calendar's own path is already taken by a
    // folder when velcore first starts in this home.
    std::filesystem::create_directories(CalendarFile(home));
    const ProgramRun run = home.RunScript("folder.vel", "launch Calendar 1\n");
    EXPECT_RAN(run);
    EXPECT_EQ(
        CountLines(run.out, "message: \"" + CalendarFile(home) + "\" is a folder, not a file."), 1)
        << run.out;
}

TEST(RecordFiles, AnEventAddedFromTheCommandLineShowsInTheOpenCalendar) {
    Home home;
    // velcore-cal runs from inside the script, while the calendar is open, and the wait gives the
    // window time to pick up the change. Typing "Tea" afterwards makes the open calendar write to
    // the same file, so finding both lines shows that neither program overwrote the other's event.
    const ProgramRun run = home.RunScript("beside.vel",
                                          "menu Calendar \"Show Today\"\n"
                                          "run " VELCORE_CAL " " +
                                              CalendarFile(home) +
                                              " add Lunch 2026-12-20 12:00 13:00\n"
                                              "wait 2s\n"
                                              "expect text @front \"12:00pm-1:00pm Lunch\"\n"
                                              "click @front 40 200\n"
                                              "type \"16:00 Tea\"\n"
                                              "key Return\n");
    EXPECT_RAN(run);
    const std::vector<std::string> lines = LinesOn(home, Date("2026-12-20"));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "12:00pm-1:00pm Lunch");
    // Only the start and the end are compared: "16:00 Tea" must become a line from "4:00pm" to "
    // Tea", whatever stands between them.
    EXPECT_EQ(lines[1].substr(0, 6), "4:00pm");
    EXPECT_EQ(lines[1].substr(lines[1].size() - 4), " Tea");
}

}  // namespace
}  // namespace vel::e2e
