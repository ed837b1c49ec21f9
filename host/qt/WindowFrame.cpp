/*
 * Carries the title from the core to the native window and the window's geometry back to the core.
 */
#include "WindowFrame.h"

#include "QtFrontEnd.h"
#include "ViewWidget.h"

namespace vel::qt {

void WindowFrame::ApplyTitle(HostView& view) {
    const std::string& title = view.Title();
    Widget().setWindowTitle(
        QString::fromStdString(title.empty() ? view.WindowName(false) : title));
}

void WindowFrame::ReportFrame() {
    HostView* view = content_->View();
    if (applying_ || view == nullptr || !Widget().isVisible() || Widget().isMinimized()) {
        return;
    }
    const Rect frame = ContentFrame();
    if (frame != view->GetWindowFrame()) {
        // Workspace::FrameChanged leaves a frame alone while this is set, so the core's answer to
        // the report does not move the window again.
        applying_ = true;
        view->SetWindowFrame(frame);
        applying_ = false;
        front_.AfterInput();
    }
}

bool WindowFrame::HoldsGlobal(QPoint globalPoint) const {
    const QWidget& widget = Widget();
    if (!widget.isVisible()) {
        return false;
    }
    return widget.rect().contains(widget.mapFromGlobal(globalPoint));
}

}  // namespace vel::qt
