#include "ViewWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMenu>
#include <QMdiArea>
#include <QPaintEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionTitleBar>

#include <velcore/HostApp.h>
#include <velcore/HostDesktop.h>
#include <velcore/HostDocument.h>

#include "PictureBook.h"
#include "QtFrontEnd.h"
#include "QtPort.h"
#include "ViewWidget.h"

namespace vel::qt {
namespace {

// Small tool windows have a close box only; the main views can also be minimized and
// maximized.
bool IsTool(const HostView& view) {
    return WindowPlacement::RoleOfStyle(view.Template().styleB) != WindowPlacement::Role::kView;
}

}  // namespace

ViewWindow::ViewWindow(HostView& view, QtFrontEnd& front, QWidget* parent)
    : QMdiSubWindow(parent), WindowFrame(view.Key(), front) {
    setAttribute(Qt::WA_DeleteOnClose, false);
    Qt::WindowFlags flags =
        Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (!IsTool(view)) {
        flags |= Qt::WindowMinMaxButtonsHint;
    }
    setWindowFlags(flags);
    // The frame's own menu would claim Ctrl+W as well; File > Close has it.
    if (QMenu* menu = systemMenu()) {
        for (QAction* action : menu->actions()) {
            action->setShortcut(QKeySequence());
        }
    }
    content_ = new ViewWidget(key_, front_, this);
    setWidget(content_);
    const QImage icon = front_.Pictures().Bitmap(view.Document().App().AppIcon());
    if (!icon.isNull()) {
        setWindowIcon(QIcon(QPixmap::fromImage(icon)));
    }
    ApplyTitle(view);
}

WindowPlacement::Decoration ViewWindow::FrameDecoration() {
    QStyle* style = QApplication::style();
    QStyleOptionTitleBar option;
    const int title = style->pixelMetric(QStyle::PM_TitleBarHeight, &option);
    const int border = style->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth);
    return WindowPlacement::Decoration{int16_t(border), int16_t(title), int16_t(border),
                                       int16_t(border)};
}

QPoint ViewWindow::ContentOffset() const {
    QStyleOptionTitleBar option;
    option.initFrom(this);
    const int title = style()->pixelMetric(QStyle::PM_TitleBarHeight, &option, this);
    const int border = style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, this);
    return QPoint(border, title);
}

QSize ViewWindow::Decoration() const {
    const int border = style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, this);
    const QPoint offset = ContentOffset();
    return QSize(2 * border, offset.y() + border);
}

void ViewWindow::ApplyFrame(Rect frame) {
    const QPoint offset = ContentOffset();
    const QSize decoration = Decoration();
    const QSize size(frame.Width() + decoration.width(), frame.Height() + decoration.height());
    // A title bar above the workspace could not be grabbed again.
    const QPoint topLeft(std::max(0, frame.left - offset.x()), std::max(0, frame.top - offset.y()));
    applying_ = true;
    if (HostView* view = content_->View()) {
        setMinimumSize(view->MinimumWidth() + decoration.width(),
                       view->MinimumHeight() + decoration.height());
    }
    setGeometry(QRect(topLeft, size));
    applying_ = false;
    // When the frame had to move, the core hears where it is now.
    if (ContentFrame() != frame) {
        ReportFrame();
    }
}

Rect ViewWindow::ContentFrame() const {
    // A maximized window has no title bar of its own: its content is where the
    // frame laid it out. Otherwise the content lies inside the title bar and borders.
    QRect content;
    if (isMaximized() && isVisible()) {
        content = QRect(pos() + content_->mapTo(this, QPoint(0, 0)), content_->size());
    } else {
        const QPoint offset = ContentOffset();
        const QSize decoration = Decoration();
        const QRect g = geometry();
        content = QRect(g.topLeft() + offset, g.size() - decoration);
    }
    return Rect{int16_t(content.top()), int16_t(content.left()),
                int16_t(content.top() + content.height()),
                int16_t(content.left() + content.width())};
}

void ViewWindow::closeEvent(QCloseEvent* event) {
    // The core decides: the window may refuse, and a closed window is destroyed by
    // its document, which tells the workspace.
    event->ignore();
    if (HostView* view = content_->View()) {
        view->RequestClose();
        front_.AfterInput();
    }
}

void ViewWindow::paintEvent(QPaintEvent* event) {
    QMdiSubWindow::paintEvent(event);
    const HostView* view = content_->View();
    if (view == nullptr || !view->FrameColour() || isMaximized()) {
        return;
    }
    // The borders in the window's own colour, outlined black while it is active and
    // grey while it is not; the title bar stays the style's.
    const int border = style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, this);
    const int title = ContentOffset().y();
    const QRect all = rect();
    QPainter painter(this);
    const QColor fill = QtPort::ToQColor(*view->FrameColour());
    painter.fillRect(QRect(0, title, border, all.height() - title), fill);
    painter.fillRect(QRect(all.width() - border, title, border, all.height() - title), fill);
    painter.fillRect(QRect(0, all.height() - border, all.width(), border), fill);
    painter.fillRect(QRect(0, 0, all.width(), std::min(border, title)), fill);
    painter.setPen(QtPort::ToQColor(
        isActiveWindow() && mdiArea() != nullptr && mdiArea()->activeSubWindow() == this ? kBlack
                                                                                         : kGrey));
    painter.drawRect(all.adjusted(0, 0, -1, -1));
    if (border > 1) {
        painter.drawRect(QRect(border - 1, title - 1, all.width() - 2 * border + 1,
                               all.height() - title - border + 1));
    }
}

void ViewWindow::moveEvent(QMoveEvent* event) {
    QMdiSubWindow::moveEvent(event);
    ReportFrame();
}

void ViewWindow::resizeEvent(QResizeEvent* event) {
    QMdiSubWindow::resizeEvent(event);
    ReportFrame();
}

void ViewWindow::showEvent(QShowEvent* event) {
    QMdiSubWindow::showEvent(event);
    // A window maximized while hidden was sized before it could say so.
    if (isMaximized()) {
        ReportFrame();
    }
}

}  // namespace vel::qt
