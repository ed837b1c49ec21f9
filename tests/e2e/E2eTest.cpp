// The velcore program run as a user would run it: headless, with scripts of
// gestures, each test in an empty home of its own.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <string>

#include "TempDir.h"
#include "VelcoreRun.h"

namespace vel::e2e {
namespace {

// Returns the text of a script kept as a file, so it can be handed to RunScript just like the
// short scripts written out in the tests below.
std::string Script(const std::string& name) {
    return vel::test::ReadFileBytes(std::string(VEL_E2E_SCRIPTS) + "/" + name);
}

// How many pixels of the image differ from its top-left pixel: a picture of
// something, not an empty surface.
int PixelsUnlike(const QImage& image, QColor colour) {
    // The measure is the colour the caller passes in. Take it from pixelColor as well, since
    // QColor equality compares the colour model along with the components. A null image has no
    // rows and counts 0.
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            count += image.pixelColor(x, y) != colour ? 1 : 0;
        }
    }
    return count;
}

// A macro and not a function, so that a failure is reported at the line of the test that used it.
// The do/while makes it one statement that takes a semicolon. A failure does not stop the test:
// the checks after it still run.
#define EXPECT_RAN(run)                                                                 \
    do {                                                                                \
        EXPECT_EQ((run).status, 0) << "out:\n" << (run).out << "\nerr:\n" << (run).err; \
    } while (0)

TEST(Desktop, MonthButtonShowsTheCalendarAndTheMainWindowHasItsMenu) {
    Home home;
    const ProgramRun run = home.RunScript("month.vel", Script("month.vel"));
    EXPECT_RAN(run);

    const QImage month(QString::fromStdString(home.File("month-window.png")));
    const QImage main(QString::fromStdString(home.File("main-window.png")));
    const QImage menu(QString::fromStdString(home.File("calendar-menu.png")));
    // ASSERT and not EXPECT: the sizes and pixels compared below mean nothing for a picture that
    // was not written or cannot be read, so the test stops here.
    ASSERT_FALSE(month.isNull());
    ASSERT_FALSE(main.isNull());
    ASSERT_FALSE(menu.isNull());
    // The month window's content, brought to its template's size (463 x 326), inside
    // its title bar and borders.
    EXPECT_GE(month.width(), 463);
    EXPECT_GE(month.height(), 326);
    // Title bar and borders may add at most 39 pixels to the width: 502 passes, 503 does not.
    EXPECT_LT(month.width(), 463 + 40);
    EXPECT_GT(main.width(), month.width());
    // The pulled-down menu changes the picture below the menu bar, and only there.
    EXPECT_EQ(menu.size(), main.size());
    int changed = 0;
    for (int y = 0; y < main.height(); ++y) {
        for (int x = 0; x < main.width(); ++x) {
            changed += main.pixel(x, y) != menu.pixel(x, y) ? 1 : 0;
        }
    }
    // A lower bound with room for other fonts and styles: 2000 pixels are no more than a block of
    // 50 by 40.
    EXPECT_GT(changed, 2000);
    // Measured against the bottom-right pixel of the main window. A surface of one colour would
    // count 0.
    EXPECT_GT(PixelsUnlike(main, main.pixelColor(main.width() - 1, main.height() - 1)), 10000);
    // The window list names the month window once.
    EXPECT_NE(run.out.find("screenshot: month-window.png"), std::string::npos) << run.out;
}

// Both runs share one home and the second is a new start of the program, so the value can reach it
// only through what the first run left on disk.
TEST(Desktop, PreferenceChangedInTheDialogHoldsAfterARestart) {
    Home home;
    const ProgramRun set = home.RunScript("set.vel", Script("preferences-set.vel"));
    EXPECT_RAN(set);
    // Read between the two runs, which tells a value that was never saved from one that was saved
    // but not read back.
    EXPECT_NE(vel::test::ReadFileBytes(home.PreferenceFile()).find("Default Duration=45"),
              std::string::npos);
    const QImage dialog(QString::fromStdString(home.File("preferences.png")));
    EXPECT_FALSE(dialog.isNull());

    const ProgramRun check = home.RunScript("check.vel", Script("preferences-check.vel"));
    // The check itself is in the script: an expectation that does not hold ends the run with
    // status 1, and that fails here.
    EXPECT_RAN(check);
}

TEST(Desktop, ANoteIsTypedAndItsCloseConfirmationAnsweredOnTheRealDialog) {
    Home home;
    const ProgramRun run = home.RunScript("notes.vel", Script("notes.vel"));
    EXPECT_RAN(run);
    EXPECT_NE(run.out.find("dialog: Confirm Delete"), std::string::npos) << run.out;
    // The first and the last place found are the same only if there is one. Both are npos when
    // there is none, so the check before this one is needed too.
    EXPECT_EQ(run.out.find("dialog: Confirm Delete"), run.out.rfind("dialog: Confirm Delete"))
        << "asked once only";
    EXPECT_NE(vel::test::ReadFileBytes(home.PreferenceFile()).find("Do Not Ask Again=1"),
              std::string::npos);
    const QImage confirm(QString::fromStdString(home.File("confirm.png")));
    // A null image has width 0, so this also fails when the screenshot is missing.
    EXPECT_GT(confirm.width(), 300) << "239 dialog units wide";
}

// Only the exit status and the screenshot are looked at here. What the notes hold after each drag
// has to be expected in notes-drag.vel itself.
TEST(Desktop, ANoteDraggedOntoAnotherIsCopiedOrMovedThere) {
    Home home;
    const ProgramRun run = home.RunScript("drag.vel", Script("notes-drag.vel"));
    EXPECT_RAN(run);
    EXPECT_FALSE(QImage(QString::fromStdString(home.File("dropped.png"))).isNull());
}

TEST(Desktop, AScriptThatQuitsStopsThereAndOneThatGoesOnFails) {
    Home home;
    // Quitting on the last line is a normal end with status 0.
    EXPECT_RAN(home.RunScript("quit.vel", "echo before\nkey Ctrl+Q\n"));
    const ProgramRun early = home.RunScript("early.vel", "key Ctrl+Q\necho after\n");
    EXPECT_EQ(early.status, 1);
    EXPECT_NE(early.err.find("early.vel:1: the program ended before the script did"),
              std::string::npos)
        << early.err;
}

TEST(Desktop, CancelledPreferencesChangeNothing) {
    Home home;
    EXPECT_RAN(home.RunScript("cancel.vel", "preferences\npage Calendar\nset 6 30\ncancel\n"));
    // A new start in the same home must still find 60 in the control that the cancelled dialog had
    // set to 30.
    EXPECT_RAN(
        home.RunScript("check.vel", "preferences\npage Calendar\nexpect control 6 60\ncancel\n"));
    // An answer queued beforehand is given to the dialog when it opens.
    EXPECT_RAN(
        home.RunScript("answered.vel", "answer cancel\npreferences\nexpect window @front\n"));
}

TEST(Desktop, WindowsOfTheLastSessionComeBack) {
    Home home;
    const ProgramRun first = home.RunScript("first.vel", "launch Calendar 1\nprint windows\n");
    EXPECT_RAN(first);
    // This script launches nothing, so each window it prints was restored from the first run.
    const ProgramRun second = home.RunScript("second.vel", "print windows\n");
    EXPECT_RAN(second);
    // Without this check two empty lists would pass as equal.
    EXPECT_FALSE(first.out.empty());
    EXPECT_EQ(first.out, second.out);
}

struct FailingScript {
    const char* name;
    const char* script;
    const char* where;    // FILE:LINE
    const char* message;  // part of the line that says what went wrong
};

// GoogleTest finds this by argument lookup and shows the case by its name in failure messages, not
// as raw bytes.
void PrintTo(const FailingScript& script, std::ostream* out) {
    *out << script.name;
}

class FailingScripts : public testing::TestWithParam<FailingScript> {};

TEST_P(FailingScripts, StopWithTheirLineAndAFailingStatus) {
    const FailingScript& c = GetParam();
    Home home;
    const ProgramRun run = home.RunScript("bad.vel", c.script);
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.err.find(home.File("bad.vel") + ":" + c.where + ":"), std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
}

// The last argument makes each case's name part of the test's name, so names must be unique and
// hold only letters, digits and underscores. Where the expected line is 2, the first line has to
// succeed, often because it sets the scene, such as opening the dialog that then blocks a launch.
INSTANTIATE_TEST_SUITE_P(
    Scripts, FailingScripts,
    testing::Values(
        FailingScript{"UnknownCommand", "print windows\nfrobnicate now\n", "2",
                      "unknown command \"frobnicate\""},
        FailingScript{"ClickOnNoWindow", "# nothing is called so\n\nclick \"No Such\" 10 10\n", "3",
                      "no window \"No Such\""},
        FailingScript{"ClickOutsideTheWindow", "click @front 2000 10\n", "1", "lies outside"},
        FailingScript{"MenuItemNotThere", "menu Calendar \"Show Year\"\n", "1",
                      "no item \"Show Year\" in the menu \"Calendar\""},
        FailingScript{"MenuNotThere", "menu Gadgets \"Show Month\"\n", "1", "no menu \"Gadgets\""},
        FailingScript{"BadArgument", "click @front ten 10\n", "1", "x must be a number"},
        FailingScript{"UnterminatedQuote", "menu \"Calendar\n", "1", "unterminated quote"},
        FailingScript{"GestureUnderADialog", "preferences\nlaunch Calendar 1\n", "2",
                      "while the dialog \"Preferences\" is open"},
        FailingScript{"DialogCommandWithoutDialog", "ok\n", "1", "needs an open dialog"},
        FailingScript{"ExpectationThatDoesNotHold", "expect no window @front\n", "1", "is open"},
        FailingScript{"ControlNotThere", "preferences\nset 99 1\n", "2", "has no control \"99\""},
        FailingScript{"TypingWithNoWindow", "close @front\ntype \"lost\"\n", "2",
                      "nothing takes typed text"},
        FailingScript{"LaunchButtonNotThere", "launch Calendar 9\n", "1",
                      "no launch button 9 of \"Calendar\""}),
    [](const testing::TestParamInfo<FailingScript>& info) { return info.param.name; });

TEST(Desktop, ScriptLeftInADialogFails) {
    Home home;
    // The one command succeeds; it is the end of the script that fails, because no ok or cancel
    // has closed the dialog.
    const ProgramRun run = home.RunScript("open.vel", "preferences\n");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("ended with a dialog open"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace vel::e2e
