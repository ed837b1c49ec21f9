// The Help menu as a user meets it: the About box, and F1 and the menu's items
// opening the help pages in the help window.
#include <gtest/gtest.h>

#include <QImage>

#include <string>

#include "VelcoreRun.h"

namespace vel::e2e {
namespace {

// Runs the desktop program on short gesture scripts, one fresh Home per test, and judges it by
// exit status, printed text and screenshots. The script's expect lines check windows while the
// program runs, and a failed one ends in a nonzero status with the script's name and line on err;
// the C++ checks then read what was printed or saved. The macro names its argument three times, so
// pass a stored result, not a call.
#define EXPECT_RAN(run)                                                                 \
    do {                                                                                \
        EXPECT_EQ((run).status, 0) << "out:\n" << (run).out << "\nerr:\n" << (run).err; \
    } while (0)

TEST(Help, AboutShowsTheVersionAndTheLoadedPluginsUntilClosed) {
    Home home;
    const ProgramRun run = home.RunScript("about.vel",
                                          "menu Help \"About Velcore...\"\n"
                                          "screenshot dialog about.png\n"
                                          "expect message \"Version " VEL_VERSION "\"\n"
                                          "ok\n"
                                          // The desktop is the user's again.
                                          "key F1\n"
                                          "expect help calendar-help.html\n");
    EXPECT_RAN(run);
    const std::string plugins = VEL_PLUGIN_DIR;
    // The first element is wrapped in std::string because the loop's list needs one element type;
    // the other two become strings by adding plugins.
    for (const std::string& shown :
         {std::string("about: Velcore  Version " VEL_VERSION "  MIT License"),
          "Calendar (CalendarApp): " + plugins + "/datebook.so",
          "NoteApp: " + plugins + "/jotpad.so"}) {
        EXPECT_NE(run.out.find(shown), std::string::npos) << shown << "\n" << run.out;
    }
    const QImage about(QString::fromStdString(home.File("about.png")));
    // A null image means that the script saved no readable file, so the size checks below would
    // say nothing.
    ASSERT_FALSE(about.isNull());
    EXPECT_GT(about.width(), 250);
    EXPECT_GT(about.height(), 120);
}

TEST(Help, F1WithTheMonthInFrontOpensTheCalendarsHelp) {
    Home home;
    // The print comes before Notes Help is chosen, so the output checked below is the page that F1
    // opened.
    const ProgramRun run = home.RunScript("f1.vel",
                                          "launch Calendar 1\n"
                                          "key F1\n"
                                          "expect help calendar-help.html\n"
                                          "print help\n"
                                          "screenshot help help.png\n"
                                          "menu Help \"Notes Help\"\n"
                                          "expect help \"Hide All Notes\"\n");
    EXPECT_RAN(run);
    for (const char* shown : {"help: calendar-help.html", "Calendar Help", "9:30-11:00 Dentist"}) {
        EXPECT_NE(run.out.find(shown), std::string::npos) << shown << "\n" << run.out;
    }
    const QImage help(QString::fromStdString(home.File("help.png")));
    ASSERT_FALSE(help.isNull());
    EXPECT_GT(help.width(), 400);
}

TEST(Help, TheHelpWindowIsNotThereBeforeItIsAskedFor) {
    Home home;
    // The script has a single line, which is why the message must name none.vel:1.
    const ProgramRun run = home.RunScript("none.vel", "expect help \"Calendar Help\"\n");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("none.vel:1: the help window is not open"), std::string::npos)
        << run.err;
}

}  // namespace
}  // namespace vel::e2e
