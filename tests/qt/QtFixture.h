#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "DialogWatcher.h"
#include "MainWindow.h"
#include "QtDialogs.h"
#include "QtFrontEnd.h"
#include "TempDir.h"
#include "ViewWidget.h"
#include "ViewWindow.h"
#include "Workspace.h"
#include "velcore/HostApp.h"
#include "velcore/HostDocument.h"
#include "velcore/HostView.h"
#include "velcore/ResourceModule.h"
#include "velcore/runtime/HostEnvironment.h"

namespace vel::qt::test {

// Does the next queued action to each dialog once it is up, and notes its kind.
class TestWatcher : public DialogWatcher {
public:
    using Action = std::function<void(QDialog&)>;
    void Queue(Action action) { actions_.push_back(std::move(action)); }
    void DialogOpening(QDialog& dialog, const std::string& kind, const std::string&) override {
        kinds.push_back(kind);
        if (actions_.empty()) {
            QTimer::singleShot(0, &dialog, [&dialog] { dialog.reject(); });
            return;
        }
        Action action = std::move(actions_.front());
        actions_.pop_front();
        QTimer::singleShot(0, &dialog, [&dialog, action] { action(dialog); });
    }
    void DialogClosed(QDialog&) override {}
    std::vector<std::string> kinds;

private:
    std::deque<Action> actions_;
};

class KeptDocument : public HostDocument {
public:
    explicit KeptDocument(HostApp& app) : HostDocument(app, 1) {}
    bool KeepOpenWithoutWindows() const override { return true; }
};

// A host of its own on the Qt front end, with the main window, and one test
// application whose module is the test binary's resources.
class QtTest : public ::testing::Test {
protected:
    QtTest();
    ~QtTest() override;

    const ResourceModule* Module() const { return descriptor_.resourceModule; }
    QtFrontEnd& Front() { return *front_; }
    QtDialogs& Dialogs() { return *dialogs_; }
    MainWindow& Window() { return *window_; }
    HostDocument& Document() { return *document_; }

    template <typename View, typename... Args>
    View& Open(Args&&... args) {
        auto& view = static_cast<View&>(document_->AddWindow(
            std::make_unique<View>(*document_, Module(), std::forward<Args>(args)...)));
        view.Show();
        return view;
    }
    // The native frame of a window, and that of a workspace window.
    WindowFrame& FrameOf(const HostView& view) {
        WindowFrame* window = window_->GetWorkspace().Find(view.Key());
        EXPECT_NE(window, nullptr);
        return *window;
    }
    ViewWindow& WindowOf(const HostView& view) {
        auto* window = dynamic_cast<ViewWindow*>(&FrameOf(view));
        EXPECT_NE(window, nullptr);
        return *window;
    }
    // Lets the event loop run what is waiting (posted events, zero timers).
    static void Settle();
    // Runs the event loop until done() holds or milliseconds pass.
    static bool RunUntil(const std::function<bool()>& done, int milliseconds = 2000);

    TestWatcher watcher;

private:
    vel::test::TempDir root_;
    QtFrontEnd* front_ = nullptr;
    QtDialogs* dialogs_ = nullptr;
    std::unique_ptr<HostEnvironment> host_;
    MainWindow* window_ = nullptr;
    MiniAppInfo descriptor_{};
    std::unique_ptr<HostApp> app_;
    HostDocument* document_ = nullptr;
};

// A window of template 2000.
class PlainView : public HostView {
public:
    PlainView(HostDocument& doc, const ResourceModule* module, uint16_t id = 2000)
        : HostView(doc, module, id, {}) {}
};

}  // namespace vel::qt::test
