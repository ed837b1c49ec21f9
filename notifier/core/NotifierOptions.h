#pragma once

#include <optional>
#include <string>

#include "notifier/core/Notifier.h"

namespace vel::notify {

// The command line of velcore-notify.
struct NotifierOptions {
    bool help = false;
    bool headless = false;  // no windows; works without a display
    bool sound = true;
    bool desktopNotification = true;
    int snoozeMinutes = 5;
    std::optional<Notifier::Choice> press;  // for tests: the choice made on every alarm
    int exitAfterSeconds = 0;               // for tests: 0 runs until told to stop
    bool refuseAlarms = false;              // for tests: every set message is refused

    // Nullopt with the reason in error for a command line that does not read.
    static std::optional<NotifierOptions> Parse(int argc, char** argv, std::string& error);
    static std::string HelpText();
};

}  // namespace vel::notify
