#pragma once

#include <QWidget>

#include <velcore/HostEvent.h>
#include <velcore/HostView.h>

namespace vel::qt {

class QtFrontEnd;

// The content of one host window: paints it through a QtPort and hands the user's
// mouse and keyboard input to the core as host events. It knows its window by key
// only, so input for a window the core has destroyed is dropped.
class ViewWidget : public QWidget {
public:
    ViewWidget(ViewKey key, QtFrontEnd& front, QWidget* parent = nullptr);

    ViewKey Key() const { return key_; }
    // The window, or null once it has gone.
    HostView* View() const;

    // An event for the window, after the click-to-activate a press on an inactive
    // window makes; false when the window has gone or nothing used it.
    bool Deliver(const HostEvent& event);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    static Point ToPoint(QPointF position);
    void Pressed(QMouseEvent* event, int16_t clicks);

    ViewKey key_;
    QtFrontEnd& front_;
};

}  // namespace vel::qt
