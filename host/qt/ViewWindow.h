#pragma once

#include <QMdiSubWindow>

#include <velcore/Geometry.h>
#include <velcore/HostView.h>
#include <velcore/WindowPlacement.h>

namespace vel::qt {

class QtFrontEnd;
class ViewWidget;

// The frame of one host window in the workspace: title bar, close box, borders.
// The host's frame is the content's rectangle in workspace coordinates; moving or
// sizing the frame tells the core, and the core's frame changes move the frame.
class ViewWindow : public QMdiSubWindow {
public:
    ViewWindow(HostView& view, QtFrontEnd& front, QWidget* parent = nullptr);

    // What the frame adds around a window's content: title bar and borders.
    static WindowPlacement::Decoration FrameDecoration();

    ViewKey Key() const { return key_; }
    ViewWidget& Content() const { return *content_; }

    // Places the content at frame (the core's frame), keeping the title bar inside
    // the workspace.
    void ApplyFrame(Rect frame);
    Rect ContentFrame() const;
    void ApplyTitle(HostView& view);
    // Set while the core is being told of a change it made itself.
    bool Applying() const { return applying_; }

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
    void ReportFrame();

    ViewKey key_;
    QtFrontEnd& front_;
    ViewWidget* content_;
    bool applying_ = false;
};

}  // namespace vel::qt
