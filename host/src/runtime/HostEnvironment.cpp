#include "velcore/runtime/HostEnvironment.h"

#include <strings.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "shell/FileCommands.h"
#include "velcore/ByteOrder.h"
#include "velcore/ChangeNotices.h"
#include "velcore/Clock.h"
#include "velcore/DateText.h"
#include "velcore/Diagnostics.h"
#include "velcore/DragAndDrop.h"
#include "velcore/ErrorFrame.h"
#include "velcore/HostApp.h"
#include "velcore/HostClipboard.h"
#include "velcore/HostCommandQueue.h"
#include "velcore/HostCursor.h"
#include "velcore/HostDesktop.h"
#include "velcore/HostLook.h"
#include "velcore/HostMenus.h"
#include "velcore/HostResources.h"
#include "velcore/HostUndo.h"
#include "velcore/LaunchPad.h"
#include "velcore/Messaging.h"
#include "velcore/ResourceModule.h"
#include "velcore/TimeConstants.h"
#include "velcore/runtime/HostHelp.h"
#include "velcore/runtime/HostPreferencesDialog.h"
#include "velcore/runtime/HostTimers.h"
#include "velcore/runtime/PrivateFolders.h"
#include "velcore/testing/HeadlessFrontEnd.h"

namespace vel {
namespace {

std::string EnvOr(const char* name, const std::string& fallback) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? std::string(value) : fallback;
}

std::string WithSlash(std::string folder) {
    if (!folder.empty() && folder.back() != '/') {
        folder += '/';
    }
    return folder;
}

// ---- The host's main window, for the other programs of the suite ----
// Registered as class "VELCORE" in the runtime folder before the plug-ins load, since
// the calendar hands its handle to the notifier while it starts. What other programs
// send there (the notifier's 1004 and 1005) joins the posted commands, which reach the
// plug-ins' HandleCommand in load order until one takes it; the data is the block the
// parameter names, then the message's other blocks, each after its 32-bit length. The
// front end calls PollMessages when MessageDescriptor turns readable.
void RegisterMainWindow(const std::string& runtimeFolder) {
    SetMessageFolder(runtimeFolder);
    SetMainWindow(RegisterWindowClass("VELCORE", "Velcore", [](WindowMessage& message) {
        // The block the parameter names, then the others, each after its length.
        const std::span<const uint8_t> block = message.GlobalLock(message.ParamLow());
        std::vector<uint8_t> data(block.begin(), block.end());
        for (size_t other = 1; other <= message.BlockCount(); ++other) {
            if (other == message.ParamLow()) {
                continue;
            }
            const std::span<const uint8_t> bytes =
                message.GlobalLock(WindowMessage::BlockHandle(other));
            uint8_t length[4];
            StoreLE32(length, uint32_t(bytes.size()));
            data.insert(data.end(), length, length + 4);
            data.insert(data.end(), bytes.begin(), bytes.end());
        }
        PostCommand(int16_t(message.Command()), std::move(data));
        return 1;
    }));
}

void UnregisterMainWindow() {
    DestroyWindow(TheMainWindow());
}

}  // namespace

HostEnvironment::Options HostEnvironment::Options::FromEnvironment(const std::string& programPath) {
    const std::string home = EnvOr("HOME", "/tmp");
    std::error_code ignored;
    std::filesystem::path program = std::filesystem::weakly_canonical(programPath, ignored);
    const std::filesystem::path prefix = program.parent_path().parent_path();

    Options options;
    options.folders.data = WithSlash(EnvOr("XDG_DATA_HOME", home + "/.local/share")) + "velcore/";
    options.folders.config = WithSlash(EnvOr("XDG_CONFIG_HOME", home + "/.config")) + "velcore/";
    options.folders.runtime =
        WithSlash(EnvOr("XDG_RUNTIME_DIR", "/tmp/velcore-" + std::to_string(::getuid()))) +
        "velcore/";
    options.folders.shared =
        WithSlash(EnvOr("VELCORE_SHARE_PATH", (prefix / "share" / "velcore").string()));
    options.pluginFolder =
        EnvOr("VELCORE_PLUGIN_PATH", (prefix / "lib" / "velcore" / "plugins").string());
    return options;
}

HostEnvironment::Options HostEnvironment::Options::UnderRoot(const std::string& root) {
    Options options;
    options.folders.data = WithSlash(root) + "data/velcore/";
    options.folders.config = WithSlash(root) + "config/velcore/";
    options.folders.runtime = WithSlash(root) + "run/velcore/";
    options.folders.shared = WithSlash(root) + "share/velcore/";
    options.pluginFolder = WithSlash(root) + "plugins";
    return options;
}

HostEnvironment::HostEnvironment(Options options, std::unique_ptr<HostDialogs> dialogs,
                                 std::unique_ptr<FrontEnd> frontEnd)
    : options_(std::move(options)), dialogs_(std::move(dialogs)), frontEnd_(std::move(frontEnd)) {
    SetCurrent(this);
    for (const std::string* folder :
         {&options_.folders.data, &options_.folders.config, &options_.folders.runtime}) {
        std::error_code error;
        if (!MakePrivateFolders(*folder, error)) {
            DebugPrintf("cannot make folder %s: %s", folder->c_str(), error.message().c_str());
        }
    }
    std::error_code ignored;
    std::filesystem::permissions(options_.folders.runtime, std::filesystem::perms::owner_all,
                                 ignored);
    if (!dialogs_) {
        dialogs_ = std::make_unique<ScriptedDialogs>();
    }
    if (!frontEnd_) {
        frontEnd_ = std::make_unique<HeadlessFrontEnd>();
    }
    prefs_ = ProfileFile::Open(options_.folders.config + "velcore.ini", true);
    hostModule_ = OpenModuleResources(nullptr, ThisModule());
    shell_ = std::make_unique<HostShell>(options_.folders, *dialogs_, *prefs_, hostModule_);
    menus_ = std::make_unique<HostMenus>();
    launchPad_ = std::make_unique<LaunchPad>();
    desktop_ = std::make_unique<HostDesktop>();
    cursor_ = std::make_unique<HostCursor>();
    notices_ = std::make_unique<ChangeNotices>();
    undo_ = std::make_unique<HostUndo>();
    clipboard_ = std::make_unique<HostClipboard>();
    timers_ = std::make_unique<HostTimers>();
    commands_ = std::make_unique<HostCommandQueue>();
    look_ = std::make_unique<HostLook>();

    SetErrorTextSource(
        [module = hostModule_](int16_t code) { return LoadResString(module, code); });
    SetErrorReporter([this](int16_t /*code*/, const std::string& message) {
        dialogs_->ShowMessageText(message);
    });
    SetUses24HourClock(prefs_->ReadPrefInt("General", "24 Hour Clock", 0) != 0);

    for (uint16_t menu : {HostMenus::kFileMenu, HostMenus::kEditMenu, HostMenus::kWindowMenu,
                          hostres::kHelpMenu}) {
        menus_->InstallMenu(hostModule_, menu);
    }
    undo_->UpdateMenu();
    menus_->BindMenuItem(
        HostMenus::kFileMenu, hostres::kPreferencesItem, this, [](int32_t) { ShowPreferences(); },
        0);
    FileCommands::Bind(*menus_);
    help_ = std::make_unique<HostHelp>(loader_, options_.folders.shared + "help/");
    RegisterMainWindow(options_.folders.runtime);
}

HostEnvironment::~HostEnvironment() {
    Shutdown();
    UnregisterMainWindow();
    // The front end's windows reach the menus, the launch pad and the desktop; the
    // front end itself goes after the services, which may still tell it of changes.
    frontEnd_->CloseWindows();
    drag_.reset();
    help_.reset();
    look_.reset();
    commands_.reset();
    timers_.reset();
    clipboard_.reset();
    undo_.reset();
    notices_.reset();
    cursor_.reset();
    desktop_.reset();
    launchPad_.reset();
    menus_.reset();
    shell_.reset();
    frontEnd_.reset();
    SetErrorReporter(nullptr);
    SetErrorTextSource(nullptr);
    CloseModuleResources(hostModule_);
    prefs_.reset();
    dialogs_.reset();
    SetCurrent(nullptr);
}

HostEnvironment& HostEnvironment::Current() {
    // The one implementation of the services.
    return static_cast<HostEnvironment&>(HostServices::Current());
}

std::vector<PluginLoader::Result> HostEnvironment::Start() {
    std::vector<PluginLoader::Result> results = loader_.LoadFolder(options_.pluginFolder);
    const std::vector<HostApp*> apps = loader_.Apps();
    // Each step of each plug-in runs on its own, so that one failing plug-in does not
    // keep the others from starting.
    auto each = [&apps](auto step) {
        for (HostApp* app : apps) {
            if (Guarded(app->Instance(), [&] { step(*app); })) {
                ReportError();
            }
        }
    };
    each([](HostApp& app) { app.LoadPreferences(); });
    each([](HostApp& app) { app.BindHostMenus(); });
    help_->AddPluginItems();
    each([](HostApp& app) { app.AppStarted(); });
    each([](HostApp& app) { app.CreateDefaultDocument(); });
    ReopenDocuments();
    return results;
}

void HostEnvironment::ReopenDocuments() {
    const int count = prefs_->ReadPrefInt("General", "Open Documents", 0);
    for (int i = 1; i <= count; ++i) {
        const std::string path = shell_->ResolvedDocumentPath(
            prefs_->ReadProfileString("General", "Open Document " + std::to_string(i), ""));
        HostApp* app = AppForPath(path);
        if (app == nullptr || app->FindDocument(path) != nullptr) {
            continue;
        }
        const int16_t status = app->OpenDocument(path);
        // -2 and -3 say the plug-in has reported its error already.
        if (status > 0) {
            ReportErrorCode(*shell_, status, path);
        }
    }
}

void HostEnvironment::RememberOpenDocuments() {
    int count = 0;
    for (HostApp* app : loader_.Apps()) {
        for (size_t i = 0; i < app->DocumentCount(); ++i) {
            const std::string& path = app->DocumentAt(i)->Path();
            if (!path.empty()) {
                prefs_->WritePrefString("General", "Open Document " + std::to_string(++count),
                                        shell_->StoredDocumentPath(path));
            }
        }
    }
    prefs_->WritePrefInt("General", "Open Documents", count);
}

HostApp* HostEnvironment::AppForPath(const std::string& path) const {
    const size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || path.find('/', dot) != std::string::npos) {
        return nullptr;
    }
    const std::string extension = path.substr(dot + 1);
    for (HostApp* app : loader_.Apps()) {
        std::string appExtension, name;
        int16_t flag = 0;
        if (app->DocumentKind(appExtension, name, flag) != 0 &&
            strcasecmp(appExtension.c_str(), extension.c_str()) == 0) {
            return app;
        }
    }
    return nullptr;
}

void HostEnvironment::SetDrag(std::unique_ptr<DragSession> drag) {
    drag_ = std::move(drag);
}

std::optional<uint64_t> HostEnvironment::RunPending() {
    commands_->RunPosted();
    timers_->RunDue();
    desktop_->FlushDeferred();
    const uint64_t now = GetMilliseconds();
    // Posted commands that arrived meanwhile want to run at once.
    if (commands_->Waiting() > 0) {
        return now;
    }
    // The windows hear of midnight even when no timer runs. The next local midnight
    // goes through the zone: on the day the clocks change it is not 24 hours away.
    const uint64_t midnight = MillisecondsAt(Midnight(GetNowSeconds()) + kSecondsPerDay);
    const std::optional<uint64_t> timer = timers_->NextDue();
    return timer && *timer < midnight ? *timer : midnight;
}

void HostEnvironment::Shutdown() {
    const std::vector<HostApp*> apps = loader_.Apps();
    if (!apps.empty()) {
        RememberOpenDocuments();
    }
    // Nothing may outlive the documents and plug-ins it refers to.
    drag_.reset();
    undo_->Clear();
    for (HostApp* app : apps) {
        if (Guarded(app->Instance(), [app] { app->SavePreferences(); })) {
            ReportError();
        }
    }
    for (HostApp* app : apps) {
        if (Guarded(app->Instance(), [app] { app->CloseAllDocuments(); })) {
            ReportError();
        }
    }
    undo_->Clear();
    clipboard_->Clear();
    for (HostApp* app : apps) {
        commands_->DropFor(*app);
    }
    desktop_->FlushDeferred();
    loader_.UnloadAll();
}

}  // namespace vel
