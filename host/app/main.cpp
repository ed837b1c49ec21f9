// The velcore program: the organizer's desktop. It loads the plug-ins, opens their
// default documents and the windows of the last session, and runs until the user
// quits; with --script it runs a script of user gestures instead of waiting for a
// user, and with --list it only lists what the plug-ins installed.
#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QStyleFactory>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include <velcore/HostApp.h>
#include <velcore/HostDesktop.h>
#include <velcore/HostFont.h>
#include <velcore/HostMenus.h>
#include <velcore/runtime/PrivateFolders.h>
#include <velcore/HostView.h>
#include <velcore/LaunchPad.h>
#include <velcore/dav/DavServerAccounts.h>
#include <velcore/dav/DavServerSync.h>
#include <velcore/runtime/HostEnvironment.h>

#include "FontBook.h"
#include "MainWindow.h"
#include "QtDialogs.h"
#include "QtFrontEnd.h"
#include "QuitOnSignal.h"
#include "ScriptRunner.h"

namespace {

struct Arguments {
    bool help = false;
    bool list = false;
    bool offscreen = false;
    std::string script;
    std::string now;
    std::string screen;
    std::string error;
};

// The screen an offscreen run draws on: its size as the desktop counts it, "1280x800",
// and its scale factor, "1280x800@2" for a panel of twice as many pixels each way.
struct ScreenShape {
    int width = 0;
    int height = 0;
    double scale = 1;
};

bool ParseScreen(const std::string& text, ScreenShape& shape) {
    char rest = 0;
    double scale = 1;
    int width = 0;
    int height = 0;
    const int read = std::sscanf(text.c_str(), "%dx%d@%lf%c", &width, &height, &scale, &rest);
    if (read < 2 || read == 4 || width < 320 || height < 240 || width > 16384 ||
        height > 16384 || scale < 1 || scale > 4) {
        return false;
    }
    if (read == 2 && text.find('@') != std::string::npos) {
        return false;
    }
    shape = ScreenShape{width, height, scale};
    return true;
}

// Qt's offscreen platform reads its screens from a file; it is read as the
// application starts and can go afterwards.
std::string WriteScreenFile(const ScreenShape& shape) {
    std::string path = (std::filesystem::temp_directory_path() / "velcore-screen-XXXXXX").string();
    const int fd = mkstemp(path.data());
    if (fd < 0) {
        return {};
    }
    char text[256];
    const int length = std::snprintf(
        text, sizeof text,
        "{\"screens\":[{\"name\":\"screen\",\"x\":0,\"y\":0,\"width\":%d,"
        "\"height\":%d,\"logicalDpi\":96,\"dpr\":%g}]}\n",
        shape.width, shape.height, shape.scale);
    const bool written = length > 0 && write(fd, text, size_t(length)) == length;
    close(fd);
    if (!written) {
        std::filesystem::remove(path);
        return {};
    }
    return path;
}

void PrintUsage() {
    std::puts(
        "usage: velcore [--offscreen [--screen WxH[@SCALE]]] [--script FILE] [--now TIME]\n"
        "               [--list] [--help]\n"
        "\n"
        "Starts the organizer: the calendar, names, to-do list and notes.\n"
        "\n"
        "  --script FILE  run the user gestures of FILE (one a line) and exit; the\n"
        "                 exit status is 0 when every line succeeded, 1 otherwise\n"
        "  --offscreen    draw without a display (Qt's offscreen platform)\n"
        "  --screen WxH[@SCALE]\n"
        "                 with --offscreen: the screen's size and the desktop's scale\n"
        "                 factor, e.g. 1280x800 or 1280x800@2 (default 800x800)\n"
        "  --now TIME     pin the clock at a local time, e.g. 2026-12-20T09:00:00\n"
        "  --list         list the plug-ins' menus, launch buttons and windows, no desktop\n"
        "  --help         this text\n"
        "\n"
        "Documents live in $XDG_DATA_HOME/velcore, preferences in\n"
        "$XDG_CONFIG_HOME/velcore/velcore.ini.");
}

Arguments Parse(int argc, char** argv) {
    Arguments args;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&](std::string& into) {
            if (i + 1 >= argc) {
                args.error = arg + " needs a value";
                return;
            }
            into = argv[++i];
        };
        if (arg == "--help" || arg == "-h") {
            args.help = true;
        } else if (arg == "--list") {
            args.list = true;
        } else if (arg == "--offscreen") {
            args.offscreen = true;
        } else if (arg == "--script") {
            value(args.script);
        } else if (arg == "--now") {
            value(args.now);
        } else if (arg == "--screen") {
            value(args.screen);
        } else {
            args.error = "unknown option " + arg;
        }
        if (!args.error.empty()) {
            break;
        }
    }
    return args;
}

void PrintLoadFailures(const std::vector<vel::PluginLoader::Result>& results) {
    for (const vel::PluginLoader::Result& result : results) {
        if (!result.loaded) {
            std::fprintf(stderr, "velcore: %s\n", result.message.c_str());
        }
    }
}

// The session without a desktop: what the plug-ins installed.
int ListSession(const char* program) {
    vel::HostEnvironment host(vel::HostEnvironment::Options::FromEnvironment(program));
    const std::vector<vel::PluginLoader::Result> results = host.Start();
    for (const vel::PluginLoader::Result& result : results) {
        if (result.loaded) {
            std::printf("Loaded %s (%s)\n", result.identity.c_str(), result.path.c_str());
        }
    }
    PrintLoadFailures(results);
    std::puts("Menus:");
    for (const vel::HostMenus::Menu& menu : vel::TheMenus().Menus()) {
        std::printf("  %s:", vel::PlainCaption(menu.title).c_str());
        for (const vel::HostMenus::Item& item : menu.items) {
            if (!item.separator) {
                std::printf(" [%s]", vel::PlainCaption(item.caption).c_str());
            }
        }
        std::puts("");
    }
    std::printf("Launch buttons: %zu\n", vel::TheLaunchPad().Buttons().size());
    std::puts("Windows:");
    for (vel::HostView* view : vel::TheDesktop().Views()) {
        const vel::Rect frame = view->GetWindowFrame();
        std::printf("  %s (%d, %d, %d, %d)\n", view->WindowName(false).c_str(), frame.top,
                    frame.left, frame.bottom, frame.right);
    }
    std::printf("Documents in %s\n", host.Shell().GetDataDirectory().c_str());
    host.Shutdown();
    for (const vel::PluginLoader::Result& result : results) {
        if (!result.loaded) {
            return 1;
        }
    }
    return 0;
}

// The suite's icon is its first plug-in's (the calendar's).
void SetProgramIcon(vel::HostEnvironment& host, vel::qt::QtFrontEnd& front) {
    for (vel::HostApp* app : host.Loader().Apps()) {
        const QImage icon = front.Pictures().Bitmap(app->AppIcon());
        if (!icon.isNull()) {
            QApplication::setWindowIcon(QIcon(QPixmap::fromImage(icon)));
            return;
        }
    }
}

// The offscreen platform says, for each window, what a real window system would do
// that it cannot; that is no news to a script's reader.
void QuietOffscreenNotes(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtWarningMsg && text.startsWith("This plugin does not support")) {
        return;
    }
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, text)));
}

int RunDesktop(const char* program, const Arguments& args) {
    // Qt looks for the runtime folder as it starts, before the host makes it.
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime != nullptr && *runtime) {
        std::error_code ignored;
        vel::MakePrivateFolders(runtime, ignored);
    }
    std::string screenFile;
    if (args.offscreen) {
        ScreenShape shape;
        ParseScreen(args.screen, shape);
        screenFile = args.screen.empty() ? std::string() : WriteScreenFile(shape);
        if (!args.screen.empty() && screenFile.empty()) {
            std::fprintf(stderr, "velcore: cannot write the screen's description for Qt\n");
            return 1;
        }
        const std::string platform =
            screenFile.empty() ? "offscreen" : "offscreen:configfile=" + screenFile;
        qputenv("QT_QPA_PLATFORM", platform.c_str());
        qInstallMessageHandler(QuietOffscreenNotes);
    }
    // Qt reads its own options from argv; ours are not for it.
    int qtArgc = 1;
    char* qtArgv[] = {const_cast<char*>(program), nullptr};
    QApplication app(qtArgc, qtArgv);
    if (!screenFile.empty()) {
        std::filesystem::remove(screenFile);
    }
    QApplication::setApplicationName("velcore");
    QApplication::setApplicationDisplayName("Velcore");
    QApplication::setStyle(QStyleFactory::create("Fusion"));
    vel::qt::FontBook::RegisterFonts();
    QApplication::setFont(vel::qt::FontBook::Font(vel::HostFont{}));

    auto frontOwned = std::make_unique<vel::qt::QtFrontEnd>();
    vel::qt::QtFrontEnd& front = *frontOwned;
    auto dialogsOwned = std::make_unique<vel::qt::QtDialogs>(front.Pictures());
    vel::qt::QtDialogs& dialogs = *dialogsOwned;
    front.UseDialogs(dialogs);

    int code = 0;
    {
        // The host owns the front end, and the front end the main window: the host's
        // end closes the documents, then the window, then the services they used.
        vel::HostEnvironment host(vel::HostEnvironment::Options::FromEnvironment(program),
                                  std::move(dialogsOwned), std::move(frontOwned));
        // The Accounts page reaches the secret store and the server through this.
        vel::dav::DavServerAccounts accounts(host.GetOptions().folders.config);
        vel::ServerAccounts::Install(&accounts);
        // The documents' Synchronize "with the server" reaches the client through this.
        vel::dav::DavServerSync serverSync(host.GetOptions().folders.config);
        vel::ServerSync::Install(&serverSync);
        const struct Uninstall {
            ~Uninstall() {
                vel::ServerSync::Install(nullptr);
                vel::ServerAccounts::Install(nullptr);
            }
        } uninstall;
        front.Attach(std::make_unique<vel::qt::MainWindow>(front));
        vel::qt::MainWindow* window = front.Window();
        dialogs.SetParent(window);
        window->BindDesktopItems();

        std::unique_ptr<vel::qt::ScriptRunner> runner;
        if (!args.script.empty()) {
            runner = std::make_unique<vel::qt::ScriptRunner>(front, *window, dialogs, args.script);
            // Dialogs of the start itself are answered as the script says.
            dialogs.SetWatcher(runner.get());
            window->PlaceFirst();
        } else {
            window->RestoreFrame();
        }
        window->show();
        const bool loaded = runner == nullptr || runner->Load();
        if (loaded) {
            PrintLoadFailures(host.Start());
            SetProgramIcon(host, front);
            if (runner != nullptr) {
                runner->Start();
            }
            const vel::QuitOnSignal quitOnSignal;
            code = QApplication::exec();
            if (runner != nullptr) {
                code = runner->ExitCode();
            }
        } else {
            code = 1;
        }
        // The documents close while the script runner can still answer their dialogs.
        host.Shutdown();
    }
    return code;
}

}  // namespace

int main(int argc, char** argv) {
    const Arguments args = Parse(argc, argv);
    if (!args.error.empty()) {
        std::fprintf(stderr, "velcore: %s (see velcore --help)\n", args.error.c_str());
        return 2;
    }
    if (args.help) {
        PrintUsage();
        return 0;
    }
    ScreenShape shape;
    if (!args.screen.empty() && !ParseScreen(args.screen, shape)) {
        std::fprintf(stderr, "velcore: --screen takes WIDTHxHEIGHT[@SCALE], e.g. 1280x800 (see velcore --help)\n");
        return 2;
    }
    if (!args.screen.empty() && !args.offscreen) {
        std::fprintf(stderr, "velcore: --screen is for --offscreen runs (see velcore --help)\n");
        return 2;
    }
    if (!args.now.empty()) {
        setenv("VELCORE_NOW", args.now.c_str(), 1);
    }
    if (args.list) {
        return ListSession(argv[0]);
    }
    return RunDesktop(argv[0], args);
}
