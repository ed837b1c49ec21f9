/*
 * Shows a host layout dialog in a fixed-size Qt dialog and keeps the two in step. The controls are
 * native widgets on a page that fills the window; what the user does to them goes to the dialog
 * model and ends in Changed, which syncs the page, repaints, and closes the window once the model
 * has ended. Mouse events that reach the window itself become host events for the model.
 */
#include "LayoutDialogWindow.h"

#include <QMouseEvent>
#include <QPainter>

#include "KeyMapping.h"
#include "LayoutPageWidget.h"
#include "PictureBook.h"
#include "QtPort.h"

namespace vel::qt {

LayoutDialogWindow::LayoutDialogWindow(HostLayoutDialog& dialog, PictureBook& pictures,
                                       QWidget* parent)
    : QDialog(parent), dialog_(dialog), pictures_(pictures) {
    const WindowTemplate& t = dialog_.Template();
    setWindowTitle(QString::fromStdString(dialog_.Title().empty() ? t.name : dialog_.Title()));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(t.frame.Width(), t.frame.Height());
    page_ = new LayoutPageWidget(dialog_.Page(), dialog_.Module(), pictures_, this);
    page_->setGeometry(rect());
    // Presses outside the controls pass through the page to the items the plug-in
    // draws.
    LayoutPageWidget::Actions actions;
    actions.press = [this](int number, int button) {
        dialog_.Press(number, button);
        Changed();
    };
    actions.choose = [this](int number, int position) {
        dialog_.Choose(number, position);
        Changed();
    };
    actions.type = [this](int number, const std::string& text) {
        dialog_.Type(number, text);
        Changed();
    };
    actions.hold = [this](int number) {
        dialog_.Hold(number);
        Changed();
    };
    actions.release = [this] {
        dialog_.Release();
        Changed();
    };
    actions.popupItems = [this](int number) { return dialog_.PopupItems(number); };
    actions.enabled = [this](int number) { return dialog_.IsControlEnabled(number); };
    actions.popupItemEnabled = [this](int number, int position) {
        return dialog_.IsPopupItemEnabled(number, position);
    };
    actions.buttonEnabled = [this](int number, int button) {
        return dialog_.IsRadioButtonEnabled(number, button);
    };
    // Must come before Build, which fills the popups through popupItems and wires picture buttons
    // according to whether hold is set.
    page_->SetActions(std::move(actions));
    page_->Build();
    // Number 0 means the whole window; another number repaints just that item's rectangle.
    dialog_.onInvalidate = [this](int number) {
        if (number == 0) {
            update();
            return;
        }
        const Rect r = dialog_.ItemRect(number);
        update(QRect(r.left, r.top, r.Width(), r.Height()));
    };
}

LayoutDialogWindow::~LayoutDialogWindow() {
    // The callback captures this window, while the model is only referenced, so it must not stay
    // behind in the model.
    dialog_.onInvalidate = nullptr;
}

void LayoutDialogWindow::Changed() {
    page_->Sync();
    update();
    if (dialog_.IsEnded()) {
        done(dialog_.Result());
    }
}

void LayoutDialogWindow::reject() {
    // Escape and the close button arrive here. A model still running is ended with 0 first; one
    // that has already ended keeps its own result.
    if (!dialog_.IsEnded()) {
        dialog_.EndDialog(0);
    }
    done(dialog_.Result());
}

void LayoutDialogWindow::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    QtPort port(painter, pictures_);
    dialog_.Paint(port);
}

void LayoutDialogWindow::ItemMouse(QMouseEvent* event, HostEvent::Kind kind) {
    HostEvent host;
    host.kind = kind;
    const QPoint p = event->position().toPoint();
    host.where = Point{int16_t(p.x()), int16_t(p.y())};
    host.modifiers = KeyMapping::Modifiers(event->modifiers());
    // Qt's default double-click handler passes its event on to mousePressEvent, so the event type
    // is what tells a second press from a first.
    host.clicks = event->type() == QEvent::MouseButtonDblClick ? 2 : 1;
    dialog_.PressAt(host);
    Changed();
}

void LayoutDialogWindow::mousePressEvent(QMouseEvent* event) {
    ItemMouse(event, HostEvent::Kind::kPress);
}

void LayoutDialogWindow::mouseMoveEvent(QMouseEvent* event) {
    // Movement is passed on only as a drag, with the left button held.
    if (event->buttons() & Qt::LeftButton) {
        ItemMouse(event, HostEvent::Kind::kPointerMove);
    }
}

void LayoutDialogWindow::mouseReleaseEvent(QMouseEvent* event) {
    ItemMouse(event, HostEvent::Kind::kRelease);
}

}  // namespace vel::qt
