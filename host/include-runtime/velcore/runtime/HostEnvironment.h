#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "velcore/Export.h"
#include "velcore/FrontEnd.h"
#include "velcore/HostShell.h"
#include "velcore/runtime/HostServices.h"
#include "velcore/runtime/MessageLayer.h"
#include "velcore/runtime/PluginLoader.h"

namespace vel {

class ChangeNotices;
class DragSession;
class HostClipboard;
class HostCommandQueue;
class HostCursor;
class HostDesktop;
class HostHelp;
class HostMenus;
class HostTimers;
class HostUndo;
class LaunchPad;
class ResourceModule;
struct HostLook;

// Everything the host is while it runs: the shell and its folders, the preference
// store, menus, launch pad, desktop, cursor, dialogs, the front end, the undo
// manager, clipboard, timers, posted commands, change notices, the look, and the
// loaded plug-ins. One exists at a time; the velcore program makes it, and so does
// each test.
class VEL_EXPORT HostEnvironment final : public HostServices {
public:
    struct Options {
        HostShell::Folders folders;
        std::string pluginFolder;
        // From XDG_DATA_HOME, XDG_CONFIG_HOME, XDG_RUNTIME_DIR and HOME; the plug-in
        // and shared folders from VELCORE_PLUGIN_PATH and VELCORE_SHARE_PATH, or
        // beside the program (../lib/velcore/plugins, ../share/velcore).
        static Options FromEnvironment(const std::string& programPath);
        // Everything under one root folder, for tests.
        static Options UnderRoot(const std::string& root);
    };

    // Makes the folders; dialogs default to a ScriptedDialogs and the front end to a
    // HeadlessFrontEnd.
    explicit HostEnvironment(Options options, std::unique_ptr<HostDialogs> dialogs = nullptr,
                             std::unique_ptr<FrontEnd> frontEnd = nullptr);
    // Ends the session (Shutdown), then destroys what it owns in one order: the front
    // end's windows, the services (each before those it reaches), the front end, the
    // preferences and the dialogs. Until the last of them has gone the environment
    // stays current, so nothing it owns ever finds the host missing.
    ~HostEnvironment();
    HostEnvironment(const HostEnvironment&) = delete;
    HostEnvironment& operator=(const HostEnvironment&) = delete;

    static HostEnvironment& Current();

    const Options& GetOptions() const { return options_; }
    HostShell& Shell() override { return *shell_; }
    ProfileFile& Prefs() override { return *prefs_; }
    HostDialogs& Dialogs() override { return *dialogs_; }
    HostMenus& Menus() override { return *menus_; }
    LaunchPad& Pad() override { return *launchPad_; }
    HostDesktop& Desktop() override { return *desktop_; }
    HostCursor& Cursor() override { return *cursor_; }
    PluginLoader& Loader() { return loader_; }
    HostHelp& Help() { return *help_; }
    FrontEnd& Front() override { return *frontEnd_; }
    HostUndo& Undo() override { return *undo_; }
    HostClipboard& Clipboard() override { return *clipboard_; }
    HostTimers& Timers() override { return *timers_; }
    HostCommandQueue& Commands() override { return *commands_; }
    ChangeNotices& Notices() override { return *notices_; }
    HostLook& Look() override { return *look_; }
    DragSession* Drag() const override { return drag_.get(); }
    void SetDrag(std::unique_ptr<DragSession> drag) override;
    std::vector<HostApp*> Apps() const override { return loader_.Apps(); }

    // What the event loop runs between events (once when it starts, then whenever
    // the front end was asked to): the posted commands waiting, the timers due and
    // the check for a new day, then the deferred deletions. Returns when to run it
    // again (GetMilliseconds scale): the next timer's time, or the next midnight.
    std::optional<uint64_t> RunPending();

    // The start of a session: loads the plug-ins of the plug-in folder, reads their
    // preferences, binds their host menu items, tells them the host has started, has
    // each create its default document, and reopens the documents that were open at
    // the end of the last session. Returns the loader's results.
    std::vector<PluginLoader::Result> Start();
    // The end of a session: remembers the open documents, saves every plug-in's
    // preferences, closes the documents and unloads the plug-ins.
    void Shutdown();

    // The application whose document kind has the path's extension, or null.
    HostApp* AppForPath(const std::string& path) const override;

private:
    void ReopenDocuments();
    void RememberOpenDocuments();

    Options options_;
    // First made and last gone: the host's main window and the plug-ins' links to
    // other programs live in it.
    MessageLayer messages_;
    std::unique_ptr<HostDialogs> dialogs_;
    std::unique_ptr<ProfileFile> prefs_;
    ResourceModule* hostModule_ = nullptr;
    std::unique_ptr<HostShell> shell_;
    std::unique_ptr<HostMenus> menus_;
    std::unique_ptr<LaunchPad> launchPad_;
    std::unique_ptr<HostDesktop> desktop_;
    std::unique_ptr<HostCursor> cursor_;
    std::unique_ptr<FrontEnd> frontEnd_;
    std::unique_ptr<ChangeNotices> notices_;
    std::unique_ptr<HostUndo> undo_;
    std::unique_ptr<HostClipboard> clipboard_;
    std::unique_ptr<HostTimers> timers_;
    std::unique_ptr<HostCommandQueue> commands_;
    std::unique_ptr<HostLook> look_;
    std::unique_ptr<DragSession> drag_;
    PluginLoader loader_;
    // Reads the loader's plug-ins, so it is declared after the loader.
    std::unique_ptr<HostHelp> help_;
};

}  // namespace vel
