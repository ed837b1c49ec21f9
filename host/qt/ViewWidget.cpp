/*
 * Paints one window's content and turns Qt mouse and key events into host events for the core. The
 * core's view is looked up by key at each use. Input converted here goes through Deliver, which
 * selects the window on a press, passes the event to the desktop and then calls AfterInput. While
 * the front end is dragging, moves and the left release go to it instead, in global coordinates.
 */
#include "ViewWidget.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <velcore/HostDesktop.h>
#include <velcore/HostLook.h>

#include "KeyMapping.h"
#include "QtFrontEnd.h"
#include "QtPort.h"

namespace vel::qt {

ViewWidget::ViewWidget(ViewKey key, QtFrontEnd& front, QWidget* parent)
    : QWidget(parent), key_(key), front_(front) {
    // Qt no longer clears the background, so paintEvent must cover the whole exposed region
    // itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, Qt sends moves only while a button is held.
    setMouseTracking(true);
}

HostView* ViewWidget::View() const {
    return TheDesktop().FindView(key_);
}

QSize ViewWidget::sizeHint() const {
    if (HostView* view = View()) {
        const Rect frame = view->GetWindowFrame();
        return QSize(frame.Width(), frame.Height());
    }
    return QWidget::sizeHint();
}

Point ViewWidget::ToPoint(QPointF position) {
    const QPoint p = position.toPoint();
    return Point{int16_t(p.x()), int16_t(p.y())};
}

bool ViewWidget::Deliver(const HostEvent& event) {
    HostView* view = View();
    if (view == nullptr) {
        return false;
    }
    // Selection comes before delivery, so the press reaches a window that has already been brought
    // forward.
    if (event.kind == HostEvent::Kind::kPress) {
        QtFrontEnd::SelectShown(key_);
    }
    const bool used = TheDesktop().Deliver(key_, event);
    front_.AfterInput();
    return used;
}

void ViewWidget::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    if (View() == nullptr) {
        painter.fillRect(event->rect(), palette().window());
        return;
    }
    // Beyond the window's own area (a frame the core has not caught up with yet)
    // the window's colour shows, not what was there before.
    const Rect client = View()->ClientRect();
    // With a client 300 wide in a widget 320 wide, this leaves the 20-pixel strip on the right.
    const QRegion outside = event->region().subtracted(QtPort::ToQRect(client));
    for (const QRect& rect : outside) {
        painter.fillRect(rect, QtPort::ToQColor(TheLook().windowColour));
    }
    QtPort port(painter, front_.Pictures(), front_.ColourLevel());
    for (const QRect& rect : event->region()) {
        // Rect takes top, left, bottom, right with exclusive far edges: top 10 and height 20 give
        // bottom 30, where QRect::bottom() would say 29.
        const Rect area{int16_t(rect.top()), int16_t(rect.left()),
                        int16_t(rect.top() + rect.height()), int16_t(rect.left() + rect.width())};
        TheDesktop().Paint(key_, port, area);
    }
}

void ViewWidget::Pressed(QMouseEvent* event, int16_t clicks) {
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    if (front_.Dragging()) {
        return;
    }
    Deliver(HostEvent::Press(ToPoint(event->position()), KeyMapping::Modifiers(event->modifiers()),
                             clicks));
}

void ViewWidget::mousePressEvent(QMouseEvent* event) {
    Pressed(event, 1);
}

void ViewWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    // Qt sends the second press of a double click here instead of to mousePressEvent, hence the
    // count of 2.
    Pressed(event, 2);
}

void ViewWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    if (front_.Dragging()) {
        front_.DragReleased(event->globalPosition().toPoint(), event->modifiers());
        return;
    }
    Deliver(
        HostEvent::Release(ToPoint(event->position()), KeyMapping::Modifiers(event->modifiers())));
}

void ViewWidget::mouseMoveEvent(QMouseEvent* event) {
    if (front_.Dragging()) {
        front_.DragMoved(event->globalPosition().toPoint(), event->modifiers());
        return;
    }
    Deliver(HostEvent::Move(ToPoint(event->position()), KeyMapping::Modifiers(event->modifiers())));
}

void ViewWidget::keyPressEvent(QKeyEvent* event) {
    if (front_.Dragging() && event->key() == Qt::Key_Escape) {
        front_.DragCancelled();
        return;
    }
    const std::optional<HostEvent> key = KeyMapping::ToHost(*event);
    // A key with no mapping, or one nothing used, goes to the base class, which lets Qt offer it
    // to the parent.
    if (!key || !Deliver(*key)) {
        QWidget::keyPressEvent(event);
    }
}

bool ViewWidget::focusNextPrevChild(bool /*next*/) {
    // Tab belongs to the window's panes, not to Qt's focus chain.
    return false;
}

}  // namespace vel::qt
