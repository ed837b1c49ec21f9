/*
 * Runs the velcore-cal program as a separate process on files of a temporary folder and checks its
 * exit status, its two output streams and the bytes it leaves on disk. The fixture's helpers build
 * command lines and hand back what was printed; the banner is the exception, written through
 * CalendarStore in the test process. AddWeek gives several tests the same calendar, and its ids, 1
 * to 7 with the banner as 8, reappear in the expected listings, so a change in its order of calls
 * changes those too. Refused arguments end with status 1 and unusable files with status 2.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include <velcore/DateText.h>

#include "RunProgram.h"
#include "TempDir.h"
#include "core/CalendarStore.h"
#include "rules/EventAccessor.h"

namespace cal::test {
namespace {

using vel::test::ProgramRun;
using vel::test::RunProgram;

// velcore-cal run as a user runs it, on files of a temporary folder.
class CalToolTest : public ::testing::Test {
protected:
    ProgramRun Cal(std::vector<std::string> args) {
        return RunProgram(VELCORE_CAL, std::move(args), dir);
    }
    // Adds an event and returns the id it printed.
    std::string Add(std::vector<std::string> args) {
        args.insert(args.begin(), {calendar, "add"});
        const ProgramRun run = Cal(args);
        // EXPECT, since the fatal ASSERT forms return without a value and do not compile in a
        // function that returns a string. A failed add is reported and the test goes on.
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_TRUE(run.err.empty()) << run.err;
        // Drops the newline that ends the output: "1\n" becomes "1". No output gives an empty id,
        // which matches none of the expected ones.
        return run.out.empty() ? "" : run.out.substr(0, run.out.size() - 1);
    }
    std::string List(const std::string& from, const std::string& to) {
        const ProgramRun run = Cal({calendar, "list", "--from", from, "--to", to});
        EXPECT_EQ(run.status, 0) << run.err;
        return run.out;
    }
    // A banner, which the command has no way to add.
    void AddBanner(const std::string& date, vel::TimeValue duration, const std::string& text) {
        vel::TimeValue start = 0;
        // A failed ASSERT leaves only this helper; the calling test carries on without the banner.
        ASSERT_TRUE(vel::ParseDate(date, start));
        // The store is local, so it is destroyed before the next command starts on the same file.
        CalendarStore store(calendar);
        ASSERT_EQ(store.OpenDatabaseFile(), 0);
        const vel::RecordPtr record = store.NewRecord();
        EventAccessor event(record);
        event.MakeBanner(start, duration, BannerPlacement{});
        event.SetFieldText(vel::kTextTag, text);
        store.CommitRecord(*record);
    }
    // Fills the calendar with the events the listings below expect.
    void AddWeek() {
        // Ids count up from 1 in the order of the adds, and exclude, include and the listings
        // refer to events by them. The first add also creates the file.
        EXPECT_EQ(Add({"Dentist", "2026-12-21", "9:00", "10:00"}), "1");
        EXPECT_EQ(Add({"Lunch with Ann", "12/21/2026"}), "2");
        EXPECT_EQ(Add({"Stand-up", "2026-12-21", "8:30am", "8:45am", "--repeat", "every weekday",
                       "--until", "2026-12-31"}),
                  "3");
        EXPECT_EQ(Add({"Gym", "Dec 22 2026", "6pm", "--repeat", "5"}), "4");
        EXPECT_EQ(Add({"Salary talk", "2026-12-23", "--private"}), "5");
        EXPECT_EQ(Add({"Lunch", "2026-12-21"}), "6");
        EXPECT_EQ(Add({"Zoo trip", "2026-12-21", "--repeat", "Special"}), "7");
        // 2 * 86400 + 72000 seconds are 2 days and 20 hours, so the banner runs from the start of
        // the 20th to 20:00 on the 22nd: it is listed on the 21st and 22nd but not on the 23rd.
        AddBanner("2026-12-20", 2 * 86400 + 72000, "Holiday week");
    }

    // dir stands before calendar because the initializer of calendar uses it, and members are
    // initialized in the order of their declaration.
    vel::test::TempDir dir;
    std::string calendar = dir.File("My.CL");
};

TEST_F(CalToolTest, ListsEveryOccurrenceDateByDateInDayOrder) {
    AddWeek();
    // Within a date the banner comes first, then events without a time, then timed ones by their
    // start. The three untimed events of the 21st stand in text order although their ids are 6, 2
    // and 7. The private event is listed as Private, without its text.
    EXPECT_EQ(List("2026-12-21", "2026-12-23"),
              "2026-12-21\t\t8\tbanner\tHoliday week\n"
              "2026-12-21\t\t6\tone-time\tLunch\n"
              "2026-12-21\t\t2\tone-time\tLunch with Ann\n"
              "2026-12-21\t\t7\trepeating\tZoo trip\n"
              "2026-12-21\t8:30am-8:45am\t3\trepeating\tStand-up\n"
              "2026-12-21\t9:00am-10:00am\t1\tone-time\tDentist\n"
              "2026-12-22\t\t8\tbanner\tHoliday week\n"
              "2026-12-22\t8:30am-8:45am\t3\trepeating\tStand-up\n"
              "2026-12-22\t6:00pm\t4\trepeating\tGym\n"
              "2026-12-23\t\t5\tone-time\tPrivate\n"
              "2026-12-23\t8:30am-8:45am\t3\trepeating\tStand-up\n");
    // 4 January is a Monday, so the weekday series would be listed here but for its --until date.
    EXPECT_EQ(List("2027-01-04", "2027-01-05"), "2027-01-05\t6:00pm\t4\trepeating\tGym\n")
        << "the stand-up ended on 31 December";
}

TEST_F(CalToolTest, ExcludeAndIncludeChangeTheDatesOfASeries) {
    AddWeek();
    EXPECT_EQ(Cal({calendar, "exclude", "3", "2026-12-22"}).status, 0);
    EXPECT_EQ(Cal({calendar, "include", "3", "12/26/2026"}).status, 0);
    // The 22nd has lost its stand-up, and the 26th, a Saturday that the weekday rule would skip,
    // has gained one.
    EXPECT_EQ(List("2026-12-22", "2026-12-26"),
              "2026-12-22\t\t8\tbanner\tHoliday week\n"
              "2026-12-22\t6:00pm\t4\trepeating\tGym\n"
              "2026-12-23\t\t5\tone-time\tPrivate\n"
              "2026-12-23\t8:30am-8:45am\t3\trepeating\tStand-up\n"
              "2026-12-24\t8:30am-8:45am\t3\trepeating\tStand-up\n"
              "2026-12-25\t8:30am-8:45am\t3\trepeating\tStand-up\n"
              "2026-12-26\t8:30am-8:45am\t3\trepeating\tStand-up\n");
    // Putting the excluded date back restores it; a one-time event has no dates to change.
    EXPECT_EQ(Cal({calendar, "include", "3", "2026-12-22"}).status, 0);
    EXPECT_NE(List("2026-12-22", "2026-12-22").find("Stand-up"), std::string::npos);
    // Id 1 is the one-time Dentist and 99 is not in the calendar; both get the same message.
    for (const char* id : {"1", "99"}) {
        SCOPED_TRACE(id);
        const ProgramRun run = Cal({calendar, "exclude", id, "2026-12-21"});
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find("no repeating event has the id"), std::string::npos) << run.err;
    }
}

TEST_F(CalToolTest, ATextThatIsNotUtf8IsStoredWithReplacementCharacters) {
    // A Latin-1 e-acute, a stray continuation byte, and a text that only fits the day
    // cell's buffer before its bad bytes grow into three each.
    EXPECT_EQ(Add({"Caf\xE9 \x80", "2026-12-21"}), "1");
    EXPECT_EQ(List("2026-12-21", "2026-12-21"),
              "2026-12-21\t\t1\tone-time\tCaf\xEF\xBF\xBD \xEF\xBF\xBD\n");
    // Each bad byte becomes a replacement character of three bytes, so 200 bytes grow to 600 and
    // pass the limit of 255. The length is judged after the conversion, not before.
    const ProgramRun grown = Cal({calendar, "add", std::string(200, '\xFF'), "2026-12-21"});
    EXPECT_EQ(grown.status, 1);
    EXPECT_NE(grown.err.find("the text must have 1 to 255 bytes"), std::string::npos) << grown.err;
}

TEST_F(CalToolTest, BadArgumentsAreRefusedWithAUsageLineAndChangeNothing) {
    AddWeek();
    const std::string before = vel::test::ReadFileBytes(calendar);
    // Some cases sit right at a limit: 256 bytes of text are one too many, 9:00 to 9:00 has no
    // length, and an --until date of the 20th lies one day before the event.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {calendar},
        {calendar, "frob"},
        {calendar, "add", "Dentist"},
        {calendar, "add", "", "2026-12-21"},
        {calendar, "add", std::string(256, 'x'), "2026-12-21"},
        {calendar, "add", "Dentist", "2026-02-30"},
        {calendar, "add", "Dentist", "1904-12-31"},
        {calendar, "add", "Dentist", "2026-12-21", "25:00"},
        {calendar, "add", "Dentist", "2026-12-21", "9:00", "9:00"},
        {calendar, "add", "Dentist", "2026-12-21", "9:00", "10:00", "11:00"},
        {calendar, "add", "Dentist", "2026-12-21", "--until", "2026-12-31"},
        {calendar, "add", "Dentist", "2026-12-21", "--repeat", "2", "--until", "2026-12-20"},
        {calendar, "add", "Dentist", "2026-12-21", "--repeat", "12"},
        {calendar, "add", "Dentist", "2026-12-21", "--repeat", "Every Day"},
        {calendar, "add", "Dentist", "2026-12-21", "--repeat"},
        {calendar, "add", "Dentist", "2026-12-21", "--colour", "red"},
        {calendar, "list", "--from", "2026-12-21"},
        {calendar, "list", "--from", "2026-12-22", "--to", "2026-12-21"},
        {calendar, "list", "2026-12-21", "--from", "2026-12-21", "--to", "2026-12-22"},
        {calendar, "exclude", "three", "2026-12-21"},
        {calendar, "exclude", "3"},
        {calendar, "include", "3", "someday"},
    };
    for (const std::vector<std::string>& args : cases) {
        std::string line;
        for (const std::string& arg : args) {
            // Cut to 20 characters, so that the text of 256 does not flood a failure message.
            line += " [" + arg.substr(0, 20) + "]";
        }
        SCOPED_TRACE(line);
        const ProgramRun run = Cal(args);
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find("velcore-cal: "), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("usage: velcore-cal FILE.CL add"), std::string::npos) << run.err;
        EXPECT_TRUE(run.out.empty());
    }
    EXPECT_EQ(vel::test::ReadFileBytes(calendar), before);
    const ProgramRun help = Cal({"--help"});
    EXPECT_EQ(help.status, 0);
    // rfind with position 0 can match only at the start, so the help must begin with this text.
    // Help that was asked for goes to standard output with status 0, while a usage error prints
    // its usage to standard error.
    EXPECT_EQ(help.out.rfind("usage: velcore-cal", 0), 0u);
}

TEST_F(CalToolTest, FilesThatAreNoSoundCalendarAreRefusedAndLeftAlone) {
    AddWeek();
    // A names file, a calendar cut short, and bytes that are no record file at all.
    const std::string names = dir.File("Names.NM");
    {
        // The inner scope destroys this store before the program is run on its file.
        vel::HostDatabaseFile store(names, vel::MakeKindCode("VNAM"));
        ASSERT_EQ(store.StoreCreate(), 0);
    }
    const std::string whole = vel::test::ReadFileBytes(calendar);
    const std::string cut = dir.File("Cut.CL");
    // Half of a real calendar still begins like one, so it is reported as damaged and not as no
    // record file.
    vel::test::WriteFileBytes(cut, whole.substr(0, whole.size() / 2));
    const std::string noise = dir.File("Noise.CL");
    vel::test::WriteFileBytes(noise, std::string(4096, '\x5a'));
    const std::string folder = dir.File("Folder.CL");
    std::filesystem::create_directory(folder);
    struct Case {
        std::string path;
        const char* says;
    };
    const Case cases[] = {
        {names, "another kind of records"},
        {cut, "damaged"},
        {noise, "no record file"},
        {folder, "it is a folder, not a calendar file"},
        {dir.File("Missing.CL"), "no such file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const std::string before = vel::test::ReadFileBytes(c.path);
        // One command that reads and one that writes, since both have to refuse the file.
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{c.path, "list", "--from", "2026-12-21", "--to",
                                       "2026-12-22"},
              std::vector<std::string>{c.path, "exclude", "3", "2026-12-21"}}) {
            SCOPED_TRACE(args[1]);
            const ProgramRun run = Cal(args);
            EXPECT_EQ(run.status, 2);
            EXPECT_NE(run.err.find(c.path + ": "), std::string::npos) << run.err;
            EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
            EXPECT_TRUE(run.out.empty());
        }
        // add creates a calendar that is missing, as the first add of AddWeek does, so it is tried
        // only on paths that exist. Run on the missing one, it would make the check after the loop
        // fail.
        if (c.path != dir.File("Missing.CL")) {
            const ProgramRun add = Cal({c.path, "add", "Dentist", "2026-12-21"});
            EXPECT_EQ(add.status, 2) << add.err;
        }
        EXPECT_EQ(vel::test::ReadFileBytes(c.path), before);
    }
    EXPECT_FALSE(std::filesystem::exists(dir.File("Missing.CL"))) << "listing creates nothing";
}

TEST_F(CalToolTest, ListingNeverChangesTheFile) {
    AddWeek();
    // An hour back, so that any write would show in the time as well as in the bytes.
    const auto past = std::filesystem::last_write_time(calendar) - std::chrono::hours(1);
    std::filesystem::last_write_time(calendar, past);
    const std::string before = vel::test::ReadFileBytes(calendar);
    // The range spans 134 years and starts the day after the 1904-12-31 that add refuses. A
    // listing with content shows that the file was really read.
    EXPECT_FALSE(List("1905-01-01", "2038-12-31").empty());
    EXPECT_EQ(vel::test::ReadFileBytes(calendar), before);
    EXPECT_EQ(std::filesystem::last_write_time(calendar), past);
}

}  // namespace
}  // namespace cal::test
