/*
 * Fills the host's help menu and shows help pages and the about text. A plug-in names its page in
 * a string resource; AddPluginItems makes a menu item of it, and choosing the item runs ShowPage,
 * which checks the name and the file before the front end gets the path. ContextPage picks the
 * active view's page or else the index. The menus must exist before a HostHelp is made and until
 * it is gone, since it binds and unbinds there.
 */
#include "velcore/runtime/HostHelp.h"

#include <filesystem>
#include <fstream>

#include "velcore/ErrorFrame.h"
#include "velcore/FrontEnd.h"
#include "velcore/HostApp.h"
#include "velcore/HostDesktop.h"
#include "velcore/HostDialogs.h"
#include "velcore/HostDocument.h"
#include "velcore/HostMenus.h"
#include "velcore/HostResources.h"
#include "velcore/HostShell.h"
#include "velcore/HostView.h"
#include "velcore/ResourceModule.h"
#include "velcore/ResourceType.h"
#include "velcore/runtime/HostServices.h"
#include "velcore/runtime/PluginLoader.h"

namespace vel {
namespace {

constexpr const char* kLicence = "MIT License";

// Fills the leftmost slot only, so repeated calls with the same slot fill a text from left to
// right. A text without the slot stays as it is.
void ReplaceFirst(std::string& text, std::string_view slot, const std::string& value) {
    const size_t at = text.find(slot);
    if (at != std::string::npos) {
        text.replace(at, slot.size(), value);
    }
}

std::string HostString(int id) {
    return LoadResString(TheShell().Module(), id);
}

// A page is a file of the help folder itself: a name from a plug-in's strings never
// reaches outside it.
bool IsPlainFileName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

// Changes ASCII letters only, byte for byte, so positions found in the result also hold in the
// original; PageTitle relies on that.
std::string Lower(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') {
            c = char(c - 'A' + 'a');
        }
    }
    return text;
}

// What the page's <title> says, "" when it has none; the head is near the start.
std::string PageTitle(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string head(4096, '\0');
    in.read(head.data(), std::streamsize(head.size()));
    // Cut to what was really read: a file that cannot be opened leaves 0 bytes and so no title. A
    // title that closes beyond the first 4096 bytes counts as none.
    head.resize(size_t(in.gcount()));
    const std::string lower = Lower(head);
    const size_t open = lower.find("<title>");
    const size_t close = lower.find("</title>");
    if (open == std::string::npos || close == std::string::npos || close < open) {
        return {};
    }
    // Skips the 7 characters of the opening tag. The text is taken from head, not from the lowered
    // copy, to keep its capitals.
    const size_t start = open + 7;
    std::string title = head.substr(start, close - start);
    const size_t first = title.find_first_not_of(" \t\r\n");
    const size_t last = title.find_last_not_of(" \t\r\n");
    return first == std::string::npos ? std::string() : title.substr(first, last - first + 1);
}

// The application's title, from its own code: a failure there costs it only its
// title.
std::string TitleOf(const HostApp& app) {
    std::string title;
    if (Guarded(app.Instance(), [&] { title = app.AppTitle(0); })) {
        // The error is dropped rather than reported, since the identity stands in for the missing
        // title.
        ClearPendingError();
    }
    return title.empty() ? app.Identity() : title;
}

}  // namespace

HostHelp::HostHelp(const PluginLoader& loader, std::string folder)
    : loader_(loader), folder_(std::move(folder)) {
    if (!folder_.empty() && folder_.back() != '/') {
        folder_ += '/';
    }
    TheMenus().BindMenuItem(
        HostMenus::kHelpMenu, hostres::kAboutItem, this, [this](int32_t) { ShowAbout(); }, 0);
}

HostHelp::~HostHelp() {
    // Bound items call back into this object, so they must be unbound before it goes. One call
    // covers the about item and the plug-ins' items, which share the receiver.
    TheMenus().UnbindReceiver(this);
}

std::string HostHelp::PageOf(const HostApp& app) {
    const ResourceModule* module = app.Module();
    // A module without the string is a plug-in without help, told by an empty name.
    if (module == nullptr || !module->Find(kStringResource, kHelpPageString)) {
        return {};
    }
    return LoadResString(module, kHelpPageString);
}

void HostHelp::AddPluginItems() {
    // A second run would insert the same items again.
    if (pluginItemsAdded_) {
        return;
    }
    pluginItemsAdded_ = true;
    HostMenus& menus = TheMenus();
    // Counts only plug-ins with a page, so the items leave no gaps: if the second of three has
    // none, the others get 1 and 2.
    int position = 1;
    for (HostApp* app : loader_.Apps()) {
        const std::string page = PageOf(*app);
        if (page.empty()) {
            continue;
        }
        // A name that is not plain is never opened, but its item is still added; choosing it
        // brings ShowPage's message.
        std::string caption = IsPlainFileName(page) ? PageTitle(folder_ + page) : std::string();
        if (caption.empty()) {
            caption = HostString(hostres::kTextHelpItem);
            ReplaceFirst(caption, "%s", TitleOf(*app));
        }
        // "&" in a page's title is no mnemonic.
        std::string shown;
        for (char c : caption) {
            shown += c == '&' ? std::string("&&") : std::string(1, c);
        }
        menus.InsertMenuItem(HostMenus::kHelpMenu, position, shown);
        // By the page's name: the item outlives the plug-in's unloading.
        menus.BindMenuItem(
            HostMenus::kHelpMenu, position, this, [this, page](int32_t) { ShowPage(page); }, 0);
        ++position;
    }
}

std::string HostHelp::ContextPage() const {
    if (const HostView* view = TheDesktop().ActiveView()) {
        const std::string page = PageOf(view->Document().App());
        if (!page.empty()) {
            return page;
        }
    }
    return kIndexPage;
}

bool HostHelp::ShowPage(std::string_view page) {
    const std::string path = folder_ + std::string(page);
    std::error_code error;
    // With the error code, a failing file check counts as a missing page instead of throwing.
    if (!IsPlainFileName(page) || !std::filesystem::is_regular_file(path, error)) {
        std::string text = HostString(hostres::kTextHelpMissing);
        ReplaceFirst(text, "%s", std::string(page));
        ReplaceFirst(text, "%s", folder_);
        ShowMessageText(text);
        return false;
    }
    TheFrontEnd().ShowHelp(path);
    return true;
}

std::string HostHelp::AboutText() const {
    std::string plugins;
    for (const PluginLoader::Plugin& plugin : loader_.Plugins()) {
        const HostApp* app = plugin.App();
        // A plug-in without an application object is still listed, under its identity.
        const std::string title = app != nullptr ? TitleOf(*app) : plugin.identity;
        std::string line = title;
        if (title != plugin.identity) {
            line += " (" + plugin.identity + ")";
        }
        line += ": " + plugin.path;
        plugins += (plugins.empty() ? "" : "\r\n") + line;
    }
    if (plugins.empty()) {
        plugins = HostString(hostres::kTextAboutNoPlugins);
    }
    std::string text = HostString(hostres::kTextAboutText);
    ReplaceFirst(text, "%s", VELCORE_VERSION);
    ReplaceFirst(text, "%s", kLicence);
    // The host's string must hold its slots in this order. The plug-in list goes last, so a "%s"
    // within a path is not taken for a slot.
    ReplaceFirst(text, "%s", plugins);
    return text;
}

void HostHelp::ShowAbout() {
    HostServices::Current().Dialogs().ShowAbout(AboutText(), HostString(hostres::kTextAboutCaption));
}

}  // namespace vel
