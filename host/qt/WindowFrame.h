#pragma once

#include <QWidget>

#include <velcore/Geometry.h>
#include <velcore/HostView.h>

namespace vel::qt {

class QtFrontEnd;
class ViewWidget;

// The native frame of one host window, wherever the host says the window lives: a
// sub-window of the main window's workspace (ViewWindow), or a window of its own on
// the user's desktop (DesktopWindow). The host's frame is the content's rectangle,
// in workspace coordinates for the first and in screen coordinates for the other;
// moving or sizing the frame tells the core, and the core's changes move the frame.
class WindowFrame {
public:
    virtual ~WindowFrame() = default;

    // The native window: what is shown, hidden, raised, grabbed.
    virtual QWidget& Widget() = 0;
    const QWidget& Widget() const { return const_cast<WindowFrame*>(this)->Widget(); }
    virtual bool OnDesktop() const = 0;

    ViewKey Key() const { return key_; }
    ViewWidget& Content() const { return *content_; }

    // Places the content at frame (the core's frame), keeping it where it can be
    // grabbed again.
    virtual void ApplyFrame(Rect frame) = 0;
    virtual Rect ContentFrame() const = 0;
    // The title the window shows: the host's title, or its name when it has none.
    void ApplyTitle(HostView& view);
    // Set while the core is being told of a change it made itself.
    bool Applying() const { return applying_; }
    // Whether a point of the screen lies on the window as shown.
    bool HoldsGlobal(QPoint globalPoint) const;

protected:
    WindowFrame(ViewKey key, QtFrontEnd& front) : key_(key), front_(front) {}

    // Tells the core where the content is now, when the window was moved or sized
    // by the user (not while the core's own change is applied).
    void ReportFrame();

    ViewKey key_;
    QtFrontEnd& front_;
    ViewWidget* content_ = nullptr;
    bool applying_ = false;
};

}  // namespace vel::qt
