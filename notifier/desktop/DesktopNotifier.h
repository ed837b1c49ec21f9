#pragma once

#include <string>

#include <QString>

namespace vel::notify {

// Desktop notifications: through the notification service of the session bus
// (org.freedesktop.Notifications) where there is one, else notify-send where it is
// installed, else none.
class DesktopNotifier {
public:
    explicit DesktopNotifier(bool enabled) : enabled_(enabled) {}

    // Returns what was used, for the log.
    std::string Notify(const QString& summary, const QString& body) const;

private:
    bool enabled_;
};

}  // namespace vel::notify
