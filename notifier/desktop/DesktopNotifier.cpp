/*
 * Sends notifications to the session bus service and falls back to the notify-send program when
 * the bus cannot be used. For a notification with buttons, the service's reply brings an id, and
 * from then on ids_ (tag to id) and shown_ (id to tag and answer) are filled and emptied together.
 * Until that reply, waiting_ holds the serial of the latest request under the tag. Signals from
 * the service arrive by id and are looked up in shown_, so an unknown id ends there.
 */
#include "notifier/desktop/DesktopNotifier.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QVariantMap>

namespace vel::notify {
namespace {

const QString kService = "org.freedesktop.Notifications";
const QString kPath = "/org/freedesktop/Notifications";
const QString kInterface = "org.freedesktop.Notifications";
// A local service that has not answered by then is taken to have no capabilities.
constexpr int kAskTimeoutMs = 1000;

// Without an address or a bus socket there is no session bus to ask, and asking
// would only make the bus library try to launch one.
bool SessionBusMayExist() {
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) {
        return true;
    }
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // The usual place of the user's bus socket when no address is set in the environment.
    return !runtime.isEmpty() && QFileInfo::exists(runtime + "/bus");
}

QDBusMessage Call(const QString& method) {
    return QDBusMessage::createMethodCall(kService, kPath, kInterface, method);
}

}  // namespace

DesktopNotifier::DesktopNotifier(bool enabled) : enabled_(enabled) {}

DesktopNotifier::~DesktopNotifier() {
    // Close only sends a message and leaves shown_ alone, so the loop may call it while walking
    // the map.
    for (const auto& [id, shown] : shown_) {
        Close(id);
    }
}

std::string DesktopNotifier::Notify(uint32_t tag, const QString& summary, const QString& body,
                                    const std::vector<Action>& actions, Answer answer) {
    if (!enabled_) {
        return "no desktop notification";
    }
    bool withActions = false;
    // The answer goes along only on this path; notify-send below is started without buttons and
    // reports nothing back.
    if (SessionBusMayExist() &&
        NotifyOverDBus(tag, summary, body, actions, std::move(answer), withActions)) {
        return withActions ? "desktop notification with actions" : "desktop notification";
    }
    const QString program = QStandardPaths::findExecutable("notify-send");
    // Detached, so the result tells whether the program started, not whether anything was shown.
    if (!program.isEmpty() &&
        QProcess::startDetached(program, {"--app-name=Velcore", "--urgency=critical",
                                          "--icon=appointment-soon", summary, body})) {
        return "desktop notification (notify-send)";
    }
    return "no desktop notification";
}

void DesktopNotifier::LearnCapabilities(QDBusConnection& bus, const QString& owner) {
    // The owner is the unique bus name of the process behind the service, so a restarted or
    // replaced service has another one and is asked again.
    if (owner == capabilitiesOf_) {
        return;
    }
    // This blocks the caller for up to kAskTimeoutMs. An error reply leaves an empty list, which
    // means no buttons and no markup, and that result is kept for this owner too.
    const QDBusMessage reply = bus.call(Call("GetCapabilities"), QDBus::Block, kAskTimeoutMs);
    const QStringList capabilities = reply.type() == QDBusMessage::ReplyMessage
                                         ? reply.arguments().value(0).toStringList()
                                         : QStringList();
    actions_ = capabilities.contains("actions");
    markup_ = capabilities.contains("body-markup");
    capabilitiesOf_ = owner;
}

bool DesktopNotifier::NotifyOverDBus(uint32_t tag, const QString& summary, const QString& body,
                                     const std::vector<Action>& actions, Answer answer,
                                     bool& withActions) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || bus.interface() == nullptr) {
        return false;
    }
    const QString owner = bus.interface()->serviceOwner(kService).value();
    if (owner.isEmpty()) {
        return false;
    }
    // Connected once, and before the first Notify goes out, so that no signal about it can come
    // too early to be heard.
    if (!listening_) {
        // Given the service's name, the bus library hears only the process that owns it.
        bus.connect(kService, kPath, kInterface, "ActionInvoked", this,
                    SLOT(ActionInvoked(uint, QString)));
        bus.connect(kService, kPath, kInterface, "NotificationClosed", this,
                    SLOT(NotificationClosed(uint, uint)));
        listening_ = true;
    }
    LearnCapabilities(bus, owner);

    QStringList flat;
    // Buttons need all three: a service that offers them, actions to show, and a callback to
    // receive the press.
    withActions = actions_ && !actions.empty() && answer;
    if (withActions) {
        for (const Action& action : actions) {
            // The service takes keys and labels in turn in one flat list: dismiss, Dismiss,
            // snooze, Snooze.
            flat << action.key << action.label;
        }
    }
    const auto shown = ids_.find(tag);
    // An id of 0 asks for a new notification; any other asks the service to replace that one.
    const uint replaces = shown == ids_.end() ? 0 : shown->second;
    QVariantMap hints;
    hints.insert("urgency", QVariant::fromValue(uchar(2)));
    hints.insert("category", QString("x-velcore.alarm"));
    // The event's text is the user's, not markup.
    QDBusMessage call = Call("Notify");
    // The argument types are part of the call's D-Bus signature, hence the explicit QString, uint
    // and int. Escaping is done only for a service that reads markup; another would show the
    // escapes themselves, such as &amp; for &.
    call << QString("Velcore") << replaces << QString("appointment-soon") << summary
         << (markup_ ? body.toHtmlEscaped() : body) << flat << hints << int(-1);
    if (!withActions) {
        return bus.send(call);
    }

    // The id the service gives it is what its signals name.
    const uint64_t serial = ++serial_;
    // If a request with serial 1 is still unanswered when another goes out under the same tag,
    // waiting_ holds 2, and the reply to 1 no longer matches.
    waiting_[tag] = serial;
    // The watcher is a child of this object, so the reply handler cannot run once the notifier is
    // gone.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, kAskTimeoutMs * 5), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, watcher, tag, serial, answer = std::move(answer)] {
                watcher->deleteLater();
                const QDBusPendingReply<uint> reply = *watcher;
                if (reply.isError()) {
                    return;
                }
                const uint id = reply.value();
                const auto waiting = waiting_.find(tag);
                if (waiting == waiting_.end() || waiting->second != serial) {
                    Close(id);  // withdrawn, or replaced, while the service was answering
                    return;
                }
                waiting_.erase(waiting);
                const auto before = ids_.find(tag);
                // The service may give a new id instead of reusing the old one; the old entry then
                // goes, so a late signal for it finds nothing.
                if (before != ids_.end() && before->second != id) {
                    shown_.erase(before->second);
                }
                ids_[tag] = id;
                shown_[id] = {tag, answer};
            });
    return true;
}

void DesktopNotifier::Withdraw(uint32_t tag) {
    // Forgetting the serial makes a reply still under way close its notification instead of
    // registering it.
    waiting_.erase(tag);
    const auto shown = ids_.find(tag);
    if (shown == ids_.end()) {
        return;
    }
    const uint id = shown->second;
    ids_.erase(shown);
    shown_.erase(id);
    Close(id);
}

void DesktopNotifier::Close(uint id) {
    QDBusMessage call = Call("CloseNotification");
    call << id;
    QDBusConnection::sessionBus().send(call);
}

void DesktopNotifier::ActionInvoked(uint id, const QString& key) {
    const auto shown = shown_.find(id);
    if (shown == shown_.end()) {
        return;
    }
    // One answer to a notification: the answer may withdraw it, so it goes first.
    const Answer answer = shown->second.answer;
    // The tag is read through the iterator, so this must come before the entry in shown_ is
    // erased.
    ids_.erase(shown->second.tag);
    shown_.erase(shown);
    answer(key);
}

// Closing without a button press gives no answer: the entries are dropped and the alarm itself is
// left as it is. After ActionInvoked or Withdraw the id is already unknown here.
void DesktopNotifier::NotificationClosed(uint id, uint) {
    const auto shown = shown_.find(id);
    if (shown == shown_.end()) {
        return;
    }
    ids_.erase(shown->second.tag);
    shown_.erase(shown);
}

}  // namespace vel::notify
