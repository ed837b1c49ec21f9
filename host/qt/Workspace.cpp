#include "Workspace.h"

#include <QApplication>
#include <QScrollBar>

#include <functional>

#include <velcore/HostDesktop.h>
#include <velcore/RectMath.h>

#include "QtFrontEnd.h"
#include "ViewWidget.h"
#include "ViewWindow.h"

namespace vel::qt {

Workspace::Workspace(QtFrontEnd& front, QWidget* parent) : QMdiArea(parent), front_(front) {
    // A quiet desk colour, so the white windows stand out.
    setBackground(QColor(0x8c, 0x97, 0xa4));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    connect(this, &QMdiArea::subWindowActivated, this,
            [this](QMdiSubWindow* window) { Activated(window); });
}

ViewWindow& Workspace::Ensure(HostView& view) {
    if (ViewWindow* existing = Find(view.Key())) {
        return *existing;
    }
    auto* window = new ViewWindow(view, front_);
    addSubWindow(window);
    window->hide();
    windows_[view.Key()] = window;
    window->ApplyFrame(view.GetWindowFrame());
    return *window;
}

ViewWindow* Workspace::Find(ViewKey key) const {
    auto found = windows_.find(key);
    return found == windows_.end() ? nullptr : found->second;
}

std::vector<ViewWindow*> Workspace::ShownWindows() const {
    std::vector<ViewWindow*> shown;
    for (HostView* view : TheDesktop().Views()) {
        if (ViewWindow* window = Find(view->Key())) {
            shown.push_back(window);
        }
    }
    return shown;
}

void Workspace::Show(HostView& view) {
    ViewWindow& window = Ensure(view);
    window.ApplyFrame(view.GetWindowFrame());
    // Showing activates the frame; the core enters the window in its order only
    // after this, and tells which one is active then (OrderChanged).
    ordering_ = true;
    window.show();
    ordering_ = false;
}

void Workspace::Hide(HostView& view) {
    if (ViewWindow* window = Find(view.Key())) {
        window->hide();
    }
}

void Workspace::Destroy(ViewKey key) {
    auto found = windows_.find(key);
    if (found == windows_.end()) {
        return;
    }
    ViewWindow* window = found->second;
    windows_.erase(found);
    window->hide();
    // The window may be the one whose close box is being handled. It stays the
    // workspace's child until then, so that nothing of it outlives the workspace.
    window->deleteLater();
}

void Workspace::FrameChanged(HostView& view) {
    if (ViewWindow* window = Find(view.Key())) {
        if (!window->Applying()) {
            window->ApplyFrame(view.GetWindowFrame());
        }
    }
}

void Workspace::TitleChanged(HostView& view) {
    if (ViewWindow* window = Find(view.Key())) {
        window->ApplyTitle(view);
    }
}

void Workspace::OrderChanged() {
    if (ordering_) {
        return;
    }
    ordering_ = true;
    const std::vector<HostView*>& order = TheDesktop().Views();
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        if (ViewWindow* window = Find((*it)->Key())) {
            window->raise();
        }
    }
    ViewWindow* front = order.empty() ? nullptr : Find(order.front()->Key());
    if (front != nullptr && activeSubWindow() != front) {
        setActiveSubWindow(front);
    }
    if (front != nullptr && QApplication::focusWidget() == nullptr) {
        front->Content().setFocus(Qt::OtherFocusReason);
    }
    ordering_ = false;
}

void Workspace::Activated(QMdiSubWindow* window) {
    if (ordering_ || window == nullptr) {
        return;
    }
    auto* view = static_cast<ViewWindow*>(window);
    ordering_ = true;
    QtFrontEnd::SelectShown(view->Key());
    ordering_ = false;
    front_.AfterInput();
}

ViewWindow* Workspace::WindowAt(QPoint globalPoint) const {
    const QPoint point = viewport()->mapFromGlobal(globalPoint);
    for (ViewWindow* window : ShownWindows()) {
        if (window->isVisible() && window->geometry().contains(point)) {
            return window;
        }
    }
    return nullptr;
}

WindowPlacement Workspace::Placement() const {
    const QRect area = viewport()->rect();
    return WindowPlacement(MakeRect(area.left(), area.top(), area.left() + area.width(),
                                    area.top() + area.height()),
                           ViewWindow::FrameDecoration());
}

namespace {

// The shown windows front first, and their minimum sizes, for an arrangement.
void Arrange(const std::vector<ViewWindow*>& windows,
             const std::function<std::vector<Rect>(const std::vector<WindowPlacement::Size>&)>&
                 arrange) {
    std::vector<HostView*> views;
    std::vector<WindowPlacement::Size> minimums;
    for (ViewWindow* window : windows) {
        HostView* view = window->Content().View();
        if (view == nullptr || !window->isVisible()) {
            continue;
        }
        if (window->isMaximized() || window->isMinimized()) {
            window->showNormal();
        }
        views.push_back(view);
        minimums.push_back({view->MinimumWidth(), view->MinimumHeight()});
    }
    const std::vector<Rect> frames = arrange(minimums);
    for (size_t i = 0; i < views.size() && i < frames.size(); ++i) {
        views[i]->SetWindowFrame(frames[i]);
    }
}

}  // namespace

void Workspace::CascadeWindows() {
    const WindowPlacement placement = Placement();
    Arrange(ShownWindows(), [&](const auto& minimums) { return placement.Cascade(minimums); });
    front_.AfterInput();
}

void Workspace::TileWindows() {
    const WindowPlacement placement = Placement();
    Arrange(ShownWindows(), [&](const auto& minimums) { return placement.Tile(minimums); });
    front_.AfterInput();
}

}  // namespace vel::qt
