/*
 * Draws a flat picture button from three pixmaps, one for each of its up, down and disabled
 * states. QAbstractButton handles the pressing; the code here chooses the picture when painting
 * and tracks the pointer to lighten the button under it.
 */
#include "LaunchButtonWidget.h"

#include <QPainter>

namespace vel::qt {
namespace {

constexpr int kPictureSize = 25;
constexpr int kMargin = 2;

}  // namespace

LaunchButtonWidget::LaunchButtonWidget(const ResourceModule* module, uint16_t up, QPixmap upPicture,
                                       QPixmap downPicture, QPixmap disabledPicture,
                                       QWidget* parent)
    : QAbstractButton(parent),
      module_(module),
      up_(up),
      upPicture_(std::move(upPicture)),
      downPicture_(std::move(downPicture)),
      disabledPicture_(std::move(disabledPicture)) {
    // A click leaves the keyboard focus where it was.
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
}

QSize LaunchButtonWidget::sizeHint() const {
    // 25 + 2 * 2 gives a square of 29 pixels.
    return QSize(kPictureSize + 2 * kMargin, kPictureSize + 2 * kMargin);
}

void LaunchButtonWidget::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    // Disabled comes before down, so a disabled button never looks pressed.
    const QPixmap& picture =
        !isEnabled() ? disabledPicture_ : (isDown() ? downPicture_ : upPicture_);
    // Centred whatever the size: at 29 pixels wide the picture starts at 2, at 40 at 7.
    const QPoint at((width() - kPictureSize) / 2, (height() - kPictureSize) / 2);
    if (picture.isNull()) {
        painter.setPen(palette().color(QPalette::Mid));
        // One pixel smaller than the picture, because the pen's line adds a pixel at the right and
        // bottom.
        painter.drawRoundedRect(QRect(at, QSize(kPictureSize - 1, kPictureSize - 1)), 3, 3);
        return;
    }
    painter.drawPixmap(at, picture);
    if (hovered_ && isEnabled() && !isDown()) {
        // A faint light over the button under the pointer.
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(255, 255, 255, 60));
        painter.drawRoundedRect(QRectF(at, QSizeF(kPictureSize, kPictureSize)), 3.5, 3.5);
    }
}

void LaunchButtonWidget::enterEvent(QEnterEvent* event) {
    hovered_ = true;
    // Hovering changes the look, so a repaint has to be asked for.
    update();
    QAbstractButton::enterEvent(event);
}

void LaunchButtonWidget::leaveEvent(QEvent* event) {
    hovered_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}

}  // namespace vel::qt
