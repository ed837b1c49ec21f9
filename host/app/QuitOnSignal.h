#pragma once

#include <QObject>

class QSocketNotifier;

namespace vel {

// Turns SIGINT, SIGTERM and SIGHUP into an orderly quit of the event loop, so that
// Ctrl+C in the terminal or a log-out still saves the preferences and closes the
// documents. One exists at a time.
class QuitOnSignal : public QObject {
public:
    QuitOnSignal();
    ~QuitOnSignal() override;
    QuitOnSignal(const QuitOnSignal&) = delete;
    QuitOnSignal& operator=(const QuitOnSignal&) = delete;

private:
    QSocketNotifier* notifier_ = nullptr;
};

}  // namespace vel
