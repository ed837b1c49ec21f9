/*
 * Keeps a native frame for each host window, in a map by key, and holds the frames in step with
 * the core. Changes from the core arrive through Show, Hide, FrameChanged and OrderChanged; the
 * user's activations go back through Activated and DesktopActivated. Both directions share
 * ordering_, which stops one from setting off the other. Placement gives the area a window may
 * take, and the cascade and tile commands set new frames on the core's views.
 */
#include "Workspace.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>

#include <functional>

#include <velcore/HostDesktop.h>
#include <velcore/RectMath.h>

#include "DesktopWindow.h"
#include "QtFrontEnd.h"
#include "ViewWidget.h"
#include "ViewWindow.h"

namespace vel::qt {
namespace {

bool OnDesktop(const HostView& view) {
    return WindowPlacement::RoleOfStyle(view.Template().styleB) == WindowPlacement::Role::kDesktop;
}

Rect ToRect(const QRect& r) {
    // The far edges are exclusive: left 100 and width 50 give right 150, while QRect::right()
    // would give 149.
    return MakeRect(r.left(), r.top(), r.left() + r.width(), r.top() + r.height());
}

}  // namespace

Workspace::Workspace(QtFrontEnd& front, QWidget* parent) : QMdiArea(parent), front_(front) {
    // A quiet desk colour, so the white windows stand out.
    setBackground(QColor(0x8c, 0x97, 0xa4));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    connect(this, &QMdiArea::subWindowActivated, this,
            [this](QMdiSubWindow* window) { Activated(window); });
}

Workspace::~Workspace() {
    // Sub-windows are children of this area and are deleted by Qt, so only the parentless desktop
    // windows are deleted here.
    for (auto& [key, window] : windows_) {
        if (window->OnDesktop()) {
            delete window;
        }
    }
}

WindowFrame& Workspace::Ensure(HostView& view) {
    if (WindowFrame* existing = Find(view.Key())) {
        return *existing;
    }
    WindowFrame* window = nullptr;
    if (OnDesktop(view)) {
        window = new DesktopWindow(view, front_);
    } else {
        auto* sub = new ViewWindow(view, front_);
        addSubWindow(sub);
        window = sub;
    }
    // ReportFrame ignores a hidden window, so placing the new frame below does not write back to
    // the core through it.
    window->Widget().hide();
    windows_[view.Key()] = window;
    window->ApplyFrame(view.GetWindowFrame());
    return *window;
}

WindowFrame* Workspace::Find(ViewKey key) const {
    auto found = windows_.find(key);
    return found == windows_.end() ? nullptr : found->second;
}

std::vector<WindowFrame*> Workspace::ShownWindows() const {
    std::vector<WindowFrame*> shown;
    // Views() runs front first and that order is kept; a view that has no frame yet is skipped.
    for (HostView* view : TheDesktop().Views()) {
        if (WindowFrame* window = Find(view->Key())) {
            shown.push_back(window);
        }
    }
    return shown;
}

std::vector<WindowFrame*> Workspace::ShownInWorkspace() const {
    std::vector<WindowFrame*> shown;
    for (WindowFrame* window : ShownWindows()) {
        if (!window->OnDesktop()) {
            shown.push_back(window);
        }
    }
    return shown;
}

void Workspace::Show(HostView& view) {
    WindowFrame& window = Ensure(view);
    window.ApplyFrame(view.GetWindowFrame());
    // Showing activates the frame; the core enters the window in its order only
    // after this, and tells which one is active then (OrderChanged).
    ordering_ = true;
    window.Widget().show();
    ordering_ = false;
}

void Workspace::Hide(HostView& view) {
    if (WindowFrame* window = Find(view.Key())) {
        window->Widget().hide();
    }
}

void Workspace::Destroy(ViewKey key) {
    auto found = windows_.find(key);
    if (found == windows_.end()) {
        return;
    }
    WindowFrame* window = found->second;
    // The key leaves the map before the window is hidden, so whatever hiding sets off can no
    // longer find this frame.
    windows_.erase(found);
    window->Widget().hide();
    // The window may be the one whose close box is being handled. A sub-window stays
    // the workspace's child until then, so that nothing of it outlives the workspace.
    window->Widget().deleteLater();
}

void Workspace::FrameChanged(HostView& view) {
    if (WindowFrame* window = Find(view.Key())) {
        // While the frame is reporting the user's move or resize, the native window is already
        // where it should be.
        if (!window->Applying()) {
            window->ApplyFrame(view.GetWindowFrame());
        }
    }
}

void Workspace::TitleChanged(HostView& view) {
    if (WindowFrame* window = Find(view.Key())) {
        window->ApplyTitle(view);
    }
}

void Workspace::OrderChanged() {
    if (ordering_) {
        return;
    }
    // Raising and activating below make Qt emit subWindowActivated; with the flag set, Activated
    // ignores it instead of selecting windows in the core again.
    ordering_ = true;
    const std::vector<HostView*>& order = TheDesktop().Views();
    // Each raise() puts a window on top, so the walk goes from back to front: for the order A, B,
    // C it raises C, B, A and leaves A uppermost.
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        if (WindowFrame* window = Find((*it)->Key())) {
            window->Widget().raise();
        }
    }
    WindowFrame* front = order.empty() ? nullptr : Find(order.front()->Key());
    if (front != nullptr && !front->OnDesktop() && activeSubWindow() != &front->Widget()) {
        setActiveSubWindow(static_cast<ViewWindow*>(front));
    }
    // A desktop window is activated only once it is visible and only if it is not active already.
    if (front != nullptr && front->OnDesktop() && front->Widget().isVisible() &&
        !front->Widget().isActiveWindow()) {
        front->Widget().activateWindow();
    }
    // Focus moves only when no widget of the application has it, so an editor in use keeps its
    // focus.
    if (front != nullptr && QApplication::focusWidget() == nullptr) {
        front->Content().setFocus(Qt::OtherFocusReason);
    }
    ordering_ = false;
}

void Workspace::Activated(QMdiSubWindow* window) {
    if (ordering_ || window == nullptr) {
        return;
    }
    // The cast holds because Ensure adds only ViewWindows to the area.
    auto* view = static_cast<ViewWindow*>(window);
    // An OrderChanged that the selection brings about returns at once, leaving the activation Qt
    // has just made.
    ordering_ = true;
    QtFrontEnd::SelectShown(view->Key());
    ordering_ = false;
    front_.AfterInput();
}

void Workspace::DesktopActivated(ViewKey key) {
    if (ordering_) {
        return;
    }
    ordering_ = true;
    QtFrontEnd::SelectShown(key);
    ordering_ = false;
    front_.AfterInput();
}

WindowFrame* Workspace::WindowAt(QPoint globalPoint) const {
    const std::vector<WindowFrame*> shown = ShownWindows();
    for (WindowFrame* window : shown) {
        if (window->OnDesktop() && window->HoldsGlobal(globalPoint)) {
            return window;
        }
    }
    // Sub-window geometry is relative to the viewport, so the point is mapped there. A point
    // outside the viewport hits nothing, even if a sub-window extends that far.
    const QPoint point = viewport()->mapFromGlobal(globalPoint);
    if (!viewport()->rect().contains(point)) {
        return nullptr;
    }
    for (WindowFrame* window : shown) {
        if (!window->OnDesktop() && window->Widget().isVisible() &&
            window->Widget().geometry().contains(point)) {
            return window;
        }
    }
    return nullptr;
}

WindowPlacement Workspace::Placement(const HostView& view) const {
    return OnDesktop(view) ? DesktopPlacement(view) : WorkspacePlacement();
}

WindowPlacement Workspace::WorkspacePlacement() const {
    return WindowPlacement(ToRect(viewport()->rect()), ViewWindow::FrameDecoration());
}

WindowPlacement Workspace::DesktopPlacement(const HostView& view) const {
    const QWidget* main = window();
    // A kept frame stays on the screen it is on; a new window, and one whose screen
    // is gone, goes on the main window's.
    QScreen* screen = nullptr;
    if (view.IsPlaced()) {
        const Rect frame = view.GetWindowFrame();
        // The centre of the frame decides the screen: left 100, right 500, top 50, bottom 350 give
        // the point (300, 200). If no screen holds it the result is null and the main window's
        // screen is taken.
        screen = QGuiApplication::screenAt(
            QPoint((frame.left + frame.right) / 2, (frame.top + frame.bottom) / 2));
    }
    if (screen == nullptr && main != nullptr) {
        screen = main->screen();
    }
    if (screen == nullptr) {
        screen = QGuiApplication::primaryScreen();
    }
    // Without a screen, or where desktop windows are not placed by the program, the placement has
    // an empty area.
    if (screen == nullptr || !DesktopWindow::PlacesWindows()) {
        return WindowPlacement(Rect{}, {});
    }
    std::optional<Rect> anchor;
    // A hidden or minimized main window gives no anchor to open beside.
    if (main != nullptr && main->isVisible() && !main->isMinimized()) {
        anchor = ToRect(main->frameGeometry());
    }
    return WindowPlacement(ToRect(screen->availableGeometry()), DesktopWindow::FrameDecoration(),
                           anchor);
}

namespace {

// The shown windows front first, and their minimum sizes, for an arrangement.
void Arrange(const std::vector<WindowFrame*>& windows,
             const std::function<std::vector<Rect>(const std::vector<WindowPlacement::Size>&)>&
                 arrange) {
    std::vector<HostView*> views;
    std::vector<WindowPlacement::Size> minimums;
    for (WindowFrame* window : windows) {
        HostView* view = window->Content().View();
        // The cast needs workspace windows only; both callers pass ShownInWorkspace().
        auto* sub = static_cast<ViewWindow*>(window);
        if (view == nullptr || !sub->isVisible()) {
            continue;
        }
        // A maximized or minimized window returns to its normal state first, so that it can take
        // the frame it is given.
        if (sub->isMaximized() || sub->isMinimized()) {
            sub->showNormal();
        }
        // views and minimums grow together, so the frame at index i belongs to views[i]; skipped
        // windows take no place in the arrangement.
        views.push_back(view);
        minimums.push_back({view->MinimumWidth(), view->MinimumHeight()});
    }
    const std::vector<Rect> frames = arrange(minimums);
    for (size_t i = 0; i < views.size() && i < frames.size(); ++i) {
        // The frame is set on the core's view, not on the native window.
        views[i]->SetWindowFrame(frames[i]);
    }
}

}  // namespace

void Workspace::CascadeWindows() {
    const WindowPlacement placement = WorkspacePlacement();
    Arrange(ShownInWorkspace(), [&](const auto& minimums) { return placement.Cascade(minimums); });
    front_.AfterInput();
}

void Workspace::TileWindows() {
    const WindowPlacement placement = WorkspacePlacement();
    Arrange(ShownInWorkspace(), [&](const auto& minimums) { return placement.Tile(minimums); });
    front_.AfterInput();
}

}  // namespace vel::qt
