/*
 * Turns the command line into a NotifierOptions and holds the usage text. Parse walks argv once
 * from left to right, starting from the struct's defaults; each option it knows sets one field,
 * and an argument it does not know ends the parse with nullopt and a reason in error. Options that
 * take a number go through Number, which checks both form and range. The usage text is written by
 * hand, so it has to be changed together with the parser.
 */
#include "notifier/core/NotifierOptions.h"

#include <charconv>
#include <string_view>

namespace vel::notify {
namespace {

// Reads the whole of text as a decimal int from low to high, both included. from_chars skips no
// leading space and takes no plus sign, so " 5" and "+5" fail, as does an empty text.
std::optional<int> Number(std::string_view text, int low, int high) {
    int value = 0;
    const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), value);
    // An end short of the text means trailing characters: "5m" gives 5 with end at the m and is
    // refused. A number too large for int sets failure instead of wrapping round, so the range is
    // compared only for a value that was really read.
    if (failure != std::errc() || end != text.data() + text.size() || value < low || value > high) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

std::optional<NotifierOptions> NotifierOptions::Parse(int argc, char** argv, std::string& error) {
    NotifierOptions options;
    // Starts at 1 because argv[0] is the program's name. "--snooze 5 --snooze 10" leaves 10, as
    // the later option overwrites the field.
    for (int i = 1; i < argc; ++i) {
        const std::string_view option = argv[i];
        // Takes the argument after the current option and advances i, held by reference, so that
        // the loop does not meet the value again as an option. The next argument is taken whatever
        // it looks like: in "--snooze --headless" the value is "--headless", which Number then
        // refuses.
        auto value = [&]() -> std::optional<std::string_view> {
            if (i + 1 >= argc) {
                error = std::string(option) + " needs a value";
                return std::nullopt;
            }
            return std::string_view(argv[++i]);
        };
        // Help is just a flag here and the loop goes on, so "--help --bogus" still fails on its
        // second argument.
        if (option == "--help" || option == "-h") {
            options.help = true;
        } else if (option == "--headless") {
            options.headless = true;
        } else if (option == "--no-sound") {
            options.sound = false;
        } else if (option == "--no-desktop-notification") {
            options.desktopNotification = false;
        } else if (option == "--snooze") {
            const std::optional<std::string_view> text = value();
            // A missing value and a bad number both leave minutes empty, so one check covers the
            // two.
            const std::optional<int> minutes =
                text ? Number(*text, 1, vel::kMinutesPerDay) : std::nullopt;
            if (!minutes) {
                // If value() found nothing it has already written its reason, which is kept; the
                // range message is used only while error is empty. The caller therefore has to
                // pass error in empty. The 1440 is spelled out and must follow kMinutesPerDay.
                error = error.empty() ? "--snooze takes minutes from 1 to 1440" : error;
                return std::nullopt;
            }
            options.snoozeMinutes = *minutes;
        } else if (option == "--press") {
            const std::optional<std::string_view> text = value();
            if (!text) {
                return std::nullopt;
            }
            // Matches against the names ChoiceName gives, so the spelling is not repeated here. A
            // new choice has to join this list, and the message below, before it can be given.
            for (const Notifier::Choice choice :
                 {Notifier::Choice::kDismiss, Notifier::Choice::kSnooze, Notifier::Choice::kEdit}) {
                if (*text == Notifier::ChoiceName(choice)) {
                    options.press = choice;
                }
            }
            if (!options.press) {
                error = "--press takes dismiss, snooze or edit";
                return std::nullopt;
            }
        } else if (option == "--refuse-alarms") {
            options.refuseAlarms = true;
        } else if (option == "--exit-after") {
            const std::optional<std::string_view> text = value();
            // The cast is there because Number takes int bounds. As 1 is the lowest value taken,
            // the 0 that means no time limit comes only from leaving the option out.
            const std::optional<int> seconds =
                text ? Number(*text, 1, int(vel::kSecondsPerDay)) : std::nullopt;
            if (!seconds) {
                error = error.empty() ? "--exit-after takes seconds from 1 to 86400" : error;
                return std::nullopt;
            }
            options.exitAfterSeconds = *seconds;
        } else {
            // Stray words without dashes end here too, and so does "--snooze=5", since a value has
            // to be an argument of its own.
            error = "unknown option " + std::string(option);
            return std::nullopt;
        }
    }
    return options;
}

// The default of 5 for --snooze repeats the initial value of snoozeMinutes; nothing in the text is
// derived from the code.
std::string NotifierOptions::HelpText() {
    return "usage: velcore-notify [options]\n"
           "\n"
           "The alarm notifier of the velcore organizer. It keeps the alarms the calendar\n"
           "hands it, for every calendar file, and rings them at their time, also while\n"
           "the calendar is closed: a small window with the event's text and time and the\n"
           "choices Dismiss, Snooze and Edit, a desktop notification where the desktop has\n"
           "a notification service (or notify-send), and a short sound where a player is\n"
           "installed (pw-play, paplay or aplay). The calendar starts it when it is not\n"
           "running; one notifier runs per user.\n"
           "\n"
           "Missed alarms: an alarm found more than a minute past its time, because the\n"
           "notifier was not running (shutdown, crash) or the clock jumped forward while\n"
           "the machine slept, is not rung. All such alarms are listed in one window,\n"
           "\"Missed alarms\", with their events' dates and times and how long ago those\n"
           "were, an Edit for each and Dismiss all, and in one desktop notification\n"
           "(\"3 missed alarms\"). A repeating event's alarm moves on to its next\n"
           "occurrence. An alarm the calendar hands over after its time rings at once.\n"
           "\n"
           "Desktop notifications carry the buttons Dismiss and Snooze (Dismiss all for\n"
           "missed alarms) where the notification service offers actions.\n"
           "\n"
           "A set or remove message (1000, 1001) that is sent, not posted, is answered:\n"
           "1 taken, -1 malformed, -2 not a calendar file, -3 the schedule would pass\n"
           "its limit, -4 the schedule cannot be saved, -5 refused as --refuse-alarms\n"
           "says. A refused message changes nothing, and the log says why.\n"
           "\n"
           "Options:\n"
           "  --headless                 no windows; also chosen when there is no display\n"
           "  --no-sound                 never play the alarm sound\n"
           "  --no-desktop-notification  never send desktop notifications\n"
           "  --snooze MINUTES           how long Snooze puts an alarm off (default 5)\n"
           "  --press CHOICE             make the choice dismiss, snooze or edit on every\n"
           "                             alarm as soon as it rings (for tests and scripts);\n"
           "                             on missed alarms dismiss is Dismiss all, edit\n"
           "                             every Edit, and snooze does nothing\n"
           "  --exit-after SECONDS       stop after that many seconds (for tests)\n"
           "  --refuse-alarms            refuse every alarm the calendar hands over, with\n"
           "                             the answer -5, and log why; withdrawals still\n"
           "                             work (for tests of the calendar's side)\n"
           "  -h, --help                 show this text\n"
           "\n"
           "Files:\n"
           "  $XDG_DATA_HOME/velcore/notifier/alarms.dat  the schedule, kept across restarts\n"
           "  $XDG_DATA_HOME/velcore/notifier/alarms.journal  its changes since it was\n"
           "                             last written whole\n"
           "  $XDG_DATA_HOME/velcore/notifier/notify.log  one line for every alarm received,\n"
           "                             scheduled, rung, missed, answered, sent or refused\n"
           "  $XDG_RUNTIME_DIR/velcore/  where the calendar finds the notifier (or\n"
           "                             $VELCORE_MESSAGE_DIR when set)\n"
           "\n"
           "VELCORE_NOW pins the clock (\"2026-12-20T09:00:00\"); TZ sets the time zone.\n";
}

}  // namespace vel::notify
