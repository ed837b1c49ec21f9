// The calendar's preference page in the host's preferences dialog, from the real
// plug-in.
#include <gtest/gtest.h>

#include <string>

#include "TempDir.h"
#include "velcore/HostApp.h"
#include "velcore/HostDialogs.h"
#include "velcore/HostMenus.h"
#include "velcore/LayoutPage.h"
#include "velcore/runtime/HostEnvironment.h"
#include "velcore/runtime/HostPreferencesDialog.h"

namespace vel {
namespace {

// Loads the built plug-in into a host for each test and keeps a borrowed pointer to its
// application. The tests drive the dialog with scripted answers, then ask the application for a
// freshly filled page to see what it really holds.
class CalendarPreferencesTest : public ::testing::Test {
protected:
    void SetUp() override {
        const PluginLoader::Result result =
            host.Loader().Load(std::string(VEL_PLUGIN_DIR) + "/datebook.so");
        // A failed assertion here ends SetUp and keeps the test body from running, so the tests
        // can use calendar without a null check.
        ASSERT_TRUE(result.loaded) << result.message;
        calendar = host.Loader().FindApp("CalendarApp");
        ASSERT_NE(calendar, nullptr);
        calendar->LoadPreferences();
    }
    ScriptedDialogs& Dialogs() { return static_cast<ScriptedDialogs&>(host.Dialogs()); }

    test::TempDir root_;
    HostEnvironment host{HostEnvironment::Options::UnderRoot(root_.Path())};
    HostApp* calendar = nullptr;
};

TEST_F(CalendarPreferencesTest, TheCalendarPageIsNumberedAsItsLayoutSays) {
    // Built after the plug-in has loaded, so that the calendar's page is there to be counted.
    HostPreferencesDialog dialog;
    ASSERT_EQ(dialog.PageCount(), 1u);
    EXPECT_EQ(dialog.PageTitle(0), "Calendar");
    HostLayoutPage& page = dialog.Page(0);
    EXPECT_EQ(page.LayoutId(), 3007);
    // Controls are numbered from 1, so a count of 13 makes number 13, the frame, the last one. The
    // table leaves out 7, 10, 11 and 12, which are covered by this count alone.
    ASSERT_EQ(page.ControlCount(), 13);
    const struct {
        int number;
        LayoutKind kind;
        const char* text;
    } items[] = {
        {1, LayoutKind::kStaticText, "C A L E N D A R"},
        {2, LayoutKind::kCheckBox, "Automatically alarm scheduled events"},
        {3, LayoutKind::kCheckBox, "Show end time for scheduled events in day and week"},
        {4, LayoutKind::kCheckBox, "Include holidays in new calendars"},
        {5, LayoutKind::kStaticText, "Default duration:"},
        {6, LayoutKind::kEditField, "60"},
        {8, LayoutKind::kStaticText, "Default alarm time:"},
        {9, LayoutKind::kEditField, "0"},
        {13, LayoutKind::kFrame, ""},
    };
    for (const auto& item : items) {
        SCOPED_TRACE(item.number);
        EXPECT_EQ(page.Control(item.number)->Kind(), item.kind);
        EXPECT_EQ(page.Control(item.number)->Text(), item.text);
    }
}

TEST_F(CalendarPreferencesTest, AcceptingReadsThePagesBackAndRedrawsWhenAPageAsks) {
    // The answer is queued before the menu item is chosen, because the dialog runs and finishes
    // inside that call. The script ticks check box 2 and replaces the 60 in field 6 with 45.
    Dialogs().QueueAnswer("page Calendar; press 2; type 6 45; ok");
    ASSERT_TRUE(TheMenus().ChooseMenuItem(HostMenus::kFileMenu, 13));
    HostLayoutPage page;
    calendar->FillPreferencePage(page);
    EXPECT_EQ(page.Control(2)->Value(), 1);
    EXPECT_EQ(page.Control(6)->Text(), "45");

    // A new default duration is accepted without a redraw; the 50 stored here is also the value
    // the cancelled run below must leave alone.
    HostPreferencesDialog quiet;
    Dialogs().QueueAnswer("type 6 50; ok");
    EXPECT_TRUE(quiet.Run());
    EXPECT_FALSE(quiet.Redrew());
    // "Show end time" changes what the windows show.
    HostPreferencesDialog loud;
    Dialogs().QueueAnswer("press 3; ok");
    EXPECT_TRUE(loud.Run());
    EXPECT_TRUE(loud.Redrew());
    // Cancelling keeps what was there.
    HostPreferencesDialog cancelled;
    Dialogs().QueueAnswer("type 6 5; cancel");
    EXPECT_FALSE(cancelled.Run());
    // The page is filled again because it still shows the 45 from the first fill; the 5 typed
    // before cancelling must not appear.
    calendar->FillPreferencePage(page);
    EXPECT_EQ(page.Control(6)->Text(), "50");
}

}  // namespace
}  // namespace vel
