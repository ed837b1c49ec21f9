#include <gtest/gtest.h>

#include "TempDir.h"
#include "velcore/HostApp.h"
#include "velcore/HostDesktop.h"
#include "velcore/HostView.h"
#include "velcore/runtime/HostEnvironment.h"

namespace vel {
namespace {

// Whole sessions of the host with the calendar plug-in, start to shutdown.
class CalendarSessionTest : public ::testing::Test {
protected:
    HostEnvironment::Options Options() const {
        HostEnvironment::Options options = HostEnvironment::Options::UnderRoot(root.Path());
        options.pluginFolder = VEL_PLUGIN_DIR;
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

    test::TempDir root;
};

TEST_F(CalendarSessionTest, TheFirstStartMakesTheDefaultCalendarAndLaterStartsReopenIt) {
    {
        HostEnvironment host(Options());
        for (const PluginLoader::Result& result : host.Start()) {
            EXPECT_TRUE(result.loaded) << result.message;
        }
        EXPECT_EQ(Windows(), std::vector<std::string>{"Month Window"});
        HostApp* calendar = host.Loader().FindApp("CalendarApp");
        ASSERT_NE(calendar, nullptr);
        ASSERT_EQ(calendar->DocumentCount(), 1u);
        EXPECT_EQ(calendar->DocumentAt(0)->Path(), host.Shell().GetDataDirectory() + "MyCal.CL");
    }
    {
        HostEnvironment host(Options());
        host.Start();
        EXPECT_EQ(Windows(), std::vector<std::string>{"Month Window"});
    }
}

TEST_F(CalendarSessionTest, ACalendarClosedDuringTheSessionStaysClosedAtTheNextStart) {
    {
        HostEnvironment host(Options());
        host.Start();
        host.Loader().FindApp("CalendarApp")->CloseAllDocuments();
    }
    HostEnvironment host(Options());
    host.Start();
    EXPECT_TRUE(Windows().empty());
}

}  // namespace
}  // namespace vel
