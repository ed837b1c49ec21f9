#include "notifier/desktop/DesktopNotifier.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QVariantMap>

namespace vel::notify {
namespace {

// Without an address or a bus socket there is no session bus to ask, and asking
// would only make the bus library try to launch one.
bool SessionBusMayExist() {
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) {
        return true;
    }
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !runtime.isEmpty() && QFileInfo::exists(runtime + "/bus");
}

bool NotifyOverDBus(const QString& summary, const QString& body) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || bus.interface() == nullptr ||
        !bus.interface()->isServiceRegistered("org.freedesktop.Notifications")) {
        return false;
    }
    QDBusMessage call = QDBusMessage::createMethodCall("org.freedesktop.Notifications",
                                                       "/org/freedesktop/Notifications",
                                                       "org.freedesktop.Notifications", "Notify");
    QVariantMap hints;
    hints.insert("urgency", QVariant::fromValue(uchar(2)));
    hints.insert("category", QString("x-velcore.alarm"));
    call << QString("Velcore") << uint(0) << QString("appointment-soon") << summary << body
         << QStringList() << hints << int(-1);
    return bus.send(call);
}

}  // namespace

std::string DesktopNotifier::Notify(const QString& summary, const QString& body) const {
    if (!enabled_) {
        return "no desktop notification";
    }
    if (SessionBusMayExist() && NotifyOverDBus(summary, body)) {
        return "desktop notification";
    }
    const QString program = QStandardPaths::findExecutable("notify-send");
    if (!program.isEmpty() &&
        QProcess::startDetached(program, {"--app-name=Velcore", "--urgency=critical",
                                          "--icon=appointment-soon", summary, body})) {
        return "desktop notification (notify-send)";
    }
    return "no desktop notification";
}

}  // namespace vel::notify
