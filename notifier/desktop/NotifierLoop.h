#pragma once

#include <QSocketNotifier>
#include <QTimer>

#include "core/Notifier.h"
#include "core/NotifierLog.h"

namespace vel::notify {

// The notifier's event loop: messages when the message descriptor turns readable,
// a timer set to the next ring time, and SIGTERM, SIGINT and SIGHUP, which stop the
// program cleanly.
class NotifierLoop {
public:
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
};

}  // namespace vel::notify
