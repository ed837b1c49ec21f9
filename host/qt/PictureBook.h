#pragma once

#include <QImage>
#include <QPixmap>

#include <cstdint>
#include <map>
#include <utility>

#include <velcore/PictureSlice.h>
#include <velcore/ResourceModule.h>

namespace vel::qt {

// The images of the modules' bitmaps and picture slices, decoded once. A slice whose
// mask is another bitmap takes its transparency from the mask; a slice masked by its
// own bitmap (or unmasked) keeps the PNG's alpha. On a desktop scaled by two, slices
// come from the bitmaps drawn at twice the size where the module has them.
class PictureBook {
public:
    // A null image when the module lacks the bitmap or it does not decode.
    QImage Bitmap(const ResourceModule* module, uint16_t bitmapId);
    QImage Bitmap(const HostImage& image);
    QImage Slice(const ResourceModule* module, const PictureSlice& slice);
    // The slice with that picture id; null when the module lacks it.
    QImage Picture(const ResourceModule* module, uint16_t pictureId);
    QPixmap PicturePixmap(const ResourceModule* module, uint16_t pictureId);

    // Forgets every image: modules are about to go.
    void Clear();

private:
    using Key = std::pair<const ResourceModule*, uint16_t>;
    QImage DoubledBitmap(const ResourceModule* module, uint16_t bitmapId);
    // The slice's area of the sheet (its coordinates times scale), its transparency
    // from mask when there is one.
    static QImage Cut(const QImage& sheet, const QImage& mask, const PictureSlice& slice,
                      int scale);
    static double Scale();

    std::map<Key, QImage> bitmaps_;
    std::map<Key, QImage> doubled_;
    std::map<Key, QImage> pictures_;
    std::map<const uint8_t*, QImage> images_;
};

}  // namespace vel::qt
