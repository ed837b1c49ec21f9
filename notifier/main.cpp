// velcore-notify: the alarm notifier of the suite. See --help.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include <QApplication>
#include <QCoreApplication>

#include <velcore/Messaging.h>
#include <velcore/runtime/HostEnvironment.h>
#include <velcore/runtime/MessageLayer.h>

#include "notifier/core/Notifier.h"
#include "notifier/core/NotifierLog.h"
#include "notifier/core/NotifierOptions.h"
#include "notifier/core/ScheduleStore.h"
#include "notifier/desktop/DesktopRinger.h"
#include "notifier/desktop/NotifierLoop.h"

namespace {

// One non-empty variable is enough. One that is set but empty counts as unset.
bool HasDisplay() {
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') {
            return true;
        }
    }
    return false;
}

// Pads with zeros to four upper-case hex digits: 26 becomes 001A.
std::string HandleText(vel::WindowHandle window) {
    char text[8];
    std::snprintf(text, sizeof text, "%04X", unsigned(window));
    return text;
}

}  // namespace

// Objects are declared so that each outlives those that refer to it: the log first, the loop last.
// Exit status 2 means bad options, 1 that the window could not be registered.
int main(int argc, char** argv) {
    using namespace vel::notify;
    std::string error;
    const std::optional<NotifierOptions> options = NotifierOptions::Parse(argc, argv, error);
    if (!options) {
        std::fprintf(stderr, "velcore-notify: %s (see --help)\n", error.c_str());
        return 2;
    }
    if (options->help) {
        std::fputs(NotifierOptions::HelpText().c_str(), stdout);
        return 0;
    }

    // The same folders as the host's.
    const vel::HostShell::Folders folders =
        vel::HostEnvironment::Options::FromEnvironment(argv[0]).folders;
    const std::string own = folders.data + "notifier/";
    NotifierLog log(own + "notify.log");
    const vel::MessageLayer messages;
    // The handler keeps a reference to log, which is therefore declared before the message layer.
    vel::SetRefusalHandler([&log](const std::string& reason) { log.Write("refused", reason); });
    const bool windows = !options->headless && HasDisplay();
    std::unique_ptr<QCoreApplication> app;
    // QApplication ends the program when it finds no display to connect to, so without one the
    // plain core application runs the event loop.
    if (windows) {
        app = std::make_unique<QApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }

    DesktopRinger ringer(*options, windows, folders.shared + "notifier/alarm.wav");
    ScheduleStore store(own + "alarms.dat", own + "alarms.journal");
    // Snooze time is handed over in seconds: 5 minutes become 300.
    Notifier notifier(log, ringer, store,
                      vel::TimeValue(options->snoozeMinutes) * vel::kSecondsPerMinute);
    notifier.SetRefuseAlarms(options->refuseAlarms);
    NotifierLoop loop(notifier, log);
    // The notifier was built with the ringer, so the ringer can learn of the notifier and the loop
    // only now, when both exist.
    ringer.Connect(notifier, [&loop] { loop.Changed(); });

    // Registering comes before LoadSchedule, so that a second notifier in the same folder gives up
    // without having read the schedule.
    const vel::WindowHandle window = vel::RegisterWindowClass(
        "NOTIFY", "Velcore Notifier",
        [&notifier](vel::WindowMessage& message) { return notifier.HandleMessage(message); }, true);
    if (window == 0) {
        log.Write("refused", "to start in " + vel::MessageFolder() +
                                 ": a notifier runs there already, or the folder cannot be used");
        return 1;
    }
    log.Write("started", "process " + std::to_string(::getpid()) + ", window " +
                             HandleText(window) + " in " + vel::MessageFolder() +
                             (windows             ? ", with windows"
                              : options->headless ? ", headless"
                                                  : ", headless: no display") +
                             (options->refuseAlarms ? ", refusing every alarm" : ""));
    // Must come before Start, which at once rings what is due and sets the timer from the loaded
    // schedule.
    notifier.LoadSchedule();
    loop.Start(options->exitAfterSeconds);
    const int result = app->exec();
    // The window goes first, so that no message can change the schedule while it is written below.
    vel::DestroyWindow(window);
    // The journal's changes go into the schedule file, so that the next start reads
    // one file.
    notifier.Compact();
    return result;
}
