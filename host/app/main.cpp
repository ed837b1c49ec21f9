// The velcore program: loads the plug-ins, opens their default documents and shows
// what the user has to work with.
#include <cstdio>
#include <cstring>
#include <string>

#include <velcore/HostApp.h>
#include <velcore/HostDesktop.h>
#include <velcore/HostMenus.h>
#include <velcore/HostView.h>
#include <velcore/LaunchPad.h>
#include <velcore/runtime/HostEnvironment.h>

namespace {

void PrintUsage() {
    std::puts(
        "usage: velcore [--help]\n"
        "\n"
        "Starts the organizer: loads the plug-ins from the plug-in folder, opens their\n"
        "default documents and lists the menus, launch buttons and windows.");
}

void PrintSession(vel::HostEnvironment& host) {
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
        std::printf("  %s (%d, %d, %d, %d)\n", view->Title().c_str(), frame.top, frame.left,
                    frame.bottom, frame.right);
    }
    std::printf("Documents in %s\n", host.Shell().GetDataDirectory().c_str());
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            PrintUsage();
            return 0;
        }
        std::fprintf(stderr, "velcore: unknown option %s\n", argv[i]);
        return 2;
    }
    vel::HostEnvironment host(vel::HostEnvironment::Options::FromEnvironment(argv[0]));
    int failures = 0;
    for (const vel::PluginLoader::Result& result : host.Start()) {
        if (result.loaded) {
            std::printf("Loaded %s (%s)\n", result.identity.c_str(), result.path.c_str());
            continue;
        }
        std::fprintf(stderr, "velcore: %s\n", result.message.c_str());
        ++failures;
    }
    PrintSession(host);
    host.Shutdown();
    return failures == 0 ? 0 : 1;
}
