#pragma once

#include <QSocketNotifier>
#include <QTimer>

#include "notifier/core/Notifier.h"
#include "notifier/core/NotifierLog.h"

namespace vel::notify {

// The notifier's event loop: messages when the message descriptor turns readable,
// a timer set to the next ring time, and SIGTERM, SIGINT and SIGHUP, which stop the
// program cleanly. The journal of the schedule is folded into its file when it has
// grown large, and kCompactDelayMs after the changes stop.
class NotifierLoop {
public:
    static constexpr int kCompactDelayMs = 1000;

    NotifierLoop(Notifier& notifier, NotifierLog& log);

    // Stops the program after seconds (0: never).
    void Start(int exitAfterSeconds);
    // Something may have changed the schedule: rings what is due and sets the timer.
    void Changed();

private:
    void Messages();
    void Signalled();

    Notifier& notifier_;
    NotifierLog& log_;
    QSocketNotifier messages_;
    QSocketNotifier signals_;
    QTimer timer_;
    QTimer compact_;
    uint64_t changesSeen_ = 0;
};

}  // namespace vel::notify
