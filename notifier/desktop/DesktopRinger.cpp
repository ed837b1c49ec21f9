#include "notifier/desktop/DesktopRinger.h"

#include <QTimer>

#include <velcore/DateText.h>

namespace vel::notify {

DesktopRinger::DesktopRinger(const NotifierOptions& options, bool windows, std::string wavePath)
    : options_(options),
      windows_(windows),
      notifications_(options.desktopNotification),
      sound_(options.sound, std::move(wavePath)) {}

DesktopRinger::~DesktopRinger() {
    for (const auto& [ring, window] : open_) {
        delete window.data();
    }
}

void DesktopRinger::Connect(Notifier& notifier, std::function<void()> changed) {
    notifier_ = &notifier;
    changed_ = std::move(changed);
}

std::string DesktopRinger::Ring(uint32_t ring, const AlarmEntry& alarm) {
    std::string reached = "no window";
    if (windows_) {
        auto* window =
            new AlarmWindow(alarm, options_.snoozeMinutes,
                            [this, ring](Notifier::Choice choice) { Answer(ring, choice); });
        window->show();
        window->raise();
        window->activateWindow();
        open_[ring] = window;
        reached = "window";
    }
    const TimeValue start = alarm.OccurrenceStart();
    const std::string time =
        alarm.record.timeText.empty() ? FormatTime(start) : alarm.record.timeText;
    reached += ", " + notifications_.Notify(QString::fromStdString(alarm.record.text),
                                            QString::fromStdString(FormatDate(start) + " " + time));
    reached += ", " + sound_.Play();

    if (options_.press) {
        // Pressed from the event loop, as a user would, once the ring is done.
        const Notifier::Choice choice = *options_.press;
        QTimer::singleShot(0, [this, ring, choice] {
            const auto open = open_.find(ring);
            if (open != open_.end() && open->second) {
                open->second->Press(choice);
                return;
            }
            Answer(ring, choice);
        });
    }
    return reached;
}

void DesktopRinger::Silence(uint32_t ring) {
    const auto open = open_.find(ring);
    if (open == open_.end()) {
        return;
    }
    if (open->second) {
        // The window may be inside its own button's click.
        open->second->hide();
        open->second->deleteLater();
    }
    open_.erase(open);
}

void DesktopRinger::Answer(uint32_t ring, Notifier::Choice choice) {
    if (notifier_ == nullptr) {
        return;
    }
    notifier_->Choose(ring, choice);
    if (changed_) {
        changed_();
    }
}

}  // namespace vel::notify
