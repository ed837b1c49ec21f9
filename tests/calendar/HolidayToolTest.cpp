/*
 * Runs the make-holidays program on small scripts and checks the calendar file it writes or the
 * errors it prints. Make writes the script, runs the program and returns its exit status and error
 * text; the tests then open the output as a CalendarStore or compare its bytes. One test takes a
 * sound script through to the dates of its series, the other feeds in one bad line at a time and
 * expects the old output to survive.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include <velcore/DateText.h>

#include "RunProgram.h"
#include "TempDir.h"
#include "core/CalendarStore.h"
#include "core/OccurrenceSpan.h"
#include "rules/EventAccessor.h"
#include "rules/EventFields.h"
#include "rules/Recurrence.h"

namespace cal::test {
namespace {

using vel::test::ProgramRun;
using vel::test::RunProgram;

// make-holidays, run on scripts of a temporary folder as the build runs it.
class HolidayToolTest : public ::testing::Test {
protected:
    ProgramRun Make(const std::string& script) {
        vel::test::WriteFileBytes(scriptPath, script);
        return RunProgram(MAKE_HOLIDAYS, {scriptPath, output}, dir);
    }

    // Must be declared before the two paths, which are initialised from it in order of
    // declaration.
    vel::test::TempDir dir;
    std::string scriptPath = dir.File("holidays.txt");
    std::string output = dir.File("HOLIDAYS.CL");
};

TEST_F(HolidayToolTest, WritesEveryKindOfHoliday) {
    // Besides the kinds of rule, the script has a comment, a blank line, odd spacing, a carriage
    // return and mixed case. The five holidays get ids 1 to 5 in script order, which the lookups
    // below rely on.
    const ProgramRun run = Make(
        "# comment\n"
        "\n"
        "Memorial Day | last Monday of May from 1973\n"
        "Leap day     | every 2/29 from 2024\n"
        "Fair         | banner 2026-07-01 days 3 colour 1 2 3\n"
        "Eclipse      |   on 2024-04-08  \r\n"
        "Thanksgiving | 4TH thursday OF november\n");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(run.err.empty());
    // Names of working files beside the output, among them SQLite's write-ahead log; a finished
    // run must leave none of them behind.
    for (const char* leftover : {".new", ".new.dbk", ".dbk", "-wal"}) {
        EXPECT_FALSE(std::filesystem::exists(output + leftover)) << leftover;
    }

    CalendarStore store(output);
    ASSERT_EQ(store.OpenDatabaseFile(vel::HostDatabaseFile::OpenMode::kReadOnly), 0);
    vel::RecordList events;
    ASSERT_EQ(store.QueryAll(events), 0);
    ASSERT_EQ(events.size(), 5u);
    // Occurrences of each series over some years, as "month/day/year".
    const auto dates = [&](vel::RecordId id, const char* from, const char* to) {
        vel::TimeValue first = 0, last = 0;
        EXPECT_TRUE(vel::ParseDate(from, first));
        EXPECT_TRUE(vel::ParseDate(to, last));
        const RecurrenceIterator series(store.FindRecordById(id));
        std::vector<std::string> found;
        // NextAfter looks strictly later than its argument, so starting at first - 1 lets a date
        // on first itself count.
        for (vel::TimeValue t = series.NextAfter(first - 1); t != vel::kNoLimit && t <= last;
             t = series.NextAfter(t)) {
            found.push_back(vel::FormatDate(t));
        }
        return found;
    };
    // Before 1976 May has only four Mondays; those years are added to the series.
    EXPECT_EQ(dates(1, "1/1/1970", "12/31/1980"),
              (std::vector<std::string>{"5/28/1973", "5/27/1974", "5/26/1975", "5/31/1976",
                                        "5/30/1977", "5/29/1978", "5/28/1979", "5/26/1980"}));
    // In a year without 29 February the series falls on 1 March, the same 60th day of the year.
    EXPECT_EQ(dates(2, "1/1/2024", "12/31/2026"),
              (std::vector<std::string>{"2/29/2024", "3/1/2025", "3/1/2026"}));
    // Without "from" the series reaches back to 1905. That November had five Thursdays, so the
    // 23rd shows that the fourth was taken and not the last.
    EXPECT_EQ(dates(5, "1/1/1905", "12/31/1905"), std::vector<std::string>{"11/23/1905"});

    const EventAccessor fair(store.FindRecordById(3));
    EXPECT_EQ(fair.Kind(), kBannerEvent);
    EXPECT_EQ(fair.GetRecordText(), "Fair");
    EXPECT_EQ(fair.BannerColour(), (Colour{1, 2, 3}));
    // Five dates, 30 June to 4 July, of which the banner may cover only the middle three.
    OccurrenceSpan july(fair.Start() - vel::kSecondsPerDay, fair.Start() + 3 * vel::kSecondsPerDay);
    ASSERT_EQ(july.Fill(store, true), 0);
    EXPECT_EQ(july.LineCount(), 3u) << "the bar covers three dates";
    const EventAccessor eclipse(store.FindRecordById(4));
    EXPECT_EQ(eclipse.Kind(), kOneTimeEvent);
    EXPECT_EQ(vel::FormatDate(eclipse.Start()), "4/8/2024");
    EXPECT_FALSE(eclipse.IsTimed());
}

TEST_F(HolidayToolTest, AMalformedLineIsReportedWithItsPlaceAndWritesNothing) {
    // Stands in for an earlier result; finding it unchanged after each run proves that a failed
    // run does not replace the output.
    vel::test::WriteFileBytes(output, "what was there");
    struct Case {
        const char* line;
        const char* says;
    };
    // Some rows sit right at a limit. Three days from 30 December 2038 end one day past the range.
    // February has a fifth Monday only when the 29th is a Monday, as in 2016 and next in 2044, so
    // none lies between 2017 and 2038.
    const Case cases[] = {
        {"New Year's Day every 1/1", "no \"|\""},
        {"   | every 1/1", "no text"},
        {"New Year's Day |", "no rule"},
        {"Day | yearly 1/1", "unknown rule \"yearly\""},
        {"Day | every 13/1", "\"13/1\" is no month/day"},
        {"Day | every 2/30", "\"2/30\" is no date in 1905"},
        {"Day | every 2/29 from 2023", "no date in 2023"},
        {"Day | every 1/1 from 1900", "not a number from 1905 to 2038"},
        {"Day | every 1/1 from", "the year is missing"},
        {"Day | on 2026-13-01", "is no date of 1905-2038"},
        {"Day | on", "a date (YYYY-MM-DD) is missing"},
        {"Day | on 2026-01-01 and more", "unexpected \"and\""},
        {"Day | 5th Monday of May", "unknown rule \"5th\""},
        {"Day | 3rd Funday of May", "\"Funday\" is no weekday"},
        {"Day | 3rd Monday in May", "expected \"of\""},
        {"Day | 3rd Monday of Smarch", "\"Smarch\" is no month"},
        {"Day | last Monday of February from 2017", "no year from 2017 to 2038"},
        {"Fair | banner 2026-07-01", "expected \"days\""},
        {"Fair | banner 2026-07-01 days 0", "not a number from 1 to 366"},
        {"Fair | banner 2038-12-30 days 3", "past 31 December 2038"},
        {"Fair | banner 2026-07-01 days 3 colour 1 2", "blue is missing"},
        {"Fair | banner 2026-07-01 days 3 colour 1 2 70000", "not a number from 0 to 65535"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // The bad line is the third; the lines around it are sound.
        const ProgramRun run = Make(std::string("# holidays\nNew Year's Day | every 1/1\n") +
                                    c.line + "\nChristmas | every 12/25\n");
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err.rfind(scriptPath + ":3: ", 0), 0u) << run.err;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        EXPECT_EQ(vel::test::ReadFileBytes(output), "what was there");
    }
    // Both bad lines must be named in one run, so reading goes on after the first error.
    const ProgramRun twoBad = Make("A | every 1/1\nB\nC | every 1/1\nD |\n");
    EXPECT_NE(twoBad.err.find(":2: "), std::string::npos);
    EXPECT_NE(twoBad.err.find(":4: "), std::string::npos);
    // One byte over the limit of 255.
    const ProgramRun longText = Make(std::string(256, 'x') + " | every 1/1\n");
    EXPECT_NE(longText.err.find("longer than 255 bytes"), std::string::npos) << longText.err;
    const ProgramRun missing = RunProgram(MAKE_HOLIDAYS, {dir.File("none.txt"), output}, dir);
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(vel::test::ReadFileBytes(output), "what was there");
}

}  // namespace
}  // namespace cal::test
