/*
 * Runs the real notifier program against a private session bus and checks what its desktop
 * notifications offer and how their buttons answer an alarm. The test sets alarms through the
 * message layer, the notifier calls Notify on the fake service, and the test sends ActionInvoked
 * back over the bus. Results are read from the notifier's log file. The fake service lives in the
 * test's own thread, so it answers only while Until runs the event loop; a wait that did not go
 * through Until would leave the notifier without a reply.
 */
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QStringList>

#include "AlarmFixtures.h"
#include "PeerProcess.h"
#include "TempDir.h"
#include "velcore/AlarmRecord.h"
#include "velcore/Clock.h"
#include "velcore/DateParts.h"
#include "velcore/Messaging.h"
#include "velcore/runtime/MessageLayer.h"

namespace vel {
namespace {

const QString kService = "org.freedesktop.Notifications";
const QString kPath = "/org/freedesktop/Notifications";
const QString kInterface = "org.freedesktop.Notifications";

// A notification service of the test's own: it offers the capabilities it is given,
// keeps every Notify and CloseNotification, and answers Notify with ids from 1.
class FakeNotifications : public QDBusVirtualObject {
public:
    struct Notified {
        uint replaces = 0;
        QString summary;
        QString body;
        QStringList actions;
    };

    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        const QList<QVariant> in = message.arguments();
        QDBusMessage reply = message.createReply();
        if (message.member() == "GetCapabilities") {
            reply << capabilities;
        } else if (message.member() == "Notify" && in.size() == 8) {
            // Notify's eight arguments are the application name, the id to replace, the icon, the
            // summary, the body, the actions, the hints and the timeout; the four kept here are
            // numbers 1, 3, 4 and 5.
            notified.push_back(
                {in[1].toUInt(), in[3].toString(), in[4].toString(), in[5].toStringList()});
            // A replacement keeps the id it names. A new notification gets the count after the
            // push, so the first is 1, the second 2.
            reply << (in[1].toUInt() != 0 ? in[1].toUInt() : uint(notified.size()));
        } else if (message.member() == "CloseNotification") {
            closed.push_back(in.value(0).toUInt());
        } else if (message.member() == "GetServerInformation") {
            reply << QString("fake") << QString("velcore") << QString("1") << QString("1.2");
        } else {
            return false;
        }
        return connection.send(reply);
    }

    QStringList capabilities;
    std::vector<Notified> notified;
    std::vector<uint> closed;
};

// The real notifier on a session bus of the test's own, where a fake notification
// service takes its notifications and presses their buttons.
class NotificationActionsTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "notification_actions_test";
        static char* argv[] = {name, nullptr};
        // Qt allows one application object per process and keeps references to argc and argv, so
        // all of them are static and outlive the single tests.
        static QCoreApplication app(argc, argv);
    }

    void SetUp() override {
        // The same folder goes to the notifier as VELCORE_MESSAGE_DIR; with different folders
        // FindWindow would not find its window.
        SetMessageFolder(root_.Path() + "/run/velcore/");
        calendar_ = root_.File("MyCal.CL");
        ASSERT_TRUE(test::MakeStoreFile(calendar_, "VCAL"));
        bus_ = std::make_unique<test::PeerProcess>(
            VEL_DBUS_DAEMON, std::vector<std::string>{"--session", "--nofork", "--print-address"},
            std::vector<std::string>{});
        // With --print-address the daemon writes its address as a line of output once it listens,
        // so reading that line also waits for the bus to be ready.
        const std::optional<std::string> address = bus_->ReadLine(5000);
        ASSERT_TRUE(address && !address->empty()) << "dbus-daemon did not start";
        address_ = *address;
        service_ = Connect("fake-service");
        ASSERT_TRUE(service_->isConnected());
        // The object is registered before the name, so whoever sees the service on the bus finds
        // something answering at its path.
        ASSERT_TRUE(service_->registerVirtualObject(kPath, &fake_));
        ASSERT_TRUE(service_->registerService(kService));
    }
    void TearDown() override {
        if (notifier_) {
            // The notifier goes first, while its bus still runs; the bus goes last, after the
            // test's own connections are closed.
            notifier_->Kill(SIGTERM);
            notifier_->Wait();
        }
        for (const QString& name : connections_) {
            QDBusConnection::disconnectFromBus(name);
        }
        bus_->Kill(SIGTERM);
        bus_->Wait();
    }

    std::unique_ptr<QDBusConnection> Connect(const QString& name) {
        // Names must differ within a test, because Qt hands back the existing connection when a
        // name is used again. They are kept so that TearDown can close each one.
        connections_.push_back(name);
        return std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(QString::fromStdString(address_), name));
    }

    // now pins the notifier's clock; empty, it runs on the system's.
    void StartNotifier(const std::string& now = "") {
        notifier_ = std::make_unique<test::PeerProcess>(
            VEL_NOTIFIER_PROGRAM,
            std::vector<std::string>{"--headless", "--no-sound", "--exit-after", "60"},
            std::vector<std::string>{"XDG_DATA_HOME=" + root_.Path() + "/data",
                                     "XDG_RUNTIME_DIR=" + root_.Path() + "/run",
                                     "VELCORE_MESSAGE_DIR=" + root_.Path() + "/run/velcore/",
                                     "DBUS_SESSION_BUS_ADDRESS=" + address_, "VELCORE_NOW=" + now});
        // A test may start the notifier twice over the same log. The process id tells this start's
        // line from the earlier one, so the window is not looked for too soon.
        const std::string started = "started process " + std::to_string(notifier_->Pid());
        ASSERT_TRUE(Until([&] { return Log().find(started) != std::string::npos; }));
        notify_ = FindWindow("NOTIFY");
        ASSERT_NE(notify_, 0);
    }

    std::string Log() const {
        return test::ReadFileBytes(root_.Path() + "/data/velcore/notifier/notify.log");
    }
    // Runs the test's bus connections until done.
    bool Until(const std::function<bool()>& done, int waitMs = 5000) const {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
        // The condition is tested before the deadline, so it gets at least one look even with a
        // wait of 0. A condition that never comes true takes the whole wait.
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            QCoreApplication::processEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return true;
    }
    bool LogSays(const std::string& text, int waitMs = 5000) const {
        const bool said = Until([&] { return Log().find(text) != std::string::npos; }, waitMs);
        EXPECT_TRUE(said) << "the log never said: " << text << "\n" << Log();
        return said;
    }
    void Set(const AlarmRecord& record) {
        ASSERT_TRUE(PostMessage(notify_, record.ToMessage(AlarmRecord::kSetAlarm)));
    }
    static void Press(QDBusConnection& from, uint id, const QString& key) {
        // A signal carries no proof of who should have sent it; the bus adds the sender's unique
        // name, which is how the same press from two connections differs.
        QDBusMessage signal = QDBusMessage::createSignal(kPath, kInterface, "ActionInvoked");
        signal << id << key;
        from.send(signal);
    }

    test::TempDir root_;
    MessageLayer messages_;
    std::string calendar_;
    std::unique_ptr<test::PeerProcess> bus_;
    std::string address_;
    std::vector<QString> connections_;
    std::unique_ptr<QDBusConnection> service_;
    FakeNotifications fake_;
    std::unique_ptr<test::PeerProcess> notifier_;
    WindowHandle notify_ = 0;
};

TEST_F(NotificationActionsTest, DismissAndSnoozeOnTheNotificationAnswerTheAlarm) {
    fake_.capabilities = {"body", "actions"};
    StartNotifier();
    const TimeValue now = GetNowSeconds();
    const struct {
        RecordId id;
        const char* key;
        std::string logged;
    } cases[] = {
        {1, "dismiss", "dismissed id 1 \"Dentist\""},
        {2, "snooze", "snoozed id 2 \"Dentist\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        const size_t before = fake_.notified.size();
        // The ring time is the present or just past, so the alarm is due as soon as it is taken.
        Set(test::OneTimeAlarm(calendar_, c.id, now));
        ASSERT_TRUE(Until([&] { return fake_.notified.size() == before + 1; })) << Log();
        const FakeNotifications::Notified& shown = fake_.notified.back();
        EXPECT_EQ(shown.summary, "Dentist");
        // Actions come as pairs of key and label: the key returns in ActionInvoked, the label is
        // what the button shows.
        EXPECT_EQ(shown.actions, (QStringList{"dismiss", "Dismiss", "snooze", "Snooze"}));
        ASSERT_TRUE(LogSays("rang id " + std::to_string(c.id) + " \"Dentist\""));
        EXPECT_NE(Log().find("(no window, desktop notification with actions, no sound)"),
                  std::string::npos)
            << Log();
        // The fake service numbers new notifications by their count, so this is the id it gave to
        // the one just shown.
        const uint id = uint(fake_.notified.size());

        // The same signal from another peer on the bus, or for another id, is not heard.
        auto intruder = Connect("intruder" + QString::number(c.id));
        Press(*intruder, id, c.key);
        Press(*service_, id + 100, c.key);
        // This wait is meant to run out: half a second without the answer in the log counts as the
        // presses being ignored.
        EXPECT_FALSE(Until([&] { return Log().find(c.logged) != std::string::npos; }, 500))
            << Log();

        Press(*service_, id, c.key);
        EXPECT_TRUE(LogSays(c.logged));
    }
}

TEST_F(NotificationActionsTest, AServiceWithoutActionsGetsANotificationWithoutButtons) {
    fake_.capabilities = {"body"};
    StartNotifier();
    Set(test::OneTimeAlarm(calendar_, 1, GetNowSeconds()));
    ASSERT_TRUE(Until([&] { return !fake_.notified.empty(); })) << Log();
    // An empty list here, and a log line without "with actions", show that the notifier asked for
    // the capabilities before it built the notification.
    EXPECT_TRUE(fake_.notified[0].actions.isEmpty());
    EXPECT_TRUE(LogSays("(no window, desktop notification, no sound)"));
}

TEST_F(NotificationActionsTest, MissedAlarmsGoToOneNotificationWhoseDismissAllAnswersThemAll) {
    fake_.capabilities = {"body", "body-markup", "actions"};
    DateParts parts;
    parts.year = 2026;
    // Months count from 0, so 11 is December, matching the 2026-12-20 given to the notifier's
    // clock.
    parts.month = 11;
    parts.day = 20;
    parts.hour = 9;
    TimeValue nine = 0;
    ASSERT_TRUE(DatePartsToSeconds(parts, nine));
    // Taken by a notifier that stops before their time; the next starts an hour on.
    StartNotifier("2026-12-20T09:00:00");
    // The ring times are 9:10 and 9:20. Both lie ahead of the first notifier, at 9:00, and 50 and
    // 40 minutes behind the second, at 10:00.
    Set(test::OneTimeAlarm(calendar_, 1, nine + 600, "Dentist"));
    Set(test::OneTimeAlarm(calendar_, 2, nine + 1200, "Tea & <cake>"));
    // Id 2 was posted last. Its line shows that it reached the schedule before the notifier is
    // told to stop.
    ASSERT_TRUE(LogSays("scheduled id 2"));
    notifier_->Kill(SIGTERM);
    // Waiting for the exit keeps two notifiers from sharing the same files, and status 0 shows
    // that SIGTERM ended it in an orderly way.
    ASSERT_EQ(notifier_->Wait(), std::optional<int>(0));
    StartNotifier("2026-12-20T10:00:00");

    ASSERT_TRUE(Until([&] { return !fake_.notified.empty(); })) << Log();
    ASSERT_EQ(fake_.notified.size(), 1u) << "one notification for all";
    const FakeNotifications::Notified& shown = fake_.notified[0];
    EXPECT_EQ(shown.summary, "2 missed alarms");
    const QStringList lines = shown.body.split('\n');
    ASSERT_EQ(lines.size(), 2) << shown.body.toStdString();
    // The 9:30am is the record's own time text, not worked out from the ring time of 9:10.
    EXPECT_TRUE(lines[0].startsWith("Dentist, 12/20/2026 9:30am (")) << lines[0].toStdString();
    // The service takes markup, and the event's text is not markup.
    EXPECT_TRUE(lines[1].startsWith("Tea &amp; &lt;cake&gt;, ")) << lines[1].toStdString();
    EXPECT_EQ(shown.actions, (QStringList{"dismiss-all", "Dismiss all"}));
    EXPECT_TRUE(LogSays("listed 2 missed alarms (no window, desktop notification with actions"));

    Press(*service_, 1, "dismiss-all");
    EXPECT_TRUE(LogSays("dismissed id 1 \"Dentist\""));
    // The log has the event's text as it was set; the escaping is only for the notification's
    // body.
    EXPECT_TRUE(LogSays("dismissed id 2 \"Tea & <cake>\""));
    EXPECT_EQ(Log().find("rang "), std::string::npos) << Log();
}

}  // namespace
}  // namespace vel
