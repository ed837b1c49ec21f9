// iCalendar through File > Export... and Import... as a user meets them: a calendar
// exported as .ics and imported into a new calendar shows the same month.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "CalendarRuns.h"
#include "RunProgram.h"
#include "TempDir.h"

namespace vel::e2e {
namespace {

// Checks that events survive the way out to an .ics file and back, using the desktop program for
// the menus and the command-line program to add events, import files and show them. Cal puts the
// program's path before the arguments and keeps its output files in the given home. The exchange
// test uses two homes with the same clock and carries only the file's bytes from one to the other,
// then compares the month text. The second test imports a handwritten file and reads its events
// back by number.
ProgramRun Cal(const Home& home, std::vector<std::string> args) {
    args.insert(args.begin(), VELCORE_CAL);
    vel::test::RunOptions options;
    options.outPath = home.File("cal.out");
    options.errPath = home.File("cal.err");
    return vel::test::RunProgram(args, options);
}

// The month window's text after the script's own lines.
std::string MonthAfter(const std::string& out) {
    // Both scripts echo the same two markers around the print, so dialog lines before or after
    // them stay out of the comparison.
    return Between(out, "--month--", "--end--");
}

TEST(IcalExchange, AnExportedCalendarImportedIntoANewOneShowsTheSameMonth) {
    Home home;
    home.SetNow("2026-12-20T09:00:00");
    std::filesystem::create_directories(home.File("data/velcore"));
    for (std::vector<std::string> event : std::vector<std::vector<std::string>>{
             {"Market", "2026-12-05"},
             {"Dentist", "2026-12-10", "9:30", "10:15"},
             {"Choir", "2026-12-02", "19:00", "--repeat", "5"},
             {"Rent", "2026-11-30", "--repeat", "every month"}}) {
        // The loop holds its own copy of the event, so it can be extended: Market becomes the
        // calendar file, add, Market, 2026-12-05, and Cal then puts the program in front.
        event.insert(event.begin(), {CalendarFile(home), "add"});
        EXPECT_RAN(Cal(home, event));
    }
    // The window gets the same size here and in the import script, because event text is cut to
    // its day cell and another width would give other text.
    const ProgramRun exported = home.RunScript("export.vel", R"vel(answer path data/velcore/MyCal.CL
launch Calendar 1
size @front 463 326
echo --month--
print text @front
echo --end--
menu File "Export..."
answer path events.ics
ok
)vel");
    EXPECT_RAN(exported);
    EXPECT_EQ(CountLines(exported.out, "save: Export Calendar file to:"), 1) << exported.out;
    const std::string ics = vel::test::ReadFileBytes(home.File("events.ics"));
    EXPECT_NE(ics.find("SUMMARY:Choir"), std::string::npos) << ics;
    // Rent starts on the 30th, which not every month has. The rule lists 28, 29 and 30 and takes
    // the last one that exists: 30 in December, 28 in February 2027.
    EXPECT_NE(ics.find("RRULE:FREQ=MONTHLY;BYMONTHDAY=28,29,30;BYSETPOS=-1"), std::string::npos) << ics;

    Home fresh;
    fresh.SetNow("2026-12-20T09:00:00");
    std::filesystem::create_directories(fresh.File("data/velcore"));
    vel::test::WriteFileBytes(fresh.File("events.ics"), ics);
    vel::test::WriteFileBytes(fresh.File("empty.ics"), "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nEND:VCALENDAR\r\n");
    // A calendar without events is valid input, so this import must succeed; it runs before the
    // script opens the same MyCal.CL.
    EXPECT_RAN(Cal(fresh, {CalendarFile(fresh), "import", fresh.File("empty.ics")}));
    const ProgramRun imported = fresh.RunScript("import.vel", R"vel(answer path data/velcore/MyCal.CL
launch Calendar 1
size @front 463 326
answer path events.ics
menu File "Import..."
echo --month--
print text @front
echo --end--
)vel");
    EXPECT_RAN(imported);
    EXPECT_EQ(CountLines(imported.out, "import: Import Calendar"), 0) << "no column dialog for .ics";
    // The two checks that follow prove that the first month holds events; without them two empty
    // texts would also compare equal.
    const std::string before = MonthAfter(exported.out);
    EXPECT_NE(before.find("7:00p"), std::string::npos) << before;  // the Choir, cut to its cell
    EXPECT_NE(before.find("Rent"), std::string::npos) << before;
    EXPECT_EQ(MonthAfter(imported.out), before);
    EXPECT_EQ(LinesOn(fresh, Date("2026-12-10")), LinesOn(home, Date("2026-12-10")));
    // This day lies outside the month on show, so it proves that the repeat rule came across and
    // not just the December events.
    EXPECT_EQ(LinesOn(fresh, Date("2027-02-28")), std::vector<std::string>{"Rent"});
}

// Where an imported event takes place and what it is about, which the calendar keeps
// from the file, show with it: unescaped and unfolded, in words and in JSON, and not
// for a private event whose text is hidden.
TEST(IcalExchange, ShowGivesTheLocationAndDescriptionAFileBrought) {
    Home home;
    home.SetNow("2026-12-20T09:00:00");
    std::filesystem::create_directories(home.File("data/velcore"));
    // In the file the comma and semicolon are escaped by a backslash. The description is folded
    // after "about the": the first space of the next line marks the fold and the second belongs to
    // the text. LOCATION also carries a parameter, which must not end up in the value.
    vel::test::WriteFileBytes(
        home.File("meetings.ics"),
        "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Test//EN\r\n"
        "BEGIN:VEVENT\r\nUID:standup@example.com\r\nDTSTART:20270104T090000Z\r\n"
        "SUMMARY:Standup\r\nLOCATION;LANGUAGE=en:Room 4\\, east wing\r\n"
        "DESCRIPTION:Bring the numbers.\\nAsk about the\r\n  budget\\; then lunch.\r\nEND:VEVENT\r\n"
        "BEGIN:VEVENT\r\nUID:salary@example.com\r\nDTSTART:20270105T090000Z\r\n"
        "SUMMARY:Salary talk\r\nCLASS:PRIVATE\r\nLOCATION:Boss's office\r\nEND:VEVENT\r\n"
        "BEGIN:VEVENT\r\nUID:plain@example.com\r\nDTSTART;VALUE=DATE:20270106\r\n"
        "SUMMARY:Nowhere\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
    EXPECT_RAN(Cal(home, {CalendarFile(home), "import", home.File("meetings.ics")}));

    const ProgramRun shown = Cal(home, {CalendarFile(home), "show", "1"});
    EXPECT_RAN(shown);
    EXPECT_NE(shown.out.find("text: Standup\n"), std::string::npos) << shown.out;
    EXPECT_NE(shown.out.find("\nlocation: Room 4, east wing\n"
                             "description: Bring the numbers.\n  Ask about the budget; then lunch.\n"),
              std::string::npos)
        << shown.out;
    const ProgramRun json = Cal(home, {CalendarFile(home), "show", "1", "--format", "json"});
    EXPECT_RAN(json);
    // In a raw string \n is a backslash and an n, which is how JSON writes the line break; the
    // output in words starts an indented line instead.
    EXPECT_NE(json.out.find(R"("location":"Room 4, east wing","description":"Bring the numbers.\nAsk about )"
                            R"(the budget; then lunch."})"),
              std::string::npos)
        << json.out;

    const ProgramRun hidden = Cal(home, {CalendarFile(home), "show", "2"});
    EXPECT_RAN(hidden);
    EXPECT_NE(hidden.out.find("text: Private\n"), std::string::npos) << hidden.out;
    // The word office occurs only in the private event's location, so finding it would mean that
    // hidden text got out.
    EXPECT_EQ(hidden.out.find("office"), std::string::npos) << hidden.out;
    const ProgramRun hiddenJson = Cal(home, {CalendarFile(home), "show", "2", "--format", "json"});
    // JSON keeps both keys and sets them to null, while the output in words leaves the line out,
    // as the plain event below shows.
    EXPECT_NE(hiddenJson.out.find(R"("location":null,"description":null})"), std::string::npos) << hiddenJson.out;

    const ProgramRun plain = Cal(home, {CalendarFile(home), "show", "3"});
    EXPECT_RAN(plain);
    EXPECT_EQ(plain.out.find("location:"), std::string::npos) << plain.out;
}

}  // namespace
}  // namespace vel::e2e
