#pragma once

#include <QMdiSubWindow>

#include <velcore/Geometry.h>
#include <velcore/HostView.h>
#include <velcore/WindowPlacement.h>

#include "WindowFrame.h"

namespace vel::qt {

class QtFrontEnd;
class ViewWidget;

// The frame of one host window in the workspace: title bar, close box, borders.
class ViewWindow : public QMdiSubWindow, public WindowFrame {
public:
    ViewWindow(HostView& view, QtFrontEnd& front, QWidget* parent = nullptr);

    // What the frame adds around a window's content: title bar and borders.
    static WindowPlacement::Decoration FrameDecoration();

    QWidget& Widget() override { return *this; }
    bool OnDesktop() const override { return false; }
    // Keeps the title bar inside the workspace.
    void ApplyFrame(Rect frame) override;
    Rect ContentFrame() const override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    // A window with a frame colour (HostView::FrameColour) has its borders drawn in it.
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // The distance from the frame's top-left to the content's, and the size the
    // frame adds.
    QPoint ContentOffset() const;
    QSize Decoration() const;
};

}  // namespace vel::qt
