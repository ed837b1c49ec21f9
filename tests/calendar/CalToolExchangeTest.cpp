/*
 * Runs the calendar program's file exchange with the clock, time zone and home directories fixed,
 * so that exact bytes and dates can be expected. The tests write or read CSV files directly and
 * read calendars back through the list command, which shows the ids and order the events were
 * given. A refused import is checked by its exit status and by an unchanged listing.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "RunProgram.h"
#include "TempDir.h"

namespace cal::test {
namespace {

using vel::test::ProgramRun;
using vel::test::ReadFileBytes;
using vel::test::WriteFileBytes;

// velcore-cal's export, import and sync, with the clock pinned to 2026-12-20.
class CalToolExchange : public ::testing::Test {
protected:
    ProgramRun Cal(std::vector<std::string> args) {
        args.insert(args.begin(), VELCORE_CAL);
        vel::test::RunOptions options;
        // HOME and XDG_DATA_HOME point into the temporary directory, so whatever the program finds
        // through them is apart from the real user's and the same for the test's later runs.
        options.environment = {"VELCORE_NOW=2026-12-20T09:00:00", "TZ=UTC",
                               "HOME=" + dir.Path(), "XDG_DATA_HOME=" + dir.File("data")};
        options.outPath = dir.File("run.out");
        options.errPath = dir.File("run.err");
        return vel::test::RunProgram(args, options);
    }
    void Ok(std::vector<std::string> args) {
        const ProgramRun run = Cal(std::move(args));
        ASSERT_EQ(run.status, 0) << run.err;
    }
    std::string List(const std::string& file, const std::string& from, const std::string& to) {
        const ProgramRun run = Cal({file, "list", "--from", from, "--to", to});
        EXPECT_EQ(run.status, 0) << run.err;
        return run.out;
    }

    vel::test::TempDir dir;
    std::string calendar = dir.File("My.CL");
    std::string csv = dir.File("out.csv");
};

TEST_F(CalToolExchange, ADailySeriesExportsOneLineADayFromSixDaysBeforeTodayFor377Days) {
    // Six days before 2026-12-20 is 12-14, and 377 days counted from there end on 2027-12-25. The
    // series starts earlier, so the window sets the first line.
    Ok({calendar, "add", "Walk", "2026-01-01", "--repeat", "every day"});
    Ok({calendar, "export", csv, "--columns", "Text,Date (m/d/y)"});
    const std::string text = ReadFileBytes(csv);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 377);
    EXPECT_EQ(text.substr(0, 18), "Walk,12/14/2026\r\nW");
    EXPECT_EQ(text.substr(text.size() - 17), "Walk,12/25/2027\r\n");
}

TEST_F(CalToolExchange, EveryColumnUnderAHeaderAndPrivateTextMasked) {
    Ok({calendar, "add", "Dentist", "2026-12-21", "9:30", "10:15"});
    Ok({calendar, "add", "Salary talk", "2026-12-22", "--private"});
    Ok({calendar, "export", csv, "--separator", ";"});
    EXPECT_EQ(ReadFileBytes(csv),
              "Text;Date (m/d/y);Date (d/m/y);Start Time;End Time;Private\r\n"
              "Dentist;12/21/2026;21/12/2026;09:30;10:15;\r\n"
              "Private;12/22/2026;22/12/2026;;;1\r\n");
}

TEST_F(CalToolExchange, ImportMovesEarlyDaysDropsBackwardTimesAndReadsDayFirstDates) {
    // The 1904 date becomes 1905-01-01, and the row whose end is before its start is left out
    // without using up an id, so Lunch gets 2. The quotes keep the comma inside the text.
    WriteFileBytes(dir.File("in.csv"),
                   "Text,Date (m/d/y),Start Time,End Time\r\n"
                   "Old,12/31/1904,,\r\n"
                   "Backwards,3/4/2027,10:00,9:00\r\n"
                   "\"Lunch, with Ann\",3/4/2027,12:00,13:00\r\n");
    const ProgramRun run = Cal({calendar, "import", dir.File("in.csv")});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "2 events imported, 1 lines left out\n");
    EXPECT_EQ(List(calendar, "1905-01-01", "1905-01-01"), "1905-01-01\t\t1\tone-time\tOld\n");
    EXPECT_EQ(List(calendar, "2027-03-04", "2027-03-04"),
              "2027-03-04\t12:00pm-1:00pm\t2\tone-time\tLunch, with Ann\n");
    // Separator, column order and line ends differ here and no option says so; the program has to
    // find this from the file. 30/4 is a date only with the day first.
    WriteFileBytes(dir.File("dmy.csv"), "End Time;Text;Date (d/m/y);Start Time\n10:30;Talk;30/4/2027;9:00\n");
    Ok({calendar, "import", dir.File("dmy.csv")});
    EXPECT_EQ(List(calendar, "2027-04-30", "2027-04-30"),
              "2027-04-30\t9:00am-10:30am\t3\tone-time\tTalk\n");
}

TEST_F(CalToolExchange, AFileThatCannotBeImportedImportsNothing) {
    Ok({calendar, "add", "Kept", "2026-12-21"});
    const std::string before = List(calendar, "1905-01-01", "2038-12-31");
    // The first row is fine by itself; it must not be kept when the second fails.
    WriteFileBytes(dir.File("bad.csv"), "Lunch,1/2/2027\n\"Dinner,1/3/2027\n");
    const ProgramRun run = Cal({calendar, "import", dir.File("bad.csv")});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("line 2: a quoted field is not closed; nothing was imported"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(Cal({calendar, "import", dir.File("missing.csv")}).status, 2);
    // The same broken file gives 1 here, not 2: the unknown column decides the status ahead of the
    // file's contents.
    EXPECT_EQ(Cal({calendar, "import", dir.File("bad.csv"), "--columns", "Text,Phone"}).status, 1);
    EXPECT_EQ(List(calendar, "1905-01-01", "2038-12-31"), before);
}

TEST_F(CalToolExchange, SyncJoinsTwoCalendarsAndASecondRunChangesNothing) {
    const std::string other = dir.File("Other.CL");
    Ok({calendar, "add", "Mine", "2026-12-21"});
    Ok({other, "add", "Theirs", "2026-12-22"});
    ProgramRun run = Cal({calendar, "sync", other});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "1 records to " + calendar + ", 1 to " + other +
                           ", 0 deletions, 0 conflict copies (the first synchronization)\n");
    // The second run has nothing to pass on and no longer calls itself the first.
    run = Cal({calendar, "sync", other});
    EXPECT_EQ(run.out, "0 records to " + calendar + ", 0 to " + other +
                           ", 0 deletions, 0 conflict copies\n");
    // Mine gets id 2 in the other file, where Theirs already has 1.
    EXPECT_EQ(List(other, "2026-12-21", "2026-12-22"),
              "2026-12-21\t\t2\tone-time\tMine\n2026-12-22\t\t1\tone-time\tTheirs\n");
    EXPECT_EQ(Cal({calendar, "sync", calendar}).status, 1);
}

}  // namespace
}  // namespace cal::test
