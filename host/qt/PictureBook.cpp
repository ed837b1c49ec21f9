/*
 * Decodes PNG resources into QImages and cuts picture slices out of them, keeping results in four
 * maps. Picture reads a slice resource and hands it to Slice, which picks the doubled or the plain
 * sheet and lets Cut copy the area and apply a separate mask. Null results are kept like good
 * ones, so a missing image is looked up once. The keys hold module pointers and byte addresses, so
 * Clear must run before those modules go.
 */
#include "PictureBook.h"

#include <QGuiApplication>

#include <velcore/Diagnostics.h>

namespace vel::qt {
namespace {

// Empty or undecodable bytes give a null image, which callers test with isNull. Others become
// premultiplied ARGB, the format Qt blends fastest.
QImage Decode(ResourceBytes png) {
    QImage image;
    if (!png.empty()) {
        image.loadFromData(png.data(), int(png.size()), "PNG");
    }
    return image.isNull() ? image : image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// Classic masks are black where the picture shows; a mask with an alpha channel of
// its own gives that alpha.
void ApplyMask(QImage& image, const QImage& mask) {
    const bool maskHasAlpha = mask.hasAlphaChannel();
    // Scaling alpha alone is right only when colours are not premultiplied, so the work is done in
    // straight ARGB32 and converted back at the end. Its 32-bit pixels also allow the QRgb cast
    // below.
    QImage straight = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < straight.height() && y < mask.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(straight.scanLine(y));
        for (int x = 0; x < straight.width() && x < mask.width(); ++x) {
            const QRgb m = mask.pixel(x, y);
            const int alpha = maskHasAlpha ? qAlpha(m) : 255 - qGray(m);
            // The two alphas multiply: 200 in the picture and 128 from the mask give 200 * 128 /
            // 255 = 100.
            line[x] = qRgba(qRed(line[x]), qGreen(line[x]), qBlue(line[x]),
                            qAlpha(line[x]) * alpha / 255);
        }
    }
    image = straight.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

}  // namespace

QImage PictureBook::Bitmap(const ResourceModule* module, uint16_t bitmapId) {
    const Key key{module, bitmapId};
    auto found = bitmaps_.find(key);
    if (found != bitmaps_.end()) {
        return found->second;
    }
    QImage image = Decode(LoadModuleBitmap(module, bitmapId).png);
    if (image.isNull()) {
        DebugPrintf("bitmap %u of %s is missing or does not decode", bitmapId,
                    module != nullptr ? module->Name() : "(no module)");
    }
    // A null image is stored as well, so the message above is printed once per bitmap until Clear.
    bitmaps_.emplace(key, image);
    return image;
}

QImage PictureBook::Bitmap(const HostImage& image) {
    // Named bitmaps have no number of their own: the bytes identify the image.
    auto found = images_.find(image.png.data());
    if (found != images_.end()) {
        return found->second;
    }
    QImage decoded = Decode(image.png);
    // The key is the address of the bytes, not their content, so an entry holds only while the
    // module's data stays where it is.
    images_.emplace(image.png.data(), decoded);
    return decoded;
}

// No message on a null result: a module need not have doubled bitmaps, and Slice then falls back
// to the plain ones.
QImage PictureBook::DoubledBitmap(const ResourceModule* module, uint16_t bitmapId) {
    const Key key{module, bitmapId};
    auto found = doubled_.find(key);
    if (found != doubled_.end()) {
        return found->second;
    }
    QImage image = Decode(LoadModuleBitmap2x(module, bitmapId).png);
    doubled_.emplace(key, image);
    return image;
}

QImage PictureBook::Slice(const ResourceModule* module, const PictureSlice& slice) {
    // On a desktop scaled by two, a bitmap drawn at twice the size gives crisp pictures.
    if (Scale() > 1) {
        QImage image = Cut(DoubledBitmap(module, slice.bitmap),
                           slice.mask != 0 && slice.mask != slice.bitmap
                               ? DoubledBitmap(module, slice.mask)
                               : QImage(),
                           slice, 2);
        // A null cut means there is no doubled sheet, and the plain path below takes over.
        if (!image.isNull()) {
            // With the ratio set, a 32 by 32 pixel cut is laid out as 16 by 16, the size the plain
            // slice would have.
            image.setDevicePixelRatio(2);
            return image;
        }
    }
    return Cut(Bitmap(module, slice.bitmap),
               slice.mask != 0 && slice.mask != slice.bitmap ? Bitmap(module, slice.mask) : QImage(),
               slice, 1);
}

QImage PictureBook::Cut(const QImage& sheet, const QImage& mask, const PictureSlice& slice,
                        int scale) {
    if (sheet.isNull()) {
        return sheet;
    }
    // The slice's right and bottom lie just outside it: left 16, top 0, right 32, bottom 16 at
    // scale 2 gives x 32, y 0 and 32 by 32 pixels.
    const QRect area(scale * slice.left, scale * slice.top, scale * (slice.right - slice.left),
                     scale * (slice.bottom - slice.top));
    QImage image = sheet.copy(area);
    if (!mask.isNull()) {
        // The mask is cut with the same rectangle, so it must be laid out like the sheet.
        ApplyMask(image, mask.copy(area));
    }
    return image;
}

QImage PictureBook::Picture(const ResourceModule* module, uint16_t pictureId) {
    const Key key{module, pictureId};
    auto found = pictures_.find(key);
    if (found != pictures_.end()) {
        return found->second;
    }
    QImage image;
    if (module != nullptr) {
        if (std::optional<ResourceBytes> bytes = module->Find(kPictureResource, pictureId)) {
            if (std::optional<PictureSlice> slice = PictureSlice::Parse(*bytes)) {
                image = Slice(module, *slice);
            }
        }
    }
    pictures_.emplace(key, image);
    return image;
}

QPixmap PictureBook::PicturePixmap(const ResourceModule* module, uint16_t pictureId) {
    return QPixmap::fromImage(Picture(module, pictureId));
}

double PictureBook::Scale() {
    // Qt gives the highest ratio among the screens here; without an application object the scale
    // is 1.
    return qApp != nullptr ? qApp->devicePixelRatio() : 1;
}

// A module loaded later could get an old one's address and would then be served its images, so all
// four maps are emptied together.
void PictureBook::Clear() {
    doubled_.clear();
    bitmaps_.clear();
    pictures_.clear();
    images_.clear();
}

}  // namespace vel::qt
