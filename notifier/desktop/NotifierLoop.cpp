#include "notifier/desktop/NotifierLoop.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include <QCoreApplication>
#include <QDateTime>

#include <velcore/Clock.h>
#include <velcore/Messaging.h>

namespace vel::notify {
namespace {

// Written by the signal handler, read by the event loop.
int signalPipe[2] = {-1, -1};

int SignalPipeReader() {
    if (signalPipe[0] < 0 && ::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        return -1;
    }
    return signalPipe[0];
}

void OnSignal(int number) {
    const unsigned char byte = static_cast<unsigned char>(number);
    if (::write(signalPipe[1], &byte, 1) < 0) {
        // Nothing more can be done inside a signal handler.
    }
}

// A timer longer than this is cut, so that a clock set forward is noticed.
constexpr qint64 kLongestWaitMs = 60000;

}  // namespace

NotifierLoop::NotifierLoop(Notifier& notifier, NotifierLog& log)
    : notifier_(notifier),
      log_(log),
      messages_(MessageDescriptor(), QSocketNotifier::Read),
      signals_(SignalPipeReader(), QSocketNotifier::Read) {
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Changed(); });
    compact_.setSingleShot(true);
    QObject::connect(&compact_, &QTimer::timeout, [this] { notifier_.Compact(); });
    QObject::connect(&messages_, &QSocketNotifier::activated, [this] { Messages(); });
    QObject::connect(&signals_, &QSocketNotifier::activated, [this] { Signalled(); });
}

void NotifierLoop::Start(int exitAfterSeconds) {
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = &OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int number : {SIGTERM, SIGINT, SIGHUP}) {
        ::sigaction(number, &action, nullptr);
    }
    if (exitAfterSeconds > 0) {
        QTimer::singleShot(exitAfterSeconds * 1000, [this, exitAfterSeconds] {
            log_.Write("stopped", "after " + std::to_string(exitAfterSeconds) + " seconds");
            QCoreApplication::exit(0);
        });
    }
    // A journal left by the last run is folded in soon, not before the first ring.
    if (notifier_.HasJournal()) {
        compact_.start(kCompactDelayMs);
    }
    Changed();
}

void NotifierLoop::Messages() {
    // What came due while the machine slept is looked at before the messages that
    // arrived meanwhile, so that an alarm handed over late rings rather than being
    // taken for one missed.
    notifier_.RingDue();
    PollMessages();
    Changed();
}

void NotifierLoop::Signalled() {
    unsigned char number = 0;
    while (::read(signalPipe[0], &number, 1) == 1) {
    }
    log_.Write("stopped", "by signal " + std::to_string(number));
    QCoreApplication::exit(0);
}

void NotifierLoop::Changed() {
    notifier_.RingDue();
    // Here, not inside a message's handler, so that the answers of the messages that
    // grew it are out before the file is written.
    if (notifier_.CompactionDue()) {
        notifier_.Compact();
    } else if (notifier_.ChangeCount() != changesSeen_) {
        compact_.start(kCompactDelayMs);
    }
    changesSeen_ = notifier_.ChangeCount();
    timer_.stop();
    const std::optional<TimeValue> next = notifier_.NextRing();
    if (!next) {
        return;
    }
    const TimeValue now = GetNowSeconds();
    if (*next <= now) {
        timer_.start(0);
        return;
    }
    if (ClockIsPinned()) {
        return;  // a clock that stands still never gets there
    }
    // Wake just after the second of the ring time begins.
    const qint64 intoSecond = QDateTime::currentMSecsSinceEpoch() % 1000;
    const qint64 wait = qint64(*next - now) * 1000 - intoSecond + 5;
    timer_.start(int(std::clamp<qint64>(wait, 0, kLongestWaitMs)));
}

}  // namespace vel::notify
