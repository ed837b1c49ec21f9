#pragma once

#include <string>
#include <string_view>

#include "velcore/Export.h"

namespace vel {

class HostApp;
class PluginLoader;

// The Help menu and what it opens: the help page of each loaded plug-in that names
// one (its string 901, a file of the installed help folder), an index page of the
// suite, and the About box. The front end shows a page (FrontEnd::ShowHelp); a page
// that is not installed is reported with the folder it was looked for in.
class VEL_EXPORT HostHelp {
public:
    // The string of a plug-in's module that names its help page.
    static constexpr int kHelpPageString = 901;
    // The suite's own page, shown when no plug-in's page fits.
    static constexpr const char* kIndexPage = "index.html";

    // folder: where the pages are installed. Binds the Help menu's About item.
    HostHelp(const PluginLoader& loader, std::string folder);
    ~HostHelp();
    HostHelp(const HostHelp&) = delete;
    HostHelp& operator=(const HostHelp&) = delete;

    // Once the plug-ins have loaded: an item before the About for each plug-in that
    // names a help page, captioned with the page's title (or "TITLE Help").
    void AddPluginItems();

    const std::string& Folder() const { return folder_; }
    // The page the application names, "" when none.
    static std::string PageOf(const HostApp& app);
    // The page F1 opens: that of the application whose window is active, else the
    // index.
    std::string ContextPage() const;

    // Shows the page; false when it is not installed or its name is no plain file
    // name, after telling the user so.
    bool ShowPage(std::string_view page);
    // F1.
    bool ShowContextHelp() { return ShowPage(ContextPage()); }

    // The About box's text: the program, its version and licence, the plug-ins
    // loaded with their files.
    std::string AboutText() const;
    void ShowAbout();

private:
    const PluginLoader& loader_;
    std::string folder_;
    bool pluginItemsAdded_ = false;
};

}  // namespace vel
