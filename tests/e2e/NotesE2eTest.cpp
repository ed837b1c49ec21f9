// The notes as a user meets them in the velcore program, run headless with scripts
// of gestures. The colour tables of displays with fewer colours, and where a dropped
// record's line break goes, are shown by the headless tests in tests/notes.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "TempDir.h"
#include "VelcoreRun.h"

namespace vel::e2e {
namespace {

// qRgb sets the alpha byte as well, while the colours read from screenshots have it masked off.
// Compare them through Hex, or mask both sides.
constexpr QRgb kYellow = qRgb(255, 255, 153);
constexpr QRgb kPink = qRgb(255, 153, 255);
constexpr QRgb kCyan = qRgb(153, 255, 255);

// Returns the text of a script kept beside the tests, not its path, because RunScript takes the
// text and a name to run it under.
std::string NotesScript(const std::string& name) {
    return vel::test::ReadFileBytes(std::string(VEL_E2E_SCRIPTS) + "/" + name);
}

std::string NotesFile(const Home& home) {
    return home.File("data/velcore/jotpad/NOTEPAD.NOT");
}

// The lines of "print windows" that name notes, sorted.
std::vector<std::string> NoteLines(const std::string& out) {
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
        // rfind with position 0 looks only at the start of the line, so a line that mentions a
        // note further on is left out.
        if (line.rfind("Note", 0) == 0) {
            lines.push_back(line);
        }
    }
    // Sorted so that two runs can be compared as a whole even when their windows are listed in
    // another order.
    std::sort(lines.begin(), lines.end());
    return lines;
}

// Counts the text anywhere, inside lines too. The search moves on by one character, so overlapping
// finds count: "aa" is in "aaa" twice.
int Count(const std::string& text, const std::string& part) {
    int count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

// The colour of a note's body in a screenshot of its window: in the lower part,
// below the few lines of text these notes have, clear of the frame.
QRgb BodyColour(const Home& home, const std::string& png) {
    const QImage image(QString::fromStdString(home.File(png)));
    if (image.isNull()) {
        ADD_FAILURE() << "no screenshot " << png;
        return 0;
    }
    // For a note of 160 x 160 this is the point (80, 120). The mask drops the alpha byte and
    // leaves red, green and blue.
    return image.pixel(image.width() / 2, image.height() - 40) & 0xFFFFFF;
}

// The colour of the window's left border, half-way down, inside its outline.
QRgb FrameColour(const Home& home, const std::string& png) {
    const QImage image(QString::fromStdString(home.File(png)));
    if (image.isNull()) {
        ADD_FAILURE() << "no screenshot " << png;
        // Zero reads as black, which none of the expected colours is, so the caller's comparison
        // fails too.
        return 0;
    }
    return image.pixel(1, image.height() / 2) & 0xFFFFFF;
}

// Gives the #rrggbb form without alpha, so kPink is "#ff99ff" from either source, and a failed
// comparison shows colours one can read.
std::string Hex(QRgb colour) {
    return QColor(colour).name().toStdString();
}

#define EXPECT_SCRIPT_RAN(run) \
    EXPECT_EQ((run).status, 0) << "out:\n" << (run).out << "\nerr:\n" << (run).err

TEST(Notes, TheFirstStartMakesTheFileAndTypedTextSurvivesARestartAtItsFrameAndColour) {
    Home home;
    const ProgramRun first = home.RunScript("first.vel", NotesScript("notes-first-start.vel"));
    EXPECT_SCRIPT_RAN(first);
    EXPECT_TRUE(std::filesystem::exists(NotesFile(home)));
    const std::vector<std::string> before = NoteLines(first.out);
    // There must be exactly one line to compare with. Two empty lists would also be equal and
    // would prove nothing about the restart.
    ASSERT_EQ(before.size(), 1u) << first.out;

    const ProgramRun again = home.RunScript("again.vel", NotesScript("notes-restart.vel"));
    EXPECT_SCRIPT_RAN(again);
    // The lines carry the frame after the title, so this one comparison covers the text's title,
    // the place and the size.
    EXPECT_EQ(NoteLines(again.out), before) << "the same note at the same frame";
    EXPECT_EQ(Hex(BodyColour(home, "restarted.png")), Hex(kPink));
}

TEST(Notes, ThreeColouredNotesReopenAsThreeWindowsAtTheirFrames) {
    Home home;
    const ProgramRun made = home.RunScript("three.vel", NotesScript("notes-three.vel"));
    EXPECT_SCRIPT_RAN(made);
    const std::vector<std::string> before = NoteLines(made.out);
    ASSERT_EQ(before.size(), 3u) << made.out;
    EXPECT_FALSE(QImage(QString::fromStdString(home.File("three-notes.png"))).isNull());

    const ProgramRun again =
        home.RunScript("again.vel",
                       "print windows\n"
                       "screenshot window \"Note: Shopping\" shopping.png\n"
                       "screenshot window \"Note: Dentist on Tuesday at 3pm\" dentist.png\n"
                       "screenshot window \"Note: Call Mum about Sunday lunch\" mum.png\n");
    EXPECT_SCRIPT_RAN(again);
    EXPECT_EQ(NoteLines(again.out), before);
    EXPECT_EQ(Hex(BodyColour(home, "shopping.png")), Hex(kYellow));
    EXPECT_EQ(Hex(BodyColour(home, "dentist.png")), Hex(kPink));
    EXPECT_EQ(Hex(BodyColour(home, "mum.png")), Hex(kCyan));
}

TEST(Notes, FourClicksOnTheStripGoOneTwoZeroOne) {
    Home home;
    const ProgramRun run = home.RunScript("strip.vel", NotesScript("notes-strip.vel"));
    EXPECT_SCRIPT_RAN(run);
    // The number in the file name is the count of clicks. There are three colours, so the third
    // click returns to the first, and the fourth gives the second again: 4 modulo 3 is 1.
    EXPECT_EQ(Hex(BodyColour(home, "strip-0.png")), Hex(kYellow));
    EXPECT_EQ(Hex(BodyColour(home, "strip-1.png")), Hex(kPink));
    EXPECT_EQ(Hex(BodyColour(home, "strip-2.png")), Hex(kCyan));
    EXPECT_EQ(Hex(BodyColour(home, "strip-3.png")), Hex(kYellow));
    EXPECT_EQ(Hex(BodyColour(home, "strip-4.png")), Hex(kPink));
    // The window's frame takes the note's colour with it.
    EXPECT_EQ(Hex(FrameColour(home, "strip-0.png")), Hex(kYellow));
    EXPECT_EQ(Hex(FrameColour(home, "strip-2.png")), Hex(kCyan));
    EXPECT_EQ(Hex(FrameColour(home, "strip-4.png")), Hex(kPink));
}

TEST(Notes, TheCloseBoxAsksForNotesWithTextUntilTheUserSaysNotToAskAgain) {
    Home home;
    const ProgramRun run = home.RunScript("close.vel", NotesScript("notes-close.vel"));
    EXPECT_SCRIPT_RAN(run);
    // Exactly two: the notes closed after the user has said not to ask again must add no dialog.
    EXPECT_EQ(Count(run.out, "dialog: Confirm Delete"), 2) << run.out;
    // The answer has to reach the preference file, since the second run can know it only from
    // there.
    EXPECT_NE(vel::test::ReadFileBytes(home.PreferenceFile()).find("Do Not Ask Again=1"),
              std::string::npos);

    // The notes deleted in the first run must not come back at the start. A new note with text is
    // then closed, which would have asked before, and must vanish without a dialog.
    const ProgramRun again = home.RunScript("again.vel",
                                            "expect no window Note\n"
                                            "launch JOTPAD 1\n"
                                            "type \"Still not asked\"\n"
                                            "close @front\n"
                                            "expect no window Note\n");
    EXPECT_SCRIPT_RAN(again);
    EXPECT_EQ(Count(again.out, "dialog:"), 0) << again.out;
}

TEST(Notes, ACalendarEventDroppedOnANoteAddsItsDescriptionAndStaysInTheCalendar) {
    Home home;
    EXPECT_SCRIPT_RAN(home.RunScript("drop.vel", NotesScript("notes-event-drop.vel")));
    // A second run reads the texts back, so both the note and the calendar are checked as saved.
    // The echo line divides the output into the note's text and the calendar's.
    const ProgramRun again = home.RunScript("again.vel",
                                            "print text \"Note: Bring:\"\n"
                                            "echo --month--\n"
                                            "print text MyCal.CL\n");
    EXPECT_SCRIPT_RAN(again);
    const std::string note = again.out.substr(0, again.out.find("--month--"));
    EXPECT_NE(note.find("Bring:"), std::string::npos) << note;
    EXPECT_NE(note.find("10:30am-11:30am Dentist (12/20/2026)"), std::string::npos) << note;
    // The search starts at the marker, because the note's own text holds 10:30 too and would
    // satisfy it.
    EXPECT_NE(again.out.find("10:30", again.out.find("--month--")), std::string::npos) << again.out;
}

TEST(Notes, HideAllAndShowAllTwiceAndANewNoteWhileHidden) {
    Home home;
    // The script carries all its checks itself, so its exit status is the whole result here.
    EXPECT_SCRIPT_RAN(home.RunScript("hide.vel", NotesScript("notes-hide.vel")));
}

struct BadFile {
    // Also becomes the last part of the test's name, where GoogleTest allows only letters, digits
    // and underscores.
    const char* name;
    bool calendar;  // a calendar file under the notes file's name, else plain text
};

// Test listings show the case's name rather than its bytes.
void PrintTo(const BadFile& c, std::ostream* out) {
    *out << c.name;
}

// Its one test runs once for each BadFile of the list at the end, which it reads with GetParam().
class BadNotesFile : public testing::TestWithParam<BadFile> {};

// Notes are windows of their own on the desktop, beside the main window: moved by
// their strip, kept where they were put across a restart, and still there while the
// main window is minimised.
TEST(Notes, ThreeNotesStayOnTheDesktopWhereTheyWerePutAcrossARestart) {
    Home home;
    // The notes are moved to x 1080 and beyond, so the screen must be wide enough to hold them
    // beside the main window.
    home.SetScreen("1280x800");
    // A click at 60 8 is on the strip and steps the colour: the first note gets none and stays
    // yellow, the second gets one, the third two. The marker comes last, before the windows are
    // listed, so the frames are those after every move.
    const ProgramRun made = home.RunScript("made.vel", R"(launch Calendar 1
menu File "New Note"
type "Buy milk, bread and coffee"
menu File "New Note"
type "Call the dentist about Tuesday"
click @front 60 8
menu File "New Note"
type "Skiing or the lake?"
click @front 60 8
click @front 60 8
move "Note: Buy milk, bread and coffee" 1080 120
move "Note: Call the dentist about Tuesday" 1090 420
# Dragged by its strip, as a user moves a note.
drag "Note: Skiing or the lake?" 40 8 to 40 -52
move "Note: Call the dentist about Tuesday" 1090 320
screenshot screen beside.png
minimize main
screenshot screen minimized.png
expect window "Note: Skiing or the lake?"
echo --made--
print windows
)");
    EXPECT_SCRIPT_RAN(made);
    const std::vector<std::string> before = NoteLines(made.out.substr(made.out.find("--made--")));
    ASSERT_EQ(before.size(), 3u) << made.out;
    // The frame reads top, left, bottom, right. A move to 1080 120 gives top 120 and left 1080,
    // and the note is 160 on each side.
    EXPECT_EQ(before[0], "Note: Buy milk, bread and coffee (120, 1080, 280, 1240)");
    // The second of its two moves counts: 1090 320, not 420.
    EXPECT_EQ(before[1], "Note: Call the dentist about Tuesday (320, 1090, 480, 1250)");
    // This note was only dragged, up by 60 from where it opened, so no fixed frame is expected.
    // The comparison after the restart still checks that it stayed there.
    EXPECT_EQ(before[2].rfind("Note: Skiing or the lake? (", 0), 0u) << before[2];

    // With the main window minimised, the notes are all the screen shows.
    const QImage beside(QString::fromStdString(home.File("beside.png")));
    const QImage minimized(QString::fromStdString(home.File("minimized.png")));
    // The sizes are settled first, so that the points read below lie inside both pictures.
    ASSERT_EQ(beside.size(), QSize(1280, 800));
    ASSERT_EQ(minimized.size(), QSize(1280, 800));
    // The point is the middle of the first note: 1080 + 80 and 120 + 80.
    EXPECT_EQ(minimized.pixel(1160, 200), beside.pixel(1160, 200)) << "a note's body stays";
    EXPECT_EQ(minimized.pixel(1160, 200) & 0xFFFFFF, kYellow & 0xFFFFFF);
    // This point is left of the two notes placed by move, where the main window was.
    EXPECT_NE(minimized.pixel(400, 400), beside.pixel(400, 400)) << "the main window went";

    const ProgramRun again = home.RunScript("again.vel", "print windows\n");
    EXPECT_SCRIPT_RAN(again);
    EXPECT_EQ(NoteLines(again.out), before);
}

TEST_P(BadNotesFile, GivesAClearMessageAndStaysByteForByte) {
    Home home;
    // In the plain text case no program has run yet, so the folder for the file must be made here.
    std::filesystem::create_directories(home.File("data/velcore/jotpad"));
    if (GetParam().calendar) {
        // The first start makes the default calendar.
        EXPECT_SCRIPT_RAN(home.RunScript("calendar.vel", "expect window \"MyCal.CL\"\n"));
        // Overwriting is allowed because the run just before may already have left a notes file of
        // its own.
        std::filesystem::copy_file(home.File("data/velcore/MyCal.CL"), NotesFile(home),
                                   std::filesystem::copy_options::overwrite_existing);
    } else {
        vel::test::WriteFileBytes(NotesFile(home), "Milk, eggs, bread\nCall Mum\n");
    }
    // Read after the file is in place and before the program meets it, so any byte the program
    // changes shows in the last check.
    const std::string before = vel::test::ReadFileBytes(NotesFile(home));
    const ProgramRun run = home.RunScript("bad.vel", NotesScript("notes-bad-file.vel"));
    EXPECT_SCRIPT_RAN(run);
    // The two cases need different messages: a calendar is a valid file of the wrong kind, while
    // plain text is no such file at all.
    EXPECT_NE(run.out.find(GetParam().calendar ? "holds another kind of records"
                                               : "is not an organizer file"),
              std::string::npos)
        << run.out;
    EXPECT_EQ(vel::test::ReadFileBytes(NotesFile(home)), before);
}

INSTANTIATE_TEST_SUITE_P(Files, BadNotesFile,
                         testing::Values(BadFile{"PlainText", false}, BadFile{"Calendar", true}),
                         [](const testing::TestParamInfo<BadFile>& info) {
                             // Names the cases PlainText and Calendar in the test list in place of
                             // 0 and 1.
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace vel::e2e
