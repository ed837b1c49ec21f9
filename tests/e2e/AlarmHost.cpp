// alarm_host: a host process for the alarm test, with the calendar of the suite in
// it, run as the test's stand-in for the user's session.
//
//   alarm_host set FILE.CL [TEXT [NOTIFIER-OPTION]]
//                               makes the calendar, adds TEXT ("Dentist") starting 65
//                               seconds from now with a lead of one minute, and switches
//                               its alarm on with the calendar's alarm command, which
//                               starts the notifier (headless, pressing Edit on every
//                               alarm, with the option, such as --refuse-alarms, when
//                               given). Prints "alarmed id ID at RINGTIME" once the
//                               notifier took it, else "not alarmed", and ends.
//   alarm_host alarm FILE.CL ID SECONDS
//                               opens the calendar and switches on the alarm of event
//                               ID with the lead that rings it SECONDS from now; prints
//                               as "set" does.
//   alarm_host listen FILE.CL SECONDS
//                               loads the calendar plug-in library as velcore does and
//                               runs the host's loop until the calendar has opened FILE
//                               and the Event Window for an event of it. Prints "shown" or
//                               "not shown".
//
// The messages the calendar showed go to standard error as "alarm_host: KIND: TEXT",
// and after "not alarmed" to standard output as "KIND: TEXT".
// "set" and "alarm" build the calendar's application from the plug-in's own library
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
#include "core/NotifierLink.h"
#include "rules/EventAccessor.h"

extern "C" MiniAppInfo* _GETMINIAPPINFO();

namespace {

constexpr uint16_t kEventWindow = 2003;

void PrintShown(vel::HostEnvironment& host, FILE* to = stderr) {
    auto& dialogs = static_cast<vel::ScriptedDialogs&>(host.Dialogs());
    for (const vel::ScriptedDialogs::Shown& shown : dialogs.History()) {
        std::fprintf(to, "%s%s: %s\n", to == stderr ? "alarm_host: " : "", shown.kind.c_str(),
                     shown.text.c_str());
    }
    std::fflush(to);
}

// The notifier as the calendar starts it here: headless, quiet, pressing Edit on
// every alarm; its extra words (--refuse-alarms) come after.
std::string NotifierCommand(const std::string& extra) {
    std::string command =
        "NOTIFY.EXE --headless --no-sound --no-desktop-notification --press edit "
        "--exit-after 30";
    return extra.empty() ? command : command + " " + extra;
}

// The calendar's application built from the plug-in's own classes, as datebook.so's
// descriptor makes it.
struct Calendar {
    MiniAppInfo* descriptor = _GETMINIAPPINFO();
    cal::CalendarApp* app = nullptr;

    Calendar() {
        descriptor->CreateApp(descriptor);
        app = static_cast<cal::CalendarApp*>(descriptor->app);
        app->LoadPreferences();
        app->SetUseHolidayFile(0);
    }
    // The calendar closes; the notifier rings on without it.
    ~Calendar() {
        app->CloseAllDocuments();
        delete app;
        descriptor->app = nullptr;
        vel::CloseModuleResources(descriptor->resourceModule);
    }
    cal::CalendarStore* Store(const std::string& path) const {
        auto* doc = static_cast<cal::CalendarDocument*>(app->FindDocument(path));
        return doc != nullptr ? doc->Events() : nullptr;
    }
};

// Switches the event's alarm on with the calendar's alarm command, runs the host's
// loop until the notifier (started by the command when none runs) has answered, and
// prints "alarmed id ID at RINGTIME", or "not alarmed" with the messages shown.
int SwitchOn(vel::HostEnvironment& host, const vel::RecordPtr& event) {
    cal::NotifierLink& link = cal::CalendarApp::Loaded()->Notifier();
    const cal::EventAccessor fields(event);
    cal::Alarms::ToggleAlarm(event, fields.Start());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while ((link.IsStarting() || link.WaitingCount() > 0) &&
           std::chrono::steady_clock::now() < deadline) {
        pollfd ready{vel::MessageDescriptor(), POLLIN, 0};
        ::poll(&ready, 1, 20);
        vel::PollMessages();
        host.RunPending();
    }
    if (fields.Alarm() == 0 || link.Handle() == 0) {
        std::printf("not alarmed\n");
        PrintShown(host, stdout);
        return 1;
    }
    std::printf("alarmed id %u at %u\n", unsigned(event->Id()), unsigned(fields.Alarm()));
    std::fflush(stdout);
    PrintShown(host);
    return 0;
}

int Set(const char* program, const std::string& path, const std::string& text,
        const std::string& notifierExtra) {
    vel::HostEnvironment host(vel::HostEnvironment::Options::FromEnvironment(program));
    setenv("VELCORE_NOTIFIER", NotifierCommand(notifierExtra).c_str(), 1);
    Calendar calendar;
    if (calendar.app->NewDocument(path, 0) != 0) {
        std::fprintf(stderr, "alarm_host: cannot make %s\n", path.c_str());
        return 1;
    }
    cal::CalendarStore& store = *calendar.Store(path);
    const vel::TimeValue start = vel::GetNowSeconds() + 65;
    const vel::RecordPtr event = store.NewRecord();
    cal::EventAccessor fields(event);
    fields.InitEvent(cal::kOneTimeEvent, start, 0, 0, cal::EventAccessor::kTimedFlag);
    fields.SetFieldText(vel::kTextTag, text);
    fields.SetAlarmLead(60);
    store.CommitRecord(*event);
    return SwitchOn(host, event);
}

int Alarm(const char* program, const std::string& path, vel::RecordId id, int seconds) {
    vel::HostEnvironment host(vel::HostEnvironment::Options::FromEnvironment(program));
    setenv("VELCORE_NOTIFIER", NotifierCommand("").c_str(), 1);
    Calendar calendar;
    if (calendar.app->OpenDocument(path) != 0) {
        std::fprintf(stderr, "alarm_host: cannot open %s\n", path.c_str());
        return 1;
    }
    const vel::RecordPtr event = calendar.Store(path)->FindRecordById(id);
    if (!event) {
        std::fprintf(stderr, "alarm_host: no event %u in %s\n", unsigned(id), path.c_str());
        return 1;
    }
    cal::EventAccessor fields(event);
    const vel::TimeValue ringAt = vel::GetNowSeconds() + vel::TimeValue(seconds);
    if (fields.Start() <= ringAt) {
        std::fprintf(stderr, "alarm_host: event %u starts too soon\n", unsigned(id));
        return 1;
    }
    fields.SetAlarmLead(fields.Start() - ringAt);
    calendar.Store(path)->CommitRecord(*event);
    return SwitchOn(host, event);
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
    if (mode == "set" && argc >= 3 && argc <= 5) {
        return Set(argv[0], argv[2], argc > 3 ? argv[3] : "Dentist", argc > 4 ? argv[4] : "");
    }
    if (mode == "alarm" && argc == 5) {
        return Alarm(argv[0], argv[2], vel::RecordId(std::strtoul(argv[3], nullptr, 10)),
                     std::atoi(argv[4]));
    }
    if (mode == "listen" && argc == 4) {
        return Listen(argv[0], argv[2], std::atoi(argv[3]));
    }
    std::fprintf(stderr,
                 "usage: alarm_host set FILE.CL [TEXT [NOTIFIER-OPTION]] | "
                 "alarm FILE.CL ID SECONDS | listen FILE.CL SECONDS\n");
    return 2;
}
