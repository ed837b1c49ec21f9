/*
 * Checks the path of a message from the main window to the plug-ins. Two plug-ins are loaded and
 * two messages posted; the poll takes the messages in, but the plug-ins get them only when the
 * host runs its pending work. The diagnostics text, where both plug-ins report, shows the order.
 */
#include <gtest/gtest.h>

#include <string>

#include "TempDir.h"
#include "velcore/AlarmRecord.h"
#include "velcore/Diagnostics.h"
#include "velcore/Messaging.h"
#include "velcore/runtime/HostEnvironment.h"

namespace vel {
namespace {

std::string Fixture(const std::string& name) {
    return std::string(VEL_FIXTURE_DIR) + "/" + name + ".so";
}

TEST(MainWindowTest, CommandsSentToTheMainWindowReachThePluginsInLoadOrder) {
    test::TempDir root;
    WindowHandle window = 0;
    {
        HostEnvironment host(HostEnvironment::Options::UnderRoot(root.Path()));
        ASSERT_TRUE(host.Loader().Load(Fixture("declining_plugin")).loaded);
        ASSERT_TRUE(host.Loader().Load(Fixture("command_plugin")).loaded);
        window = TheMainWindow();
        ASSERT_NE(window, 0);
        EXPECT_EQ(MessageFolder(), host.Shell().Directories().runtime);
        EXPECT_EQ(FindWindow("VELCORE"), window);

        AlarmRecord record;
        record.kind = 1000;
        record.alarmTime = 3849000000;
        record.recordId = 3;
        record.path = root.File("MyCal.CL");
        record.text = "Dentist";
        ASSERT_TRUE(PostMessage(window, record.ToMessage(AlarmRecord::kAlarmChanged)));
        ASSERT_TRUE(PostMessage(window, 1234, 0));
        // Empties the diagnostics left from before the poll, so that the next two checks see only
        // what the messages cause.
        TakeDiagnostics();
        EXPECT_EQ(PollMessages(), 2);
        EXPECT_EQ(TakeDiagnostics(), "") << "nothing reaches a plug-in inside the poll";
        host.RunPending();
        const std::string expected = "DecliningApp got 1005: id 3 \"Dentist\" " + record.path +
                                     "\nCommandApp got 1005: id 3 \"Dentist\" " + record.path +
                                     "\n";
        // The second message was posted without a block, so each plug-in finds 0 bytes where a
        // record takes 396.
        const std::string refused = "an alarm record of 0 bytes, not 396";
        EXPECT_EQ(TakeDiagnostics(), expected + "DecliningApp got 1234: " + refused +
                                         "\nCommandApp got 1234: " + refused + "\n");
    }
    // The host ended with the block above; window is declared outside it so that the old handle
    // can still be tested.
    EXPECT_EQ(TheMainWindow(), 0);
    EXPECT_FALSE(IsWindow(window));
}

}  // namespace
}  // namespace vel
