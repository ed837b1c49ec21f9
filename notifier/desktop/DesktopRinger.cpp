/*
 * Presents alarms through windows, notifications and sound, and brings each choice back to the
 * notifier. Ring and ListMissed show things and return a text naming what was reached; buttons in
 * windows and notifications lead to Answer, and Silence takes down what belongs to a ring. open_
 * holds the windows of single alarms, while missed_ holds the alarms that share one window and one
 * notification. Connect has to come before the first choice, since Answer drops choices while
 * there is no notifier.
 */
#include "notifier/desktop/DesktopRinger.h"

#include <vector>

#include <QTimer>

#include <velcore/DateText.h>

#include "notifier/core/RelativeTime.h"

namespace vel::notify {

// The options are kept by reference and read again at each ring, so they must outlive this object.
DesktopRinger::DesktopRinger(const NotifierOptions& options, bool windows, std::string wavePath)
    : options_(options),
      windows_(windows),
      notifications_(options.desktopNotification),
      sound_(options.sound, std::move(wavePath)) {}

namespace {

std::string EventTime(const AlarmEntry& alarm) {
    const TimeValue start = alarm.OccurrenceStart();
    const std::string time =
        alarm.record.timeText.empty() ? FormatTime(start) : alarm.record.timeText;
    return FormatDate(start) + " " + time;
}

}  // namespace

DesktopRinger::~DesktopRinger() {
    for (const auto& [ring, window] : open_) {
        // The windows have no parent and are deleted here. Deleting does not run their closeEvent,
        // so no Dismiss is sent; a pointer whose window is already gone is null, and deleting that
        // does nothing.
        delete window.data();
    }
    delete missedWindow_.data();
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
    reached +=
        ", " + notifications_.Notify(ring, QString::fromStdString(alarm.record.text),
                                     QString::fromStdString(EventTime(alarm)),
                                     {{"dismiss", "Dismiss"}, {"snooze", "Snooze"}},
                                     [this, ring](const QString& key) {
                                         // Any key other than snooze counts as Dismiss.
                                         Answer(ring, key == "snooze" ? Notifier::Choice::kSnooze
                                                                      : Notifier::Choice::kDismiss);
                                     });
    reached += ", " + sound_.Play();

    if (options_.press) {
        // Pressed from the event loop, as a user would, once the ring is done.
        const Notifier::Choice choice = *options_.press;
        QTimer::singleShot(0, [this, ring, choice] {
            // The window is looked up again because the ring may have been silenced before the
            // timer fires. With a window the choice takes the same way as a real click; without
            // one it goes straight to Answer.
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
    notifications_.Withdraw(ring);
    // Erased first, so that the test for an empty list below already leaves this ring out. The
    // shared notification and window go with the last missed alarm; until then only the ring's
    // line is removed.
    if (missed_.erase(ring) != 0) {
        if (missedWindow_) {
            missedWindow_->Remove(ring);
        }
        if (missed_.empty()) {
            notifications_.Withdraw(kMissedTag);
            if (missedWindow_) {
                missedWindow_->hide();
                missedWindow_->deleteLater();
            }
        }
    }
    const auto open = open_.find(ring);
    if (open == open_.end()) {
        return;
    }
    // Hiding takes the window off the screen at once, while the deletion waits for the event loop.
    // Hiding is not closing, so no Dismiss follows from it.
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
    // The notifier handles the choice first, so that changed_ makes the event loop look at the
    // schedule as it is afterwards.
    notifier_->Choose(ring, choice);
    if (changed_) {
        changed_();
    }
}

}  // namespace vel::notify

namespace vel::notify {

std::string DesktopRinger::ListMissed(const std::map<uint32_t, AlarmEntry>& missed, TimeValue now) {
    std::string reached = "no window";
    // The pointer turns null when the window is deleted, so a later list gets a new one.
    if (windows_ && !missedWindow_) {
        missedWindow_ = new MissedAlarmsWindow(
            [this](uint32_t ring, Notifier::Choice choice) { Answer(ring, choice); });
    }
    for (const auto& [ring, alarm] : missed) {
        missed_.emplace(ring, alarm);
        if (missedWindow_) {
            missedWindow_->Add(ring, alarm);
        }
    }
    if (missedWindow_) {
        missedWindow_->show();
        missedWindow_->raise();
        missedWindow_->activateWindow();
        reached = "window";
    }
    reached += ", " + NotifyMissed(now);
    reached += ", " + sound_.Play();

    if (options_.press && *options_.press != Notifier::Choice::kSnooze) {
        // The list has no Snooze; Dismiss is Dismiss all, Edit every line's Edit.
        std::vector<uint32_t> rings;
        // Only the rings of this call are pressed for Edit, though missed_ may still list earlier
        // ones.
        for (const auto& [ring, alarm] : missed) {
            rings.push_back(ring);
        }
        const Notifier::Choice choice = *options_.press;
        QTimer::singleShot(0, [this, rings, choice] {
            if (choice == Notifier::Choice::kDismiss) {
                DismissAllMissed();
                return;
            }
            for (const uint32_t ring : rings) {
                if (missedWindow_) {
                    // Without a window, an earlier answer in this loop may have silenced this ring
                    // too, so it is checked again.
                    missedWindow_->PressEdit(ring);
                } else if (missed_.count(ring) != 0) {
                    Answer(ring, choice);
                }
            }
        });
    }
    return reached;
}

std::string DesktopRinger::NotifyMissed(TimeValue now) {
    // Counts and lists everything still in missed_, not just the newest arrivals: with two left
    // from before and one new, the summary reads "3 missed alarms".
    const size_t n = missed_.size();
    const QString summary = QString::number(n) + (n == 1 ? " missed alarm" : " missed alarms");
    std::string body;
    for (const auto& [ring, alarm] : missed_) {
        body += (body.empty() ? "" : "\n") + alarm.record.text + ", " + EventTime(alarm) + " (" +
                RelativeTime(alarm.OccurrenceStart(), now) + ")";
    }
    return notifications_.Notify(kMissedTag, summary, QString::fromStdString(body),
                                 {{"dismiss-all", "Dismiss all"}},
                                 [this](const QString&) { DismissAllMissed(); });
}

void DesktopRinger::DismissAllMissed() {
    // With a window, its button gives the answers, one for each line, and they come back through
    // Answer.
    if (missedWindow_) {
        missedWindow_->PressDismissAll();
        return;
    }
    // The numbers are copied first because an answer can lead to Silence, which erases from
    // missed_ and would upset a loop over the map.
    std::vector<uint32_t> rings;
    for (const auto& [ring, alarm] : missed_) {
        rings.push_back(ring);
    }
    for (const uint32_t ring : rings) {
        Answer(ring, Notifier::Choice::kDismiss);
    }
}

}  // namespace vel::notify
