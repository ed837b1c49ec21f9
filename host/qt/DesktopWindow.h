#pragma once

#include <QEvent>
#include <QPoint>
#include <QWidget>

#include <velcore/HostView.h>
#include <velcore/WindowPlacement.h>

#include "WindowFrame.h"

class QSizeGrip;

namespace vel::qt {

class QtFrontEnd;

// A host window of its own on the user's desktop, beside the suite's main window
// (a note): small and frameless, its content's top band is its title bar. Dragging
// the band moves the window, a click on it goes to the content as any click does,
// and the close box and a size grip lie over the content's corners. It has no
// parent, so that it stays when the main window is minimised; the workspace owns it.
class DesktopWindow : public QWidget, public WindowFrame {
public:
    // The band at the top of the content that moves the window.
    static constexpr int kGripHeight = 16;

    DesktopWindow(HostView& view, QtFrontEnd& front);

    // The outline drawn around the content.
    static WindowPlacement::Decoration FrameDecoration();
    // Whether the window system lets a program place its windows (Wayland does not:
    // the compositor puts them where it will).
    static bool PlacesWindows();

    QWidget& Widget() override { return *this; }
    bool OnDesktop() const override { return true; }
    void ApplyFrame(Rect frame) override;
    Rect ContentFrame() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // A press in the band waits: a drag moves the window, a release without one is
    // handed to the content as the click it was.
    bool GripEvent(QEvent* event);
    void Replay(QEvent::Type type, QPointF local, QPointF global, Qt::KeyboardModifiers modifiers);
    void LayOut();
    void RequestClose();

    QWidget* closeBox_;
    QSizeGrip* sizeGrip_;
    bool gripPressed_ = false;
    bool moving_ = false;
    bool replaying_ = false;
    QPoint pressGlobal_;
    QPoint pressLocal_;
    QPoint startPosition_;
};

}  // namespace vel::qt
