// The to-do list as a user meets it in the velcore program, run headless with scripts
// of gestures; velcore-todo reads what the scripts left in the file.
#include <gtest/gtest.h>

#include <QImage>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "RunProgram.h"
#include "TempDir.h"
#include "VelcoreRun.h"

namespace vel::e2e {
namespace {

// The argument is written out three times, so give it a run held in a variable. A call in its
// place would run the script again to print the output of a failure.
#define EXPECT_SCRIPT_RAN(run) \
    EXPECT_EQ((run).status, 0) << "out:\n" << (run).out << "\nerr:\n" << (run).err

// The To-Do window sized so that its columns are known: 400 x 300, rows 17 pixels
// apart from y 41, the status glyphs at x 24, the marks at x 8; with the due-date
// column hidden the High button lies at x 315 in the header.
constexpr const char* kOpen = "launch TASKLIST 1\nsize @front 400 300\n";

// Row 0 gives "41" and row 1 gives "58". It is text because it is spliced into the scripts as the
// y of a gesture, and it holds only while the list is not scrolled.
std::string Row(int row) {
    return std::to_string(41 + 17 * row);
}

std::string ToDoFile(const Home& home) {
    return home.File("data/velcore/MyToDo.TD");
}

// velcore-todo on the home's to-do file, the clock pinned at now.
ProgramRun ToDo(const Home& home, std::vector<std::string> args,
                const std::string& now = "2026-12-20T09:00:00") {
    // The file goes in first and the program in front of it, which leaves program, file, command.
    args.insert(args.begin(), ToDoFile(home));
    args.insert(args.begin(), VELCORE_TODO);
    return vel::test::RunProgram(
        args, {.environment = {"TZ=America/New_York", "VELCORE_NOW=" + now, "HOME=" + home.Path()},
               .folder = home.Path(),
               .outPath = home.File("todo.out"),
               .errPath = home.File("todo.err")});
}

// The fields of the listed item with that text: id, priority, status, due,
// completed, archived, text.
std::vector<std::string> Fields(const std::string& listing, const std::string& text) {
    // The listing is split into lines and these at their tabs; an empty field between two tabs
    // stays as an empty string.
    std::istringstream lines(listing);
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> fields;
        std::istringstream parts(line);
        for (std::string field; std::getline(parts, field, '\t');) {
            fields.push_back(field);
        }
        // A line with fewer columns is filled up just before its last field, so the text is always
        // last. With id, priority, status, due and text, two empty strings go in as completed and
        // archived, and the text moves from index 4 to 6.
        while (fields.size() < 7) {
            fields.insert(fields.end() - 1, "");
        }
        if (fields.back() == text) {
            return fields;
        }
    }
    // An item that is found has at least 7 fields, so the tests read a size of 0 as absent. Of two
    // items with the same text the first one listed is returned.
    return {};
}

// The search goes on one character after each find, so overlapping finds count as well: "aa" is
// found twice in "aaa".
int Count(const std::string& text, const std::string& part) {
    int count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

TEST(ToDoE2eTest, TheListsOpenOnTheDefaultFileAtFirstUse) {
    Home home;
    // The start makes the file; its windows wait until a list is asked for.
    const ProgramRun run = home.RunScript("first.vel", R"(expect no window "To-Do: MyToDo.TD"
menu To-Do "Show Archive List"
expect window "Archive List: MyToDo.TD"
expect no window "To-Do: MyToDo.TD"
menu To-Do "Show To-Do List"
expect window "To-Do: MyToDo.TD"
)");
    EXPECT_SCRIPT_RAN(run);
    EXPECT_EQ(ToDo(home, {"list"}).status, 0);
}

TEST(ToDoE2eTest, CompletedItemsMoveAfterTheirDaysAndArchivedOnesGoAfterTheirs) {
    Home home;
    // Archive after 7 days; "Week" is completed a week before "Almost" less an hour.
    const ProgramRun run = home.RunScript("archive.vel", std::string(kOpen) + R"(preferences
page To-Do
set 2 1
set 3 7
ok
click @front 100 200
type "Week"
key Return
click @front 24 )" + Row(0) + R"(
wait 1h
click @front 100 200
type "Almost"
key Return
click @front 24 )" + Row(1) + R"(
wait 6d
wait 23h
close @front
menu To-Do "Show To-Do List"
print text @front
menu To-Do "Show Archive List"
print text @front
)");
    // "Week" is completed at the start and "Almost" 1 hour later. After the further 6 days and 23
    // hours the first is exactly 7 days old and the second an hour short, so only "Week" moves.
    EXPECT_SCRIPT_RAN(run);
    const std::string archived = ToDo(home, {"list", "--archive"}).out;
    const std::vector<std::string> week = Fields(archived, "Week");
    ASSERT_EQ(week.size(), 7u) << archived;
    EXPECT_EQ(week[4], "2026-12-20");  // completed
    EXPECT_EQ(week[5], "2026-12-27");  // archived
    EXPECT_NE(Fields(ToDo(home, {"list"}).out, "Almost").size(), 0u);

    // Delete after 30 days: "Week" was archived 30 days before, "Later" 29.
    home.SetNow("2026-12-27T10:00:00");
    ASSERT_EQ(ToDo(home, {"complete", Fields(ToDo(home, {"list"}).out, "Almost")[0]}, "2026-12-27T10:00:00").status, 0);
    // The command prints how many items it moved. "Week" is in the archive already, so the 1 is
    // "Almost", which is thereby archived a day after it.
    ASSERT_EQ(ToDo(home, {"archive-now"}, "2026-12-28T10:00:00").out, "1\n");
    // From December 27 to January 26 is 4 + 26 = 30 days, so "Week" goes. "Almost", archived on
    // December 28, is at 29 and stays.
    home.SetNow("2027-01-26T10:00:00");
    // The Archive window that reopens was built before the preference was set: it is
    // built again.
    const ProgramRun later = home.RunScript("delete.vel", R"(preferences
page To-Do
set 5 1
set 6 30
ok
close "Archive List: MyToDo.TD"
menu To-Do "Show Archive List"
print text @front
)");
    EXPECT_SCRIPT_RAN(later);
    // The listing runs with the helper's default clock of December 20, before either item was
    // archived, so it was the desktop's run that removed "Week".
    const std::string left = ToDo(home, {"list", "--archive"}).out;
    EXPECT_EQ(Fields(left, "Week").size(), 0u) << left;
    EXPECT_EQ(Fields(left, "Almost").size(), 7u) << left;
}

TEST(ToDoE2eTest, ArchiveNowMovesEveryCompletedItemWithArchivingOff) {
    Home home;
    const ProgramRun run = home.RunScript("now.vel", std::string(kOpen) + R"(click @front 100 200
type "Done"
key Return
click @front 24 )" + Row(0) + R"(
click @front 100 200
type "Open"
key Return
menu To-Do "Archive Now"
print text @front
preferences
page To-Do
expect control 2 0
ok
)");
    // Control 2 of the To-Do page is the one the test above sets to 1 to have items archived. Here
    // it still reads 0 after Archive Now, so the command neither needs the setting nor turns it
    // on.
    EXPECT_SCRIPT_RAN(run);
    EXPECT_EQ(Fields(ToDo(home, {"list", "--archive"}).out, "Done").size(), 7u);
    EXPECT_EQ(Fields(ToDo(home, {"list"}).out, "Open").size(), 7u);
}

TEST(ToDoE2eTest, TheStatusColumnTogglesOnAClickAndOpensItsMenuWhenHeld) {
    Home home;
    const ProgramRun run = home.RunScript("status.vel", std::string(kOpen) + R"(preferences
page To-Do
set 9 Waiting
ok
click @front 100 200
type "Report"
key Return
hold @front 24 )" + Row(0) + R"(
choose "In Progress"
)");
    EXPECT_SCRIPT_RAN(run);
    EXPECT_EQ(Fields(ToDo(home, {"list"}).out, "Report")[2], "in-progress");

    // No window is opened or sized here: the list comes back from the run before with its size, so
    // the same coordinates still meet the first row.
    const ProgramRun clicks = home.RunScript("clicks.vel", R"(click @front 24 )" + Row(0) + R"(
quit
)");
    EXPECT_SCRIPT_RAN(clicks);
    std::vector<std::string> report = Fields(ToDo(home, {"list"}).out, "Report");
    // A click completes an item that was in progress and gives it the day's date; the next run's
    // click takes both away again.
    EXPECT_EQ(report[2], "completed");
    EXPECT_EQ(report[4], "2026-12-20");
    const ProgramRun again = home.RunScript("again.vel", R"(click @front 24 )" + Row(0) + R"(
click @front 100 200
type "Letter"
key Return
hold @front 24 )" + Row(1) + R"(
choose "Waiting"
)");
    EXPECT_SCRIPT_RAN(again);
    const std::string listing = ToDo(home, {"list"}).out;
    report = Fields(listing, "Report");
    EXPECT_EQ(report[2], "none");
    EXPECT_EQ(report[4], "");
    // The listing gives the kind of the status, "custom", and not the name "Waiting" that was set
    // for it in the preferences.
    EXPECT_EQ(Fields(listing, "Letter")[2], "custom");
}

TEST(ToDoE2eTest, TheHighButtonMarksRedWithItsSoundAndSilentlyWithSoundsOff) {
    Home home;
    const ProgramRun run = home.RunScript("high.vel", std::string(kOpen) + R"(click @front 100 200
type "Call"
key Return
click @front 100 200
type "Mail"
key Return
click @front on "Call"
key Return
click @front 315 16
screenshot window @front high.png
)");
    EXPECT_SCRIPT_RAN(run);
    // Typing the items and selecting one are silent, so the one sound belongs to the click on the
    // High button.
    EXPECT_EQ(Count(run.out, "sound"), 1) << run.out;
    EXPECT_EQ(Fields(ToDo(home, {"list"}).out, "Call")[1], "high");
    const QImage shot(QString::fromStdString(home.File("high.png")));
    ASSERT_FALSE(shot.isNull());
    // The mark of the first row, in the screenshot's frame.
    const QRgb mark = shot.pixel(4 + 8, 24 + 41) & 0xFFFFFF;
    // The mark's point in the window, 8 and 41, lies at 4 + 8 = 12 and 24 + 41 = 65 in the
    // picture, which includes the frame. The mask drops the alpha, so only the colour is compared.
    EXPECT_EQ(mark, qRgb(255, 0, 0) & 0xFFFFFF);

    const ProgramRun quiet = home.RunScript("quiet.vel", R"(preferences
page General
set 11 0
ok
click @front on "Mail"
key Return
click @front 315 16
)");
    EXPECT_SCRIPT_RAN(quiet);
    EXPECT_EQ(Count(quiet.out, "sound"), 0) << quiet.out;
    EXPECT_EQ(Fields(ToDo(home, {"list", "--sort", "due"}).out, "Mail")[1], "high");
}

TEST(ToDoE2eTest, DueDatesAreTypedUndoneAndATypoBeepsAndChangesNothing) {
    Home home;
    const ProgramRun run = home.RunScript("due.vel", std::string(kOpen) + R"(menu To-Do "Show Due Date"
click @front 100 200
type "Gift"
key Return
click @front 360 )" + Row(0) + R"(
type "12/24/2026"
key Return
print text @front
click @front 360 )" + Row(0) + R"(
key End
type "x"
key Return
menu To-Do "New To-Do Item"
key Escape
)");
    EXPECT_SCRIPT_RAN(run);
    // The date typed properly is taken without a beep; the one beep comes from the entry with the
    // added "x".
    EXPECT_EQ(Count(run.out, "beep"), 1) << run.out;
    const std::string listing = ToDo(home, {"list"}).out;
    EXPECT_EQ(Fields(listing, "Gift")[3], "2026-12-24");
    EXPECT_EQ(Count(listing, "\n"), 1) << listing;  // the new item closed empty went

    // The due-date column is still shown from the run before, so x 360 meets it again. The last
    // two characters of the date are replaced, which gives the undo a change to take back.
    const ProgramRun undo = home.RunScript("undo.vel", R"(click @front 360 )" + Row(0) + R"(
key End
key Backspace
key Backspace
type "31"
key Return
menu Edit "Undo Due Date"
)");
    EXPECT_SCRIPT_RAN(undo);
    EXPECT_EQ(Fields(ToDo(home, {"list"}).out, "Gift")[3], "2026-12-24");
}

TEST(ToDoE2eTest, ItemsDragBetweenTheWindowsAndACalendarEventBecomesAnItem) {
    Home home;
    const ProgramRun run = home.RunScript("drag.vel", std::string(kOpen) + R"(click @front 100 200
type "Move me"
key Return
hold @front 24 )" + Row(0) + R"(
choose "Delegated"
menu To-Do "Show Archive List"
move "Archive List: MyToDo.TD" 500 40
drag "To-Do: MyToDo.TD" 50 )" + Row(0) + R"( to "Archive List: MyToDo.TD" 100 150
)");
    EXPECT_SCRIPT_RAN(run);
    std::vector<std::string> moved = Fields(ToDo(home, {"list", "--archive"}).out, "Move me");
    ASSERT_EQ(moved.size(), 7u);
    // The item is delegated, not completed, so a drag archives what Archive Now would leave, and
    // it sets the archived date just the same.
    EXPECT_EQ(moved[5], "2026-12-20");

    // The to-do window is 400 wide and goes to x 0, and the day window goes to x 420. They lie
    // side by side, so neither covers the point where the event is dropped.
    const ProgramRun back = home.RunScript("back.vel", R"(drag "Archive List: MyToDo.TD" 8 52 to "To-Do: MyToDo.TD" 100 150
close "Archive List: MyToDo.TD"
move "To-Do: MyToDo.TD" 0 0
launch Calendar 3
move @front 420 0
click @front 60 60
type "Dentist"
key Return
drag "Day: 12/20/2026" 9 65 to "To-Do: MyToDo.TD" 200 150
)");
    EXPECT_SCRIPT_RAN(back);
    const std::string listing = ToDo(home, {"list"}).out;
    moved = Fields(listing, "Move me");
    ASSERT_EQ(moved.size(), 7u) << listing;
    // The status has come through both moves, while the archived date is cleared on the way back.
    EXPECT_EQ(moved[2], "delegated");
    EXPECT_EQ(moved[5], "");
    EXPECT_EQ(Fields(listing, "Dentist").size(), 7u) << listing;
}

TEST(ToDoE2eTest, BothWindowsReopenAfterARestartToDoFirstAtTheirFrames) {
    Home home;
    const ProgramRun placed = home.RunScript("placed.vel", std::string(kOpen) + R"(move @front 60 50
menu To-Do "Show Archive List"
move @front 200 70
print windows
)");
    EXPECT_SCRIPT_RAN(placed);
    // This script opens nothing itself, so the windows it prints are those the program brought
    // back.
    const ProgramRun again = home.RunScript("again.vel", "print windows\n");
    EXPECT_SCRIPT_RAN(again);
    // Frames read top, left, bottom, right.
    const std::string toDo = "To-Do: MyToDo.TD (50, 60, 350, 460)";
    // Only the top and left are compared, as the script moves this window but never sets its size.
    // The to-do window, 400 by 300 at 60, 50, has all four: 50 + 300 = 350 and 60 + 400 = 460.
    const std::string archive = "Archive List: MyToDo.TD (70, 200,";
    EXPECT_NE(placed.out.find(archive), std::string::npos) << placed.out;
    EXPECT_NE(again.out.find(toDo), std::string::npos) << again.out;
    EXPECT_NE(again.out.find(archive), std::string::npos) << again.out;
    // The Archive window opened last, in front: the To-Do window opened first.
    EXPECT_LT(again.out.find("Archive List"), again.out.find("To-Do:")) << again.out;
}

TEST(ToDoE2eTest, ScreenshotsOfBothWindowsWithEveryPriorityAndStatus) {
    Home home;
    // The tool runs here before any desktop has made the home's folders.
    std::filesystem::create_directories(home.File("data/velcore"));
    const char* const priorities[] = {"high", "medium", "low", "none"};
    const char* const statuses[] = {"none", "in-progress", "custom", "delegated", "completed"};
    for (int i = 0; i < 12; ++i) {
        std::vector<std::string> args = {"add", "Item " + std::to_string(i + 1) + " to do",
                                         "--priority", priorities[i % 4], "--status",
                                         statuses[i % 5]};
        // Every third item has no due date. That also keeps the dates real: the last one given is
        // for i = 10, December 31, and i = 11, which would be the 32nd, is left out.
        if (i % 3 != 2) {
            args.insert(args.end(), {"--due", "12/" + std::to_string(21 + i) + "/2026"});
        }
        ASSERT_EQ(ToDo(home, args).status, 0);
    }
    for (int i = 0; i < 4; ++i) {
        ASSERT_EQ(ToDo(home, {"add", std::string("Archived ") + priorities[i], "--priority",
                              priorities[i], "--status", "completed", "--due", "12/1/2026"},
                       "2026-12-10T09:00:00")
                      .status,
                  0);
    }
    // Two of the twelve items, i = 4 and i = 9, are completed too, but on the default clock's
    // December 20. With the clock at December 12 only the four completed on the 10th are expected
    // to move, so the to-do window still has completed items to show.
    ASSERT_EQ(ToDo(home, {"archive-now"}, "2026-12-12T09:00:00").out, "4\n");
    const ProgramRun run = home.RunScript("shots.vel", R"(launch TASKLIST 1
size @front 420 260
menu To-Do "Show Due Date"
screenshot window @front todo.png
menu To-Do "Show Archive List"
size @front 460 300
screenshot window @front archive.png
)");
    EXPECT_SCRIPT_RAN(run);
    EXPECT_FALSE(QImage(QString::fromStdString(home.File("todo.png"))).isNull());
    EXPECT_FALSE(QImage(QString::fromStdString(home.File("archive.png"))).isNull());
    // The pictures are kept only when the variable names a folder, which has to exist, as
    // copy_file throws otherwise. Overwriting lets a later run replace the earlier pictures.
    if (const char* keep = std::getenv("VEL_KEEP_SCREENSHOTS")) {
        std::filesystem::copy_file(home.File("todo.png"), std::string(keep) + "/todo.png",
                                   std::filesystem::copy_options::overwrite_existing);
        std::filesystem::copy_file(home.File("archive.png"), std::string(keep) + "/archive.png",
                                   std::filesystem::copy_options::overwrite_existing);
    }
}

}  // namespace
}  // namespace vel::e2e
