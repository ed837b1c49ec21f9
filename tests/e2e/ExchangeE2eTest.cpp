// File > Export..., Import... and Synchronize... of the calendar as a user meets them:
// the export dialog's columns, the import dialog's mapping of a file's columns, the
// masked private text, and the synchronization's refusals, question and cancel.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "CalendarRuns.h"
#include "RunProgram.h"
#include "TempDir.h"

namespace vel::e2e {
namespace {

// Runs the command line tool on a calendar file without the desktop. The arguments are taken by
// value because the program's path goes in front of them: {file, "list"} becomes {VELCORE_CAL,
// file, "list"}. The output files lie in the test's home, apart from those of other tests.
ProgramRun Cal(const Home& home, std::vector<std::string> args) {
    args.insert(args.begin(), VELCORE_CAL);
    vel::test::RunOptions options;
    options.outPath = home.File("cal.out");
    options.errPath = home.File("cal.err");
    return vel::test::RunProgram(args, options);
}

// The default calendar made by velcore-cal before the first start: it has no holidays.
void MakeCalendar(const Home& home, const std::vector<std::vector<std::string>>& events) {
    // The program has not been started in this home yet, so the folder must be made before the
    // tool can write the calendar into it.
    std::filesystem::create_directories(home.File("data/velcore"));
    // A copy of each event, since the file and the command are put in front: {"Walk",
    // "2026-12-01"} becomes {file, "add", "Walk", "2026-12-01"}. With no events the tool is not
    // run at all and no calendar is made.
    for (std::vector<std::string> event : events) {
        event.insert(event.begin(), {CalendarFile(home), "add"});
        EXPECT_RAN(Cal(home, event));
    }
}

std::vector<std::string> FileLines(const std::string& path) {
    std::istringstream in(vel::test::ReadFileBytes(path));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        // Lines ending in CR LF and in LF read alike. The test for empty comes first because
        // back() on an empty string is undefined. Blank lines between others are kept, while the
        // line end that closes the file adds none.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines.push_back(line);
    }
    return lines;
}

// Lists a wide span of years, so that it serves both to look for a text on whatever day it landed
// and to compare a file before and after a run. Events outside the span would go unnoticed.
std::string Listed(const Home& home, const std::string& file) {
    const ProgramRun run = Cal(home, {file, "list", "--from", "1905-01-01", "--to", "2038-12-31"});
    EXPECT_RAN(run);
    return run.out;
}

// Has to match the program's output to the letter, the two spaces after the first sentence
// included.
constexpr const char* kMasked =
    "note: All private events have been exported as \"Private.\"  To have the actual text of "
    "the private events exported, please select \"Show All Private Text...\" in the Calendar "
    "menu and export this file again.";

TEST(Exchange, ExportWritesADailySeriesOncePerDayOfItsWindowInTheChosenColumns) {
    Home home;
    MakeCalendar(home, {{"Walk", "2026-12-01", "--repeat", "every day"}});
    // Two columns, the date first, without a header line.
    const ProgramRun run = home.RunScript("export.vel", R"vel(answer path data/velcore/MyCal.CL
launch Calendar 1
menu File "Export..."
expect control 1 Text
set 1 "Date (m/d/y)"
expect control 2 Text
set 3 "(none)"
set 4 "(none)"
set 5 "(none)"
set 6 "(none)"
set 8 0
answer path walks.csv
ok
)vel");
    EXPECT_RAN(run);
    // The column dialog and the file dialog are each met once. The answer with walks.csv is queued
    // before ok, because it is ok that brings up the file dialog.
    EXPECT_EQ(CountLines(run.out, "export: Export Calendar"), 1) << run.out;
    EXPECT_EQ(CountLines(run.out, "save: Export Calendar file to:"), 1) << run.out;
    const std::vector<std::string> lines = FileLines(home.File("walks.csv"));
    // ASSERT, as the lines are indexed below. Both ends count: 12/14/2026 to 12/14/2027 is 365
    // days, 11 more lead to 12/25/2027, and the first day itself makes 377.
    ASSERT_EQ(lines.size(), 377u);
    // The series began on 12/1, but the export starts six days before today, 12/20/2026, which is
    // why today is at index 6. The series has no end of its own, so the last line, 370 days after
    // today, comes from the window.
    EXPECT_EQ(lines.front(), "12/14/2026,Walk");
    EXPECT_EQ(lines[6], "12/20/2026,Walk");
    EXPECT_EQ(lines.back(), "12/25/2027,Walk");
}

TEST(Exchange, ImportMapsTheFilesColumnsMovesAnEarlyDayAndDropsABackwardsLine) {
    Home home;
    // One event is needed for the calendar file to exist when the program first starts.
    MakeCalendar(home, {{"Anchor", "2026-12-20"}});
    // Three lines for three outcomes: a day before 1905 that is moved, an end before its start
    // that is dropped, and a plain event that is kept as it is. This file ends its lines with CR
    // LF, the next one with LF.
    vel::test::WriteFileBytes(home.File("plain.csv"),
                              "12/31/1904,,,Old\r\n3/4/2027,10:00,9:00,Backwards\r\n"
                              "3/5/2027,9:00,10:00,Good\r\n");
    vel::test::WriteFileBytes(home.File("named.csv"), "Text,Date (d/m/y)\nWalpurgis,30/4/2027\n");
    // A file without a header starts in the calendar's order, the text first; the
    // user maps its four columns. A header's names map the columns by themselves.
    const ProgramRun run = home.RunScript("import.vel", R"vel(answer path data/velcore/MyCal.CL
launch Calendar 1
answer path plain.csv
menu File "Import..."
expect control 1 Text
set 1 "Date (m/d/y)"
set 2 "Start Time"
set 3 "End Time"
set 4 Text
expect control 1 "Date (m/d/y)"
ok
answer path named.csv
menu File "Import..."
expect control 1 Text
expect control 2 "Date (d/m/y)"
ok
)vel");
    EXPECT_RAN(run);
    EXPECT_EQ(CountLines(run.out, "import: Import Calendar"), 2) << run.out;
    // 12/31/1904 was moved on by one day, to the first day of 1905.
    EXPECT_EQ(LinesOn(home, Date("1905-01-01")), std::vector<std::string>{"Old"});
    EXPECT_EQ(LinesOn(home, Date("2027-03-04")), std::vector<std::string>{});
    EXPECT_EQ(LinesOn(home, Date("2027-03-05")), std::vector<std::string>{"9:00am-10:00am Good"});
    // Only day before month gives a date here, as there is no month 30. The header's name for the
    // column must have chosen that order.
    EXPECT_EQ(LinesOn(home, Date("2027-04-30")), std::vector<std::string>{"Walpurgis"});
    // Searches the whole listing, so that a line stored on some other day would be found too.
    EXPECT_EQ(Listed(home, CalendarFile(home)).find("Backwards"), std::string::npos);
}

TEST(Exchange, PrivateTextIsExportedAsPrivateWithOneNoteUntilItIsShown) {
    Home home;
    MakeCalendar(home, {{"Secret", "2026-12-21", "--private"},
                        {"Dentist", "2026-12-22", "9:30", "--private"},
                        {"Open", "2026-12-23"}});
    // Answers wait in a queue until something asks, so they stand before the command that needs
    // them. Setting the password takes two, showing the private text takes one. The echo lines
    // split the output so that each export can be checked by itself.
    const ProgramRun run = home.RunScript("private.vel", R"vel(answer path data/velcore/MyCal.CL
launch Calendar 1
preferences
answer text SECRET
answer text SECRET
press "Set Password..."
ok
echo --hidden--
menu File "Export..."
answer path hidden.csv
ok
echo --shown--
answer text SECRET
menu Calendar "Show All Private Text..."
menu File "Export..."
answer path shown.csv
ok
)vel");
    EXPECT_RAN(run);
    const std::string hidden = Between(run.out, "--hidden--", "--shown--");
    // Two private events are exported but the note comes once: it belongs to the export, not to
    // each event.
    EXPECT_EQ(CountLines(hidden, kMasked), 1) << hidden;
    EXPECT_EQ(CountLines(Between(run.out, "--shown--", ""), kMasked), 0) << run.out;
    const std::vector<std::string> header{"Text,Date (m/d/y),Date (d/m/y),Start Time,End Time,Private"};
    // Only the text is masked; dates, times and the private mark stay. Events without a time leave
    // both time columns empty, and the one at 9:30 without a duration has the same start and end.
    EXPECT_EQ(FileLines(home.File("hidden.csv")),
              (std::vector<std::string>{header[0], "Private,12/21/2026,21/12/2026,,,1",
                                        "Private,12/22/2026,22/12/2026,09:30,09:30,1",
                                        "Open,12/23/2026,23/12/2026,,,"}));
    // The same rows with their own texts. The last column still has its 1, since showing the text
    // does not make an event public.
    EXPECT_EQ(FileLines(home.File("shown.csv")),
              (std::vector<std::string>{header[0], "Secret,12/21/2026,21/12/2026,,,1",
                                        "Dentist,12/22/2026,22/12/2026,09:30,09:30,1",
                                        "Open,12/23/2026,23/12/2026,,,"}));
}

TEST(Exchange, SynchronizeRefusesTheOpenFileAsksForAFileOpenElsewhereAndCanBeCancelled) {
    Home home;
    MakeCalendar(home, {{"Lunch", "2026-12-21", "12:00"}});
    const std::string other = home.File("Other.CL");
    EXPECT_RAN(Cal(home, {other, "add", "Tea", "2026-12-22", "16:00"}));
    // Both listings are taken before the run, to be compared once the refused, cancelled and
    // declined attempts are over.
    const std::string mine = Listed(home, CalendarFile(home));
    const std::string theirs = Listed(home, other);
    // Three attempts that must change nothing: the calendar with itself, a cancel, and a no to the
    // question about the open file. For the last one the path answers the file dialog and the no
    // answers the question after it, so their order matters.
    const ProgramRun run = home.RunScript("sync.vel", R"vel(answer path data/velcore/MyCal.CL
launch Calendar 1
answer path data/velcore/MyCal.CL
menu File "Synchronize..."
echo --cancel--
answer path Other.CL
answer cancel
menu File "Synchronize..."
echo --open--
answer path Other.CL
menu File "Open..."
answer path data/velcore/MyCal.CL
answer no
menu File "Synchronize..."
echo --declined--
print windows
echo --end--
)vel");
    EXPECT_RAN(run);
    EXPECT_EQ(CountLines(Between(run.out, "", "--cancel--"),
                         "message: A file cannot be synchronized with itself. Choose another "
                         "file."),
              1)
        << run.out;
    const std::string cancelled = Between(run.out, "--cancel--", "--open--");
    EXPECT_EQ(CountLines(cancelled, "message: Calendar synchronization was cancelled."), 1)
        << cancelled;
    const std::string declined = Between(run.out, "--open--", "--declined--");
    EXPECT_EQ(CountLines(declined, "question: \"MyCal.CL\" is open in another window. Close it "
                                   "and synchronize with it?"),
              1)
        << declined;
    // A synchronization that is carried out reports with a note, as the agreed one below does.
    // None may appear after a no.
    EXPECT_EQ(declined.find("note:"), std::string::npos) << declined;
    // Both calendars are still open, and neither file changed.
    const std::string windows = Between(run.out, "--declined--", "--end--");
    EXPECT_EQ(std::count(windows.begin(), windows.end(), '\n'), 3) << windows;

    EXPECT_EQ(Listed(home, CalendarFile(home)), mine);
    EXPECT_EQ(Listed(home, other), theirs);

    // Agreeing closes the other window and merges the two.
    const ProgramRun again = home.RunScript("agreed.vel", R"vel(answer path Other.CL
menu File "Open..."
answer path data/velcore/MyCal.CL
answer yes
menu File "Synchronize..."
)vel");
    // The script has no launch line: it relies on the windows of the run before coming back at the
    // start.
    EXPECT_RAN(again);
    const std::string agreed = again.out;
    EXPECT_EQ(CountLines(agreed, "note: \"Other.CL\" had not been synchronized with this "
                                 "file before: the records of both files are now in both."),
              1)
        << agreed;
    // Tea was only in the other file and Lunch only in this one, so finding each across shows that
    // records went both ways.
    EXPECT_NE(Listed(home, CalendarFile(home)).find("Tea"), std::string::npos);
    EXPECT_NE(Listed(home, other).find("Lunch"), std::string::npos);
}

}  // namespace
}  // namespace vel::e2e
