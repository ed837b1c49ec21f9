#pragma once

#include <functional>

#include <QWidget>

#include "notifier/core/AlarmEntry.h"
#include "notifier/core/Notifier.h"

class QPushButton;

namespace vel::notify {

// The small window of a ringing alarm: the event's text and time, and the choices
// Dismiss, Snooze and Edit. Closing it is Dismiss.
class AlarmWindow : public QWidget {
public:
    using Answer = std::function<void(Notifier::Choice)>;

    AlarmWindow(const AlarmEntry& alarm, int snoozeMinutes, Answer answer);

    // Clicks the button of the choice, as the user would.
    void Press(Notifier::Choice choice);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void Choose(Notifier::Choice choice);

    Answer answer_;
    bool answered_ = false;
    QPushButton* dismiss_ = nullptr;
    QPushButton* snooze_ = nullptr;
    QPushButton* edit_ = nullptr;
};

}  // namespace vel::notify
