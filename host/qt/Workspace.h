#pragma once

#include <QMdiArea>

#include <map>
#include <vector>

#include <velcore/HostView.h>
#include <velcore/WindowPlacement.h>

namespace vel::qt {

class QtFrontEnd;
class WindowFrame;

// The desk the host's windows live on: one native frame per host window, a
// sub-window of this workspace or, for a window the host puts on the desktop, a
// window of its own beside the main window. The frames are kept in the order and
// activation the core's desktop says, and the core hears when the user activates,
// moves or arranges them.
class Workspace : public QMdiArea {
public:
    Workspace(QtFrontEnd& front, QWidget* parent = nullptr);
    // The desktop windows have no parent: they go with the workspace.
    ~Workspace() override;

    // The frame of the window, made (hidden) when it has none yet.
    WindowFrame& Ensure(HostView& view);
    WindowFrame* Find(ViewKey key) const;
    // Shown windows, front first.
    std::vector<WindowFrame*> ShownWindows() const;

    void Show(HostView& view);
    void Hide(HostView& view);
    void Destroy(ViewKey key);
    void FrameChanged(HostView& view);
    void TitleChanged(HostView& view);
    // The core's order and active window changed.
    void OrderChanged();
    // The user activated a window of the desktop.
    void DesktopActivated(ViewKey key);

    // The shown window under a global point: the desktop's windows, over the main
    // window, first; then the workspace's, the front one first.
    WindowFrame* WindowAt(QPoint globalPoint) const;

    // Where the window may go: the visible workspace and the frames around its
    // windows; for a desktop window, the screen it is on (or the main window's)
    // and the main window it opens beside.
    WindowPlacement Placement(const HostView& view) const;
    // The Window menu's arrangements of the workspace's windows; the core hears the
    // new frames.
    void CascadeWindows();
    void TileWindows();

private:
    void Activated(QMdiSubWindow* window);
    WindowPlacement WorkspacePlacement() const;
    WindowPlacement DesktopPlacement(const HostView& view) const;
    std::vector<WindowFrame*> ShownInWorkspace() const;

    QtFrontEnd& front_;
    std::map<ViewKey, WindowFrame*> windows_;
    bool ordering_ = false;
};

}  // namespace vel::qt
