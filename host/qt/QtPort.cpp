/*
 * Turns the host port's drawing calls into QPainter calls. Every drawing method calls Prepare
 * before it touches the painter, so the port's clip is applied afresh each time and pen, colour
 * and font are read as they stand at that moment. The painter is shared with whoever made the port
 * and must outlive it. A dpi_ of 0 measures and draws with the screen's fonts; a positive one
 * sizes and measures them for the painter's device.
 */
#include "QtPort.h"

#include <QFontMetrics>
#include <QPolygon>

#include <velcore/HostLook.h>

#include "FontBook.h"
#include "PictureBook.h"

namespace vel::qt {

QtPort::QtPort(QPainter& painter, PictureBook& pictures, int16_t colourLevel)
    : painter_(painter), pictures_(pictures), colourLevel_(colourLevel) {
    painter_.setRenderHint(QPainter::Antialiasing, false);
    painter_.setRenderHint(QPainter::TextAntialiasing, true);
}

QColor QtPort::ToQColor(Colour colour) {
    return QColor::fromRgba64(colour.red, colour.green, colour.blue);
}

// Built from width and height because QRect's own right() and bottom() lie one pixel inside the
// edge.
QRect QtPort::ToQRect(Rect rect) {
    return QRect(rect.left, rect.top, rect.Width(), rect.Height());
}

// An empty clip returns false and leaves the painter's clip as it was, so callers must stop there.
// Otherwise the new clip replaces the old one instead of narrowing it.
bool QtPort::Prepare() {
    const Rect clip = Clip();
    if (clip.Width() <= 0 || clip.Height() <= 0) {
        return false;
    }
    painter_.setClipRect(ToQRect(clip));
    return true;
}

QFont QtPort::FontOf(const HostFont& font) const {
    return dpi_ > 0 ? FontBook::Font(font, dpi_) : FontBook::Font(font);
}

HostFont::Metrics QtPort::MeasureFont(const HostFont& font) const {
    if (dpi_ <= 0) {
        return HostPort::MeasureFont(font);
    }
    const QFontMetrics metrics(FontOf(font), painter_.device());
    return HostFont::Metrics{int16_t(metrics.ascent()), int16_t(metrics.descent()),
                             int16_t(std::max(0, metrics.leading()))};
}

int16_t QtPort::MeasureText(const HostFont& font, std::string_view text) const {
    if (dpi_ <= 0) {
        return HostPort::MeasureText(font, text);
    }
    const QFontMetrics metrics(FontOf(font), painter_.device());
    // Capped because int16_t would wrap: an advance of 40000 would come out as -25536.
    return int16_t(std::min(32767, metrics.horizontalAdvance(
                                       QString::fromUtf8(text.data(), qsizetype(text.size())))));
}

void QtPort::DrawText(Point topLeft, std::string_view text) {
    if (text.empty() || !Prepare()) {
        return;
    }
    // A printed page is the host's own, without a look: its dimmed text is grey.
    const Colour dimmed = dpi_ > 0 ? kGrey : TheLook().dimmedColour;
    const Colour colour = Dimmed() ? dimmed : ForeColour();
    painter_.setPen(ToQColor(colour));
    painter_.setFont(FontOf(Font()));
    // drawText wants the baseline while the port gives the top: at y 10 with an ascent of 12 the
    // baseline is 22. The font must be set before the ascent is read.
    const int ascent = painter_.fontMetrics().ascent();
    painter_.drawText(QPoint(topLeft.x, topLeft.y + ascent),
                      QString::fromUtf8(text.data(), qsizetype(text.size())));
}

void QtPort::FillRect(Rect area) {
    if (area.Width() <= 0 || area.Height() <= 0 || !Prepare()) {
        return;
    }
    painter_.fillRect(ToQRect(area), ToQColor(ForeColour()));
}

void QtPort::FrameRect(Rect area) {
    const int w = std::max<int>(1, PenWidth());
    if (area.Width() <= 0 || area.Height() <= 0 || !Prepare()) {
        return;
    }
    const QColor colour = ToQColor(ForeColour());
    const QRect r = ToQRect(area);
    // A pen wider than the rectangle is cut to the shorter side, so the strips stay inside: pen 5
    // on a height of 3 gives 3.
    const int side = std::min(w, std::min(r.width(), r.height()));
    painter_.fillRect(QRect(r.left(), r.top(), r.width(), side), colour);
    // bottom() is the last row inside: top 10, height 20 and side 2 give 29, so this strip covers
    // rows 28 and 29.
    painter_.fillRect(QRect(r.left(), r.bottom() - side + 1, r.width(), side), colour);
    painter_.fillRect(QRect(r.left(), r.top(), side, r.height()), colour);
    painter_.fillRect(QRect(r.right() - side + 1, r.top(), side, r.height()), colour);
}

void QtPort::InvertRect(Rect area) {
    if (area.Width() <= 0 || area.Height() <= 0 || !Prepare()) {
        return;
    }
    // XOR with white flips the colour bits, so a second call on the same area brings the picture
    // back. The mode is restored because later drawing shares the painter.
    const QPainter::CompositionMode mode = painter_.compositionMode();
    painter_.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    painter_.fillRect(ToQRect(area), Qt::white);
    painter_.setCompositionMode(mode);
}

void QtPort::DrawLine(Point from, Point to) {
    if (!Prepare()) {
        return;
    }
    QPen pen(ToQColor(ForeColour()));
    pen.setWidth(std::max<int>(1, PenWidth()));
    // Square caps keep both end points, as the port promises.
    pen.setCapStyle(Qt::SquareCap);
    if (Pen() == PenStyle::kDotted) {
        pen.setStyle(Qt::DotLine);
    }
    painter_.setPen(pen);
    painter_.drawLine(QPoint(from.x, from.y), QPoint(to.x, to.y));
}

void QtPort::FillPolygon(std::span<const Point> corners) {
    if (corners.size() < 3 || !Prepare()) {
        return;
    }
    QPolygon polygon;
    for (const Point& corner : corners) {
        polygon << QPoint(corner.x, corner.y);
    }
    // Without a pen no outline widens the shape; DrawText and DrawLine set their own pen again.
    painter_.setPen(Qt::NoPen);
    painter_.setBrush(ToQColor(ForeColour()));
    painter_.drawPolygon(polygon);
    painter_.setBrush(Qt::NoBrush);
}

void QtPort::DrawBitmap(const HostImage& bitmap, Rect destination) {
    if (!bitmap || !Prepare()) {
        return;
    }
    const QImage image = pictures_.Bitmap(bitmap);
    if (image.isNull()) {
        return;
    }
    // An empty destination gives only a position: the bitmap is drawn there at its own size.
    QRect target = ToQRect(destination);
    if (target.isEmpty()) {
        target = QRect(destination.left, destination.top, image.width(), image.height());
    }
    painter_.drawImage(target, image);
}

void QtPort::DrawSlice(const ResourceModule* module, uint16_t pictureId,
                       const PictureSlice& /*slice*/, Point topLeft) {
    if (!Prepare()) {
        return;
    }
    const QImage image = pictures_.Picture(module, pictureId);
    if (!image.isNull()) {
        painter_.drawImage(QPoint(topLeft.x, topLeft.y), image);
    }
}

}  // namespace vel::qt
