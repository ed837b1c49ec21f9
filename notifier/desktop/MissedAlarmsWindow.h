#pragma once

#include <cstdint>
#include <functional>
#include <map>

#include <QTimer>
#include <QWidget>

#include "notifier/core/AlarmEntry.h"
#include "notifier/core/Notifier.h"

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace vel::notify {

// The one window of the alarms missed while nobody watched: a line for each with
// its event's text, date and time and how long ago that is, and its Edit; below
// them Dismiss all. An answered alarm's line goes; closing the window is Dismiss
// all.
class MissedAlarmsWindow : public QWidget {
public:
    using Answer = std::function<void(uint32_t ring, Notifier::Choice choice)>;

    explicit MissedAlarmsWindow(Answer answer);

    void Add(uint32_t ring, const AlarmEntry& alarm);
    // The alarm's line goes (it was answered or withdrawn).
    void Remove(uint32_t ring);
    bool Empty() const { return lines_.empty(); }

    // Clicks the buttons, as the user would.
    void PressDismissAll();
    void PressEdit(uint32_t ring);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    struct Line {
        QWidget* row = nullptr;
        QLabel* when = nullptr;
        QPushButton* edit = nullptr;
        TimeValue start = 0;
        std::string date;
    };

    void DismissAll();
    // The "how long ago" of every line, as the clock moves on.
    void Refresh();

    Answer answer_;
    QLabel* heading_ = nullptr;
    QVBoxLayout* lineBox_ = nullptr;
    QPushButton* dismissAll_ = nullptr;
    std::map<uint32_t, Line> lines_;
    QTimer refresh_;
};

}  // namespace vel::notify
