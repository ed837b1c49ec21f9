/*
 * Checks how a running host offers help: the items of its Help menu, the page that F1 picks, the
 * message for a page that is not there and the About text. A test that needs a session calls Start
 * first, which builds the environment and loads the plug-ins, and then acts through TheMenus() or
 * host->Help(). What comes of it is read from two recorders, the headless front end for pages
 * shown and the scripted dialogs for messages. One test needs no session and reads the installed
 * HTML files directly.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "TempDir.h"
#include "velcore/HostDesktop.h"
#include "velcore/HostDialogs.h"
#include "velcore/HostMenus.h"
#include "velcore/HostView.h"
#include "velcore/runtime/HostEnvironment.h"
#include "velcore/runtime/HostHelp.h"
#include "velcore/testing/HeadlessFrontEnd.h"

namespace vel {
namespace {

// A session of the build's plug-ins in a home under a temporary root; the help
// pages come from share, the shared folder.
class HostHelpTest : public ::testing::Test {
protected:
    // Builds the session in a fixed order: folders first, then the environment, then the
    // preference, and the plug-ins last, since the calendar acts as soon as it starts. The share
    // argument must end in "/", because the expected page paths are formed by appending "help/" to
    // it. Until this has run, host is null and the helpers below cannot be used.
    void Start(const std::string& share, const std::string& plugins = VEL_PLUGIN_DIR) {
        HostEnvironment::Options options = HostEnvironment::Options::UnderRoot(root.Path());
        options.folders.shared = share;
        options.pluginFolder = plugins;
        host = std::make_unique<HostEnvironment>(options);
        // The test home has no holidays to show.
        host->Prefs().WritePrefInt("Calendar", "Use Holiday File", 0);
        for (const PluginLoader::Result& result : host->Start()) {
            ASSERT_TRUE(result.loaded) << result.message;
        }
    }
    // Ends the session while the temporary root still exists. Resetting a null pointer does
    // nothing, so the test that never calls Start passes through here as well.
    void TearDown() override { host.reset(); }

    // The cast is unchecked and relies on the options from UnderRoot giving the host scripted
    // dialogs; the front end below is cast on the same terms.
    ScriptedDialogs& Dialogs() { return static_cast<ScriptedDialogs&>(host->Dialogs()); }
    // Pages add up over a session: a test that asks for help twice finds both, in the order they
    // were shown.
    const std::vector<std::string>& HelpShown() {
        return static_cast<HeadlessFrontEnd&>(host->Front()).HelpShown();
    }
    // The Help menu's items as the user reads them; "-" for a separator.
    std::vector<std::string> HelpItems() {
        std::vector<std::string> items;
        // The menu pointer is used without a null check, as the host has a Help menu even when no
        // plug-in is loaded.
        for (const HostMenus::Item& item : TheMenus().FindMenu(HostMenus::kHelpMenu)->items) {
            items.push_back(item.separator ? "-" : PlainCaption(item.caption));
        }
        return items;
    }
    // Adds the "/" that Start and the expected page paths count on.
    std::string Installed() const { return std::string(VEL_DATA_DIR) + "/"; }

    test::TempDir root;
    std::unique_ptr<HostEnvironment> host;
};

TEST_F(HostHelpTest, TheMenuNamesEachPluginsPageByItsTitleBeforeTheAbout) {
    Start(Installed());
    EXPECT_EQ(HelpItems(),
              (std::vector<std::string>{"Calendar Help", "Notes Help", "Names Help", "To-Do Help",
                                        "-", "About Velcore..."}));
    // An item without a handler would look right in the list above and yet do nothing when chosen,
    // so the binding is checked on its own.
    for (const HostMenus::Item& item : TheMenus().FindMenu(HostMenus::kHelpMenu)->items) {
        EXPECT_TRUE(item.separator || item.IsBound()) << item.caption;
    }
    ASSERT_TRUE(TheMenus().ChooseMenuItem("Help", "Notes Help"));
    EXPECT_EQ(HelpShown(), (std::vector<std::string>{Installed() + "help/notes-help.html"}));
}

TEST_F(HostHelpTest, TheInstalledPagesLinkOnlyToInstalledPages) {
    const std::filesystem::path folder = Installed() + "help";
    // Captures a target up to a quote, "#" or ":". From "notes-help.html#top" it takes
    // "notes-help.html", and a bare "#top" does not match at all. A web address gives just its
    // scheme, such as "https", which is no file in the folder, so an outside link fails the test.
    const std::regex link(R"((?:href|src)="([^"#:]+))");
    for (const char* page :
         {"index.html", "calendar-help.html", "notes-help.html", "names-help.html"}) {
        SCOPED_TRACE(page);
        const std::string text = test::ReadFileBytes((folder / page).string());
        ASSERT_FALSE(text.empty());
        int links = 0;
        // The iterator refers to both text and link, so neither may be a temporary. The loop
        // header also counts the links for the check after it.
        for (auto it = std::sregex_iterator(text.begin(), text.end(), link);
             it != std::sregex_iterator(); ++it, ++links) {
            EXPECT_TRUE(std::filesystem::is_regular_file(folder / (*it)[1].str())) << (*it)[1];
        }
        EXPECT_GE(links, 2) << "the stylesheet and a way to the other pages";
    }
}

TEST_F(HostHelpTest, F1OpensThePageOfThePluginWhoseWindowIsInFront) {
    Start(Installed());
    // The calendar opens its month window as it starts.
    ASSERT_NE(TheDesktop().ActiveView(), nullptr);
    // The same call is made twice with a different window in front. The new note comes before the
    // calendar's month window, so the second answer changes to the notes page.
    EXPECT_TRUE(host->Help().ShowContextHelp());
    ASSERT_TRUE(TheMenus().ChooseMenuItem("File", "New Note"));
    EXPECT_TRUE(host->Help().ShowContextHelp());
    EXPECT_EQ(HelpShown(), (std::vector<std::string>{Installed() + "help/calendar-help.html",
                                                     Installed() + "help/notes-help.html"}));
    EXPECT_TRUE(Dialogs().History().empty()) << Dialogs().LastMessage();
}

TEST_F(HostHelpTest, WithoutAPluginsWindowF1OpensTheIndex) {
    // With nothing to load in this folder, Start has no results to check, and the Help menu keeps
    // only its separator and the About item.
    const test::TempDir noPlugins;
    Start(Installed(), noPlugins.Path());
    EXPECT_EQ(HelpItems(), (std::vector<std::string>{"-", "About Velcore..."}));
    EXPECT_EQ(host->Help().ContextPage(), HostHelp::kIndexPage);
    EXPECT_TRUE(host->Help().ShowContextHelp());
    EXPECT_EQ(HelpShown(), (std::vector<std::string>{Installed() + "help/index.html"}));
}

TEST_F(HostHelpTest, APageThatIsNotInstalledIsReportedWithWhereItWasLookedFor) {
    // No pages are put here. The "/" at the end matters, since the expected message appends
    // "help/." to this text.
    const std::string share = root.File("empty-share/");
    Start(share);
    // Without the pages, the items are named after the plug-ins' titles.
    EXPECT_EQ(HelpItems(), (std::vector<std::string>{"Calendar Help", "NoteApp Help", "Names Help",
                                                     "To-Do Help", "-", "About Velcore..."}));
    struct Case {
        const char* name;
        std::function<bool()> ask;
        std::string page;
    };
    // Each ask gives true when the call behaved as expected. Choosing the menu item succeeds
    // because its handler ran, although the page is missing, while the two direct calls return
    // false and are negated. The path that climbs out of the help folder must get the same message
    // as a missing page.
    const Case cases[] = {
        {"menu item", [] { return TheMenus().ChooseMenuItem("Help", "Calendar Help"); },
         "calendar-help.html"},
        {"F1", [this] { return !host->Help().ShowContextHelp(); }, "calendar-help.html"},
        {"outside the folder", [this] { return !host->Help().ShowPage("../velcore.ini"); },
         "../velcore.ini"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, the count of one would hold for the first case alone.
        Dialogs().ClearHistory();
        EXPECT_TRUE(c.ask());
        ASSERT_EQ(Dialogs().History().size(), 1u);
        EXPECT_EQ(Dialogs().History()[0].kind, "message");
        EXPECT_EQ(Dialogs().LastMessage(), "The help page \"" + c.page +
                                               "\" is not installed; it was looked for in " +
                                               share + "help/.");
    }
    EXPECT_TRUE(HelpShown().empty());
}

TEST_F(HostHelpTest, TheAboutNamesTheProgramItsVersionLicenceAndPlugins) {
    Start(Installed());
    ASSERT_TRUE(TheMenus().ChooseMenuItem("Help", "About Velcore..."));
    ASSERT_EQ(Dialogs().History().size(), 1u);
    EXPECT_EQ(Dialogs().History()[0].kind, "about");
    const std::string plugins = VEL_PLUGIN_DIR;
    // The whole text is compared, so a plug-in added to the build or loaded in another order
    // changes what is expected here. The version is joined to its neighbours as a string literal,
    // so the macro must expand to one. The last plug-in has no line break after it.
    EXPECT_EQ(Dialogs().History()[0].text,
              "Velcore\r\nVersion " VEL_VERSION "\r\nMIT License\r\n\r\nPlug-ins:\r\n"
              "Calendar (CalendarApp): " + plugins + "/datebook.so\r\n"
              "NoteApp: " + plugins + "/jotpad.so\r\n"
              "Names (RoloApp): " + plugins + "/roster.so\r\n"
              "To-Do (ToDoApp): " + plugins + "/tasklist.so");
}

}  // namespace
}  // namespace vel
