#pragma once

#include <functional>
#include <map>

#include <QPointer>

#include "notifier/core/NotifierOptions.h"
#include "notifier/core/Ringer.h"
#include "notifier/desktop/AlarmWindow.h"
#include "notifier/desktop/DesktopNotifier.h"
#include "notifier/desktop/SoundPlayer.h"

namespace vel::notify {

// Rings an alarm on the desktop: its window (unless headless), a desktop
// notification and the sound. The user's choice goes to the notifier, and changed()
// tells the event loop that the schedule may have changed.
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

private:
    void Answer(uint32_t ring, Notifier::Choice choice);

    const NotifierOptions& options_;
    bool windows_;
    DesktopNotifier notifications_;
    SoundPlayer sound_;
    Notifier* notifier_ = nullptr;
    std::function<void()> changed_;
    std::map<uint32_t, QPointer<AlarmWindow>> open_;
};

}  // namespace vel::notify
