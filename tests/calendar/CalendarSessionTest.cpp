/*
 * Runs the host with the calendar plug-in through complete sessions and checks which calendars are
 * open and which files exist. Every test builds its host from Options(), which points at the
 * fixture's temporary root, so two hosts created one after the other in a test see the same saved
 * state. Ending the scope of a host is what ends its session. User actions go through the menus,
 * with the dialog answers queued beforehand, and results are read from the desktop's windows, the
 * application's documents and the files on disk.
 */
#include <gtest/gtest.h>

#include "TempDir.h"
#include "velcore/HostApp.h"
#include "velcore/HostDesktop.h"
#include "velcore/HostDialogs.h"
#include "velcore/HostMenus.h"
#include "velcore/HostView.h"
#include "velcore/runtime/HostEnvironment.h"

namespace vel {
namespace {

// Whole sessions of the host with the calendar plug-in, start to shutdown.
class CalendarSessionTest : public ::testing::Test {
protected:
    // Starts from the folders under the temporary root, then replaces two: plug-ins come from the
    // build and shared data from the source data folder, given with a trailing slash.
    HostEnvironment::Options Options() const {
        HostEnvironment::Options options = HostEnvironment::Options::UnderRoot(root.Path());
        options.pluginFolder = VEL_PLUGIN_DIR;
        options.folders.shared = std::string(VEL_DATA_DIR) + "/";
        return options;
    }

    // The titles of the windows on the desktop, front to back.
    static std::vector<std::string> Windows() {
        std::vector<std::string> titles;
        for (HostView* view : TheDesktop().Views()) {
            titles.push_back(view->Title());
        }
        return titles;
    }

    // Belongs to the fixture and not to a host, so the files of one session are still there for
    // the next.
    test::TempDir root;
};

TEST_F(CalendarSessionTest, TheFirstStartMakesTheDefaultCalendarAndLaterStartsReopenIt) {
    {
        // The block destroys this host before the second one starts, so the second can know the
        // calendar only from what was left on disk.
        HostEnvironment host(Options());
        for (const PluginLoader::Result& result : host.Start()) {
            EXPECT_TRUE(result.loaded) << result.message;
        }
        EXPECT_EQ(Windows(), std::vector<std::string>{"MyCal.CL — Month"});
        HostApp* calendar = host.Loader().FindApp("CalendarApp");
        ASSERT_NE(calendar, nullptr);
        ASSERT_EQ(calendar->DocumentCount(), 1u);
        EXPECT_EQ(calendar->DocumentAt(0)->Path(), host.Shell().GetDataDirectory() + "MyCal.CL");
    }
    {
        HostEnvironment host(Options());
        host.Start();
        EXPECT_EQ(Windows(), std::vector<std::string>{"MyCal.CL — Month"});
    }
}

TEST_F(CalendarSessionTest, ACalendarClosedDuringTheSessionStaysClosedAtTheNextStart) {
    {
        HostEnvironment host(Options());
        host.Start();
        // The file remains but its document is closed. The next start must neither reopen it nor
        // treat the empty desktop as a first start and make the default again.
        host.Loader().FindApp("CalendarApp")->CloseAllDocuments();
    }
    HostEnvironment host(Options());
    host.Start();
    EXPECT_TRUE(Windows().empty());
}

TEST_F(CalendarSessionTest, TheFileMenuMakesOpensAndClosesCalendars) {
    HostEnvironment host(Options());
    host.Start();
    auto& dialogs = static_cast<ScriptedDialogs&>(host.Dialogs());
    HostApp* calendar = host.Loader().FindApp("CalendarApp");
    // Given without an extension, so that the document's path shows New turning "Work" into
    // "Work.CL".
    const std::string work = host.Shell().GetDataDirectory() + "Work";

    // New asks where, with the calendar's own prompt, and adds the extension.
    dialogs.QueueAnswer(work);
    EXPECT_TRUE(TheMenus().ChooseMenuItem("File", "New..."));
    EXPECT_EQ(dialogs.History().back().text, "Save New Calendar As:");
    ASSERT_EQ(calendar->DocumentCount(), 2u);
    EXPECT_EQ(calendar->DocumentAt(1)->Path(), work + ".CL");

    // Close closes the front window, and with it its calendar.
    EXPECT_TRUE(TheMenus().ChooseMenuItem("File", "Close"));
    // The new calendar's window was in front, so the default calendar is the one left; Open below
    // can then bring Work back as the second document.
    EXPECT_EQ(calendar->DocumentCount(), 1u);

    // Open finds the plug-in by the file's extension.
    dialogs.QueueAnswer(work + ".CL");
    EXPECT_TRUE(TheMenus().ChooseMenuItem("File", "Open..."));
    EXPECT_EQ(dialogs.History().back().text, "Select a Calendar file to open:");
    ASSERT_EQ(calendar->DocumentCount(), 2u);
    EXPECT_EQ(calendar->DocumentAt(1)->Path(), work + ".CL");
}

TEST_F(CalendarSessionTest, NewNeverTakesThePlaceOfAFileThatIsThere) {
    HostEnvironment host(Options());
    host.Start();
    auto& dialogs = static_cast<ScriptedDialogs&>(host.Dialogs());
    const std::string taken = host.Shell().GetDataDirectory() + "Taken.CL";
    // The content is not a calendar's, so any write by New would show when the bytes are compared.
    test::WriteFileBytes(taken, "someone's file");
    dialogs.QueueAnswer(taken);
    EXPECT_TRUE(TheMenus().ChooseMenuItem("File", "New..."));
    EXPECT_EQ(dialogs.LastMessage(), "A file named \"" + taken + "\" already exists.");
    EXPECT_EQ(test::ReadFileBytes(taken), "someone's file");

    // A file of no plug-in's kind is refused by Open.
    const std::string other = host.Shell().GetDataDirectory() + "notes.txt";
    test::WriteFileBytes(other, "text");
    dialogs.QueueAnswer(other);
    EXPECT_TRUE(TheMenus().ChooseMenuItem("File", "Open..."));
    // Only the file's name is looked for, which leaves the wording of the message free.
    EXPECT_NE(dialogs.LastMessage().find("notes.txt"), std::string::npos) << dialogs.LastMessage();
}

}  // namespace
}  // namespace vel
