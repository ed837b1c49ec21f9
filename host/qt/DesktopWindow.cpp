/*
 * Runs a frameless top-level window whose content widget supplies the title band, so dragging,
 * closing and the outline are all handled here. Mouse events for the content pass through
 * eventFilter first: a press in the band is held back until it proves to be a drag, which moves
 * the window, or a click, which is sent on to the content. Frames travel both ways: ApplyFrame
 * turns a content rectangle into window geometry, while moves and resizes call ReportFrame, with
 * ContentFrame doing the reverse conversion. The view is looked up through content_->View() on
 * each use and may be null.
 */
#include "DesktopWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QSizeGrip>
#include <QWindow>

#include <velcore/HostApp.h>
#include <velcore/HostDocument.h>

#include "PictureBook.h"
#include "QtFrontEnd.h"
#include "QtPort.h"
#include "ViewWidget.h"

namespace vel::qt {
namespace {

// Pixels on each side between window and content. ApplyFrame adds it and ContentFrame takes it off
// again, so both must use the same value or a frame would creep with every round trip.
constexpr int kOutline = 1;
constexpr int kCloseBoxSize = 12;

// The close box drawn on the window's band: a cross that a click closes by.
class CloseBox : public QWidget {
public:
    CloseBox(QWidget* parent, std::function<void()> onClick)
        : QWidget(parent), onClick_(std::move(onClick)) {
        setFixedSize(kCloseBoxSize, kCloseBoxSize);
        setCursor(Qt::PointingHandCursor);
        setToolTip(QObject::tr("Close"));
    }

protected:
    void paintEvent(QPaintEvent* /*event*/) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(40, 40, 40), underMouse() ? 2.0 : 1.5));
        const QRectF box = QRectF(rect()).adjusted(3, 3, -3, -3);
        painter.drawLine(box.topLeft(), box.bottomRight());
        painter.drawLine(box.topRight(), box.bottomLeft());
    }
    // paintEvent picks the pen width from underMouse(), so entering and leaving must each trigger
    // a repaint.
    void enterEvent(QEnterEvent* /*event*/) override { update(); }
    void leaveEvent(QEvent* /*event*/) override { update(); }
    void mouseReleaseEvent(QMouseEvent* event) override {
        // A press that slides off the box before release closes nothing.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
            onClick_();
        }
    }

private:
    std::function<void()> onClick_;
};

}  // namespace

DesktopWindow::DesktopWindow(HostView& view, QtFrontEnd& front)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint), WindowFrame(view.Key(), front) {
    // The widget outlives a close, because its owner deletes it.
    setAttribute(Qt::WA_DeleteOnClose, false);
    // Closing a note never ends the suite; closing the main window does.
    setAttribute(Qt::WA_QuitOnClose, false);
    content_ = new ViewWidget(key_, front_, this);
    // The filter sees the content's events before the content does, which is what lets the band be
    // taken out of it.
    content_->installEventFilter(this);
    closeBox_ = new CloseBox(this, [this] { RequestClose(); });
    sizeGrip_ = new QSizeGrip(this);
    sizeGrip_->resize(kCloseBoxSize, kCloseBoxSize);
    const QImage icon = front_.Pictures().Bitmap(view.Document().App().AppIcon());
    if (!icon.isNull()) {
        setWindowIcon(QIcon(QPixmap::fromImage(icon)));
    }
    ApplyTitle(view);
}

WindowPlacement::Decoration DesktopWindow::FrameDecoration() {
    return WindowPlacement::Decoration{kOutline, kOutline, kOutline, kOutline};
}

bool DesktopWindow::PlacesWindows() {
    // A prefix test, since the platform name can carry a suffix, as in "wayland-egl".
    return !QGuiApplication::platformName().startsWith("wayland");
}

void DesktopWindow::ApplyFrame(Rect frame) {
    // Setting the geometry can deliver move and resize events at once, and these call ReportFrame;
    // the flag marks them as the program's own change.
    applying_ = true;
    if (HostView* view = content_->View()) {
        setMinimumSize(view->MinimumWidth() + 2 * kOutline, view->MinimumHeight() + 2 * kOutline);
    }
    // A content frame at left 50, top 40, 200 by 100, gives a window at 49, 39 of 202 by 102.
    const QRect outer(frame.left - kOutline, frame.top - kOutline, frame.Width() + 2 * kOutline,
                      frame.Height() + 2 * kOutline);
    if (PlacesWindows()) {
        setGeometry(outer);
    } else {
        resize(outer.size());
    }
    applying_ = false;
    // Called directly because no resize event comes when the size is unchanged, and a hidden
    // widget gets its own only when shown.
    LayOut();
}

Rect DesktopWindow::ContentFrame() const {
    const QRect outer = geometry();
    const QRect content = outer.adjusted(kOutline, kOutline, -kOutline, -kOutline);
    // Bottom and right are computed as start plus length, since QRect::bottom() and right() are
    // one pixel less. The fields run top, left, bottom, right.
    Rect frame{int16_t(content.top()), int16_t(content.left()),
               int16_t(content.top() + content.height()), int16_t(content.left() + content.width())};
    // Where the compositor places windows, the place a note keeps is its own.
    if (!PlacesWindows()) {
        if (const HostView* view = content_->View()) {
            const Rect kept = view->GetWindowFrame();
            // The position comes from the view's kept frame, the size from the window as it now
            // stands.
            frame = Rect{kept.top, kept.left, int16_t(kept.top + content.height()),
                         int16_t(kept.left + content.width())};
        }
    }
    return frame;
}

void DesktopWindow::LayOut() {
    content_->setGeometry(rect().adjusted(kOutline, kOutline, -kOutline, -kOutline));
    // With a 16-pixel band and a 12-pixel box the top is 1 + 2 = 3; in a window 200 wide the left
    // is 200 - 1 - 12 - 2 = 185.
    closeBox_->move(width() - kOutline - kCloseBoxSize - 2,
                    kOutline + (kGripHeight - kCloseBoxSize) / 2);
    sizeGrip_->move(width() - kOutline - sizeGrip_->width(),
                    height() - kOutline - sizeGrip_->height());
    // Box and grip are siblings of the content and overlap it, so they must be above it to be seen
    // and clicked.
    closeBox_->raise();
    sizeGrip_->raise();
}

void DesktopWindow::RequestClose() {
    // The core decides, as for the close box of any window.
    if (HostView* view = content_->View()) {
        view->RequestClose();
        front_.AfterInput();
    }
}

// ---- The band ----

bool DesktopWindow::eventFilter(QObject* watched, QEvent* event) {
    // Replayed events pass through this filter too; without the replaying_ test a replayed press
    // would be held back again and never reach the content.
    if (watched == content_ && !replaying_ && GripEvent(event)) {
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Returns true when the event is used up here and must not reach the content.
bool DesktopWindow::GripEvent(QEvent* event) {
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            // The position is relative to the content, so rows 0 to 15 are the band. Other buttons
            // go straight to the content.
            if (mouse->button() != Qt::LeftButton || mouse->position().y() >= kGripHeight) {
                return false;
            }
            gripPressed_ = true;
            moving_ = false;
            // Movement is measured in global coordinates, because local ones shift as the window
            // itself moves.
            pressGlobal_ = mouse->globalPosition().toPoint();
            pressLocal_ = mouse->position().toPoint();
            startPosition_ = pos();
            return true;
        }
        case QEvent::MouseMove: {
            if (!gripPressed_) {
                return false;
            }
            auto* mouse = static_cast<QMouseEvent*>(event);
            const QPoint moved = mouse->globalPosition().toPoint() - pressGlobal_;
            // Distance is across plus down: with a threshold of 10, a move of 4 and 3 is still a
            // click. Once moving_ is set the threshold no longer applies, so the window can be
            // dragged back to its start.
            if (!moving_ && moved.manhattanLength() < QApplication::startDragDistance()) {
                return true;
            }
            if (!moving_) {
                moving_ = true;
                // The window system moves it where it can (Wayland, X11); otherwise
                // it follows the pointer from here.
                if (QWindow* handle = windowHandle(); handle != nullptr && handle->startSystemMove()) {
                    // The window system now has the pointer and the release may never arrive here,
                    // so the grip ends at once. moving_ stays set until the next press clears it.
                    gripPressed_ = false;
                    return true;
                }
            }
            // Computed from the start position rather than added step by step, so no error builds
            // up: from 100, 100 a pointer offset of 30, 5 gives 130, 105.
            move(startPosition_ + moved);
            return true;
        }
        case QEvent::MouseButtonRelease: {
            if (!gripPressed_) {
                return false;
            }
            auto* mouse = static_cast<QMouseEvent*>(event);
            gripPressed_ = false;
            if (!moving_) {
                // The content saw nothing of the held press, so it needs both halves of the click
                // in order: the press where it happened, then the release where the pointer is
                // now.
                Replay(QEvent::MouseButtonPress, pressLocal_, pressGlobal_, mouse->modifiers());
                Replay(QEvent::MouseButtonRelease, mouse->position(), mouse->globalPosition(),
                       mouse->modifiers());
            }
            moving_ = false;
            return true;
        }
        default:
            return false;
    }
}

void DesktopWindow::Replay(QEvent::Type type, QPointF local, QPointF global,
                           Qt::KeyboardModifiers modifiers) {
    // Qt's buttons value is the state after the event: left held after a press, none after a
    // release.
    const Qt::MouseButtons buttons =
        type == QEvent::MouseButtonPress ? Qt::MouseButtons(Qt::LeftButton) : Qt::NoButton;
    QMouseEvent replayed(type, local, global, Qt::LeftButton, buttons, modifiers);
    // sendEvent returns only after delivery, so the flag covers exactly the replayed event.
    replaying_ = true;
    QCoreApplication::sendEvent(content_, &replayed);
    replaying_ = false;
}

// ---- Window events ----

void DesktopWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange) {
        if (isActiveWindow()) {
            front_.DesktopWindowActivated(key_);
        }
        // The outline's colour depends on activation, so it is repainted on gain and loss alike.
        update();
    }
}

void DesktopWindow::closeEvent(QCloseEvent* event) {
    // The window system's close (a key of its own, a task switcher): as the box.
    event->ignore();
    RequestClose();
}

void DesktopWindow::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    ReportFrame();
}

void DesktopWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The children are placed before the new frame is reported.
    LayOut();
    ReportFrame();
}

void DesktopWindow::paintEvent(QPaintEvent* /*event*/) {
    // The outline: black while the note is the active window, grey while it is not.
    QPainter painter(this);
    const HostView* view = content_->View();
    const bool active = isActiveWindow() && view != nullptr && view->IsActive();
    painter.setPen(QtPort::ToQColor(active ? kBlack : kGrey));
    painter.setBrush(view != nullptr && view->FrameColour() ? QtPort::ToQColor(*view->FrameColour())
                                                            : QColor(Qt::white));
    // A one-pixel pen draws the right and bottom edges just outside the rectangle given, hence one
    // less each way to keep them inside the widget.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

}  // namespace vel::qt
