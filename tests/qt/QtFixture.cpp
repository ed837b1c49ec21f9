/*
 * Builds and tears down a complete host on the offscreen Qt platform for each test. One
 * QApplication serves the whole run, while the constructor makes the front end, dialogs, host,
 * main window, application and document in that order. The host takes ownership of the front end
 * and dialogs, so the fixture keeps raw pointers that are valid only while the host lives. The
 * destructor undoes this in reverse, and Settle and RunUntil drive the event loop by hand.
 */
#include "QtFixture.h"

#include <QElapsedTimer>

#include "velcore/HostMenus.h"

namespace vel::qt::test {
namespace {

// One QApplication for the whole test program, on the offscreen platform.
class QtEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        // Qt picks its platform while QApplication is constructed, so the variable must be set
        // first.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        app_ = std::make_unique<QApplication>(argc_, argv_);
    }
    void TearDown() override { app_.reset(); }

private:
    // QApplication keeps a reference to argc and uses argv for its whole life, so both are members
    // declared ahead of it.
    int argc_ = 1;
    char name_[8] = "qt_test";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QApplication> app_;
};

// Registered during static initialization, before the tests run. GoogleTest takes ownership of the
// environment.
[[maybe_unused]] ::testing::Environment* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new QtEnvironment);

}  // namespace

QtTest::QtTest() {
    auto front = std::make_unique<QtFrontEnd>();
    front_ = front.get();
    auto dialogs = std::make_unique<QtDialogs>(front_->Pictures());
    dialogs_ = dialogs.get();
    host_ = std::make_unique<HostEnvironment>(HostEnvironment::Options::UnderRoot(root_.Path()),
                                              std::move(dialogs), std::move(front));
    front_->Attach(std::make_unique<MainWindow>(*front_));
    window_ = front_->Window();
    dialogs_->SetParent(window_);
    dialogs_->SetWatcher(&watcher);
    window_->BindDesktopItems();
    window_->resize(820, 600);
    window_->show();
    window_->activateWindow();
    RunUntil([this] { return window_->isActiveWindow(); });
    descriptor_.resourceModule = OpenModuleResources(nullptr, ThisModule());
    app_ = std::make_unique<HostApp>(descriptor_);
    document_ = &app_->MakeDocument<KeptDocument>(*app_);
}

QtTest::~QtTest() {
    // The application goes first, while the host it runs on still exists; the resource module
    // closes last, after everything that reads from it.
    app_.reset();
    TheMenus().RemoveMenusOf(descriptor_.resourceModule);
    dialogs_->SetWatcher(nullptr);
    host_.reset();
    // A zero timer of a window that went before it fired is deleted later: that
    // deletion runs now, not never (it would be reported as a leak at exit).
    Settle();
    CloseModuleResources(descriptor_.resourceModule);
}

void QtTest::Settle() {
    // Several rounds, because handling an event or a deletion can post further ones.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

bool QtTest::RunUntil(const std::function<bool()>& done, int milliseconds) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        // The condition is tested before the clock, so a result that arrives late in the last
        // round still counts.
        if (clock.elapsed() > milliseconds) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

}  // namespace vel::qt::test
