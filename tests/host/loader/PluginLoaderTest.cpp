/*
 * Loads small fixture libraries through the PluginLoader of a real HostEnvironment and checks what
 * is left in the host afterwards. A good plug-in must yield one application that can be found by
 * its identity; a broken one must yield an error and a message and leave no application, menu,
 * button or pending error. Folder loading, duplicate identities and unloading are covered on top
 * of that. The environment lives under a temporary folder made for the test.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "TempDir.h"
#include "velcore/HostApp.h"
#include "velcore/ErrorFrame.h"
#include "velcore/HostMenus.h"
#include "velcore/LaunchPad.h"
#include "velcore/runtime/HostEnvironment.h"

namespace vel {
namespace {

// Builds the path without looking whether the file exists; the "missing_plugin" case depends on
// that.
std::string Fixture(const std::string& name) {
    return std::string(VEL_FIXTURE_DIR) + "/" + name + ".so";
}

class PluginLoaderTest : public ::testing::Test {
protected:
    // The order of these members matters: host is built from the path of root, and loader refers
    // into host. Destruction runs backwards, so the host is gone before its folder.
    test::TempDir root;
    HostEnvironment host{HostEnvironment::Options::UnderRoot(root.Path())};
    PluginLoader& loader = host.Loader();
};

TEST_F(PluginLoaderTest, LoadsAPluginAndBuildsItsApplication) {
    const PluginLoader::Result result = loader.Load(Fixture("good_plugin"));
    ASSERT_TRUE(result.loaded) << result.message;
    EXPECT_EQ(result.identity, "FixtureApp");
    HostApp* app = loader.FindApp("FixtureApp");
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(app->Identity(), "FixtureApp");
    EXPECT_EQ(loader.Apps().size(), 1u);
}

TEST_F(PluginLoaderTest, RefusesBrokenLibrariesWithAMessageEach) {
    const std::string notALibrary = root.File("garbage.so");
    test::WriteFileBytes(notALibrary, "this is not an ELF file at all");
    struct Case {
        std::string path;
        std::string says;
    } cases[] = {
        {Fixture("missing_plugin"), "could not be loaded"},
        {notALibrary, "could not be loaded"},
        {Fixture("no_entry_plugin"), "no _GETMINIAPPINFO entry"},
        {Fixture("old_api_plugin"), "was built for host interface"},
        {Fixture("no_identity_plugin"), "has no identity"},
        {Fixture("raising_plugin"), "RaisingApp (raising_plugin.so) could not start"},
    };
    // All cases go through the same loader, so a refusal must not spoil the next load either.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const PluginLoader::Result result = loader.Load(c.path);
        EXPECT_FALSE(result.loaded);
        EXPECT_EQ(result.error, kErrPluginLoad);
        EXPECT_NE(result.message.find(c.says), std::string::npos) << result.message;
    }
    EXPECT_TRUE(loader.Apps().empty());
}

TEST_F(PluginLoaderTest, AnApplicationThatRaisesLeavesNoMenuOrButtonBehind) {
    // The menus are reached through a global function, so their number is compared with the one
    // before the load instead of with zero.
    const size_t menusBefore = TheMenus().Menus().size();
    const PluginLoader::Result result = loader.Load(Fixture("raising_plugin"));
    EXPECT_FALSE(result.loaded);
    EXPECT_NE(result.message.find("picture 10000"), std::string::npos) << result.message;
    EXPECT_EQ(TheMenus().Menus().size(), menusBefore);
    EXPECT_TRUE(TheLaunchPad().Buttons().empty());
    // The error raised by the plug-in must be used up by the load; left pending, it would look
    // like a failure of whatever runs next.
    EXPECT_EQ(PendingError(), kNoError);
}

TEST_F(PluginLoaderTest, TheOthersStillLoadWhenOneFails) {
    const std::string folder = root.File("plugins");
    std::filesystem::create_directories(folder);
    for (const char* name : {"good_plugin", "no_entry_plugin", "raising_plugin"}) {
        std::filesystem::copy_file(Fixture(name), folder + "/" + name + ".so");
    }
    const std::vector<PluginLoader::Result> results = loader.LoadFolder(folder);
    // Results are checked by position: good, no_entry, raising. This is the order of the file
    // names, so it must not depend on how the file system lists the folder.
    ASSERT_EQ(results.size(), 3u);
    EXPECT_TRUE(results[0].loaded) << results[0].message;
    EXPECT_FALSE(results[1].loaded);
    EXPECT_FALSE(results[2].loaded);
    ASSERT_EQ(loader.Apps().size(), 1u);
    EXPECT_EQ(loader.Apps()[0]->Identity(), "FixtureApp");
}

TEST_F(PluginLoaderTest, ASecondPluginWithTheSameIdentityIsRefused) {
    // A copy under another name is a different file to the dynamic linker, so the refusal must
    // come from the identity inside it, not from the path.
    const std::string copy = root.File("good_copy.so");
    std::filesystem::copy_file(Fixture("good_plugin"), copy);
    ASSERT_TRUE(loader.Load(Fixture("good_plugin")).loaded);
    const PluginLoader::Result second = loader.Load(copy);
    EXPECT_FALSE(second.loaded);
    EXPECT_NE(second.message.find("loaded already"), std::string::npos) << second.message;
    EXPECT_EQ(loader.Apps().size(), 1u);
}

TEST_F(PluginLoaderTest, UnloadingDestroysTheApplications) {
    ASSERT_TRUE(loader.Load(Fixture("good_plugin")).loaded);
    // Fetched before unloading, so that its application pointer can be seen to be null afterwards.
    MiniAppInfo* descriptor = loader.Plugins()[0].descriptor;
    loader.UnloadAll();
    EXPECT_TRUE(loader.Apps().empty());
    EXPECT_EQ(descriptor->app, nullptr);
}

}  // namespace
}  // namespace vel
