// alarm_host: a host process for the alarm test, with the calendar of the suite in
// it, run as the test's stand-in for the user's session.
//
//   alarm_host set FILE.CL      makes the calendar, adds "Dentist" starting 65 seconds
//                               from now with a lead of one minute, and switches its
//                               alarm on with the calendar's alarm command, which
//                               starts the notifier (headless, pressing Edit on every
//                               alarm). Prints "alarmed id ID at RINGTIME" and ends.
//   alarm_host listen FILE.CL SECONDS
//                               loads the calendar plug-in library as velcore does and
//                               runs the host's loop until the calendar has opened FILE
//                               and the Event Window for an event of it. Prints "shown" or
//                               "not shown".
//
// "set" builds the calendar's application from the plug-in's own library
// (datebook_core, all that datebook.so is made of) through its descriptor, because
// the alarm command is reached through a window's bell button, which no window has
// yet. "listen" has nothing of the calendar but what it loads.
#include <poll.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <velcore/Clock.h>
#include <velcore/HostApp.h>
#include <velcore/HostDialogs.h>
#include <velcore/HostShell.h>
#include <velcore/HostView.h>
#include <velcore/Messaging.h>
#include <velcore/MiniAppInfo.h>
#include <velcore/ResourceModule.h>
#include <velcore/runtime/HostEnvironment.h>

#include "core/Alarms.h"
#include "core/CalendarApp.h"
#include "core/CalendarDocument.h"
#include "core/CalendarIds.h"
#include "core/CalendarStore.h"
#include "core/EventAccessor.h"
#include "core/NotifierLink.h"

extern "C" MiniAppInfo* _GETMINIAPPINFO();

namespace {

constexpr uint16_t kEventWindow = 2003;

void PrintShown(vel::HostEnvironment& host) {
    auto& dialogs = static_cast<vel::ScriptedDialogs&>(host.Dialogs());
    for (const vel::ScriptedDialogs::Shown& shown : dialogs.History()) {
        std::fprintf(stderr, "alarm_host: %s: %s\n", shown.kind.c_str(), shown.text.c_str());
    }
}

int Set(const char* program, const std::string& path) {
    vel::HostEnvironment host(vel::HostEnvironment::Options::FromEnvironment(program));
    cal::NotifierLink::Instance().SetProgram(
        "NOTIFY.EXE --headless --no-sound --no-desktop-notification --press edit "
        "--exit-after 30");
    MiniAppInfo* descriptor = _GETMINIAPPINFO();
    descriptor->CreateApp(descriptor);
    auto* app = static_cast<cal::CalendarApp*>(descriptor->app);
    app->LoadPreferences();
    app->SetUseHolidayFile(0);
    if (app->NewDocument(path, 0) != 0) {
        std::fprintf(stderr, "alarm_host: cannot make %s\n", path.c_str());
        return 1;
    }
    auto* doc = static_cast<cal::CalendarDocument*>(app->FindDocument(path));
    cal::CalendarStore& store = *doc->Events();

    const vel::TimeValue start = vel::GetNowSeconds() + 65;
    const vel::RecordPtr event = store.NewRecord();
    cal::EventAccessor fields(event);
    fields.InitEvent(cal::kOneTimeEvent, start, 0, 0, cal::EventAccessor::kTimedFlag);
    fields.SetFieldText(vel::kTextTag, "Dentist");
    fields.SetAlarmLead(60);
    store.CommitRecord(*event);
    if (cal::Alarms::ToggleAlarm(event, start) != 1 ||
        cal::NotifierLink::Instance().Handle() == 0) {
        std::fprintf(stderr, "alarm_host: the alarm did not reach a notifier\n");
        PrintShown(host);
        return 1;
    }
    std::printf("alarmed id %u at %u\n", unsigned(event->Id()), unsigned(fields.Alarm()));
    std::fflush(stdout);
    PrintShown(host);
    // The calendar closes; the notifier rings on without it.
    app->CloseAllDocuments();
    delete app;
    descriptor->app = nullptr;
    vel::CloseModuleResources(descriptor->resourceModule);
    return 0;
}

bool Shown(vel::HostApp& app, const std::string& path) {
    vel::HostDocument* doc = app.FindDocument(path);
    return doc != nullptr && doc->FindWindow(kEventWindow) != nullptr;
}

int Listen(const char* program, const std::string& path, int seconds) {
    vel::HostEnvironment host(vel::HostEnvironment::Options::FromEnvironment(program));
    const vel::PluginLoader::Result loaded =
        host.Loader().Load(host.GetOptions().pluginFolder + "/datebook.so");
    vel::HostApp* app = host.Loader().FindApp("CalendarApp");
    if (!loaded.loaded || app == nullptr) {
        std::fprintf(stderr, "alarm_host: %s\n", loaded.message.c_str());
        return 1;
    }
    app->LoadPreferences();
    std::printf("listening\n");
    std::fflush(stdout);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!Shown(*app, path) && std::chrono::steady_clock::now() < deadline) {
        pollfd ready{vel::MessageDescriptor(), POLLIN, 0};
        ::poll(&ready, 1, 20);
        vel::PollMessages();
        host.RunPending();
    }
    const bool shown = Shown(*app, path);
    std::printf(shown ? "shown\n" : "not shown\n");
    std::fflush(stdout);
    PrintShown(host);
    return shown ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "set" && argc == 3) {
        return Set(argv[0], argv[2]);
    }
    if (mode == "listen" && argc == 4) {
        return Listen(argv[0], argv[2], std::atoi(argv[3]));
    }
    std::fprintf(stderr, "usage: alarm_host set FILE.CL | listen FILE.CL SECONDS\n");
    return 2;
}
