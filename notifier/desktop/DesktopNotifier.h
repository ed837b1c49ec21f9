#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <QObject>
#include <QString>

class QDBusConnection;

namespace vel::notify {

// Desktop notifications: through the notification service of the session bus
// (org.freedesktop.Notifications) where there is one, else notify-send where it is
// installed, else none. Where the service offers actions, a notification carries
// buttons, and a press comes back to the answer it was sent with. Only the
// service's own signals about notifications this program sent are heard: a signal
// from another peer, or for another id, does nothing.
class DesktopNotifier : public QObject {
    Q_OBJECT

public:
    struct Action {
        QString key;
        QString label;
    };
    using Answer = std::function<void(const QString& key)>;

    explicit DesktopNotifier(bool enabled);
    // What it still shows goes: its buttons would reach nobody.
    ~DesktopNotifier() override;
    DesktopNotifier(const DesktopNotifier&) = delete;
    DesktopNotifier& operator=(const DesktopNotifier&) = delete;

    // Shows a notification under tag, in the place of the one shown under it before.
    // Returns what was used, for the log.
    std::string Notify(uint32_t tag, const QString& summary, const QString& body,
                       const std::vector<Action>& actions, Answer answer);
    // The notification under tag goes, and its buttons do nothing any more.
    void Withdraw(uint32_t tag);

private slots:
    void ActionInvoked(uint id, const QString& key);
    void NotificationClosed(uint id, uint reason);

private:
    bool NotifyOverDBus(uint32_t tag, const QString& summary, const QString& body,
                        const std::vector<Action>& actions, Answer answer, bool& withActions);
    // The service's capabilities, asked once for each process that owns its name.
    void LearnCapabilities(QDBusConnection& bus, const QString& owner);
    void Close(uint id);

    struct Shown {
        uint32_t tag = 0;
        Answer answer;
    };

    bool enabled_;
    bool listening_ = false;
    QString capabilitiesOf_;
    bool actions_ = false;
    bool markup_ = false;
    uint64_t serial_ = 0;
    std::map<uint32_t, uint64_t> waiting_;  // by tag: the Notify whose id is still to come
    std::map<uint32_t, uint> ids_;          // by tag: the service's id
    std::map<uint, Shown> shown_;           // by the service's id
};

}  // namespace vel::notify
