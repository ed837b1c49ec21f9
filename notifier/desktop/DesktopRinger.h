#pragma once

#include <functional>
#include <map>

#include <QPointer>

#include "notifier/core/NotifierOptions.h"
#include "notifier/core/Ringer.h"
#include "notifier/desktop/AlarmWindow.h"
#include "notifier/desktop/DesktopNotifier.h"
#include "notifier/desktop/MissedAlarmsWindow.h"
#include "notifier/desktop/SoundPlayer.h"

namespace vel::notify {

// Rings an alarm on the desktop: its window (unless headless), a desktop
// notification (with Dismiss and Snooze where the service has actions) and the
// sound. Missed alarms go to one window and one notification together. The user's choice goes to
// the notifier, and changed() tells the event loop that the schedule may have changed.
class DesktopRinger : public Ringer {
public:
    DesktopRinger(const NotifierOptions& options, bool windows, std::string wavePath);
    // Closes the windows still ringing; runs before the application goes.
    ~DesktopRinger() override;
    DesktopRinger(const DesktopRinger&) = delete;
    DesktopRinger& operator=(const DesktopRinger&) = delete;

    void Connect(Notifier& notifier, std::function<void()> changed);

    std::string Ring(uint32_t ring, const AlarmEntry& alarm) override;
    void Silence(uint32_t ring) override;
    std::string ListMissed(const std::map<uint32_t, AlarmEntry>& missed, TimeValue now) override;

private:
    // The notification of missed alarms is under this tag; a ring's under its number.
    static constexpr uint32_t kMissedTag = 0;

    void Answer(uint32_t ring, Notifier::Choice choice);
    void DismissAllMissed();
    std::string NotifyMissed(TimeValue now);

    const NotifierOptions& options_;
    bool windows_;
    DesktopNotifier notifications_;
    SoundPlayer sound_;
    Notifier* notifier_ = nullptr;
    std::function<void()> changed_;
    std::map<uint32_t, QPointer<AlarmWindow>> open_;
    // The missed alarms still listed, and their window.
    std::map<uint32_t, AlarmEntry> missed_;
    QPointer<MissedAlarmsWindow> missedWindow_;
};

}  // namespace vel::notify
