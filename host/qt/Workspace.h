#pragma once

#include <QMdiArea>

#include <map>
#include <vector>

#include <velcore/HostView.h>
#include <velcore/WindowPlacement.h>

namespace vel::qt {

class QtFrontEnd;
class ViewWindow;

// The desk the host's windows live on: one ViewWindow per host window, kept in the
// order and activation the core's desktop says, and told back to the core when the
// user activates, moves or arranges them.
class Workspace : public QMdiArea {
public:
    Workspace(QtFrontEnd& front, QWidget* parent = nullptr);

    // The frame of the window, made (hidden) when it has none yet.
    ViewWindow& Ensure(HostView& view);
    ViewWindow* Find(ViewKey key) const;
    // Shown windows, front first.
    std::vector<ViewWindow*> ShownWindows() const;

    void Show(HostView& view);
    void Hide(HostView& view);
    void Destroy(ViewKey key);
    void FrameChanged(HostView& view);
    void TitleChanged(HostView& view);
    // The core's order and active window changed.
    void OrderChanged();

    // The shown window whose frame lies under a global point, the front one first.
    ViewWindow* WindowAt(QPoint globalPoint) const;

    // The visible workspace and the frames around its windows.
    WindowPlacement Placement() const;
    // The Window menu's arrangements; the core hears the new frames.
    void CascadeWindows();
    void TileWindows();

private:
    void Activated(QMdiSubWindow* window);

    QtFrontEnd& front_;
    std::map<ViewKey, ViewWindow*> windows_;
    bool ordering_ = false;
};

}  // namespace vel::qt
