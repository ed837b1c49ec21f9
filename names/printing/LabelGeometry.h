#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <velcore/Geometry.h>

namespace vel {
class ProfileFile;
}

namespace names {

// Where labels lie on a sheet, in points (section "File" of a label or envelope
// template), and the arithmetic that places them.
struct LabelGeometry {
    int32_t labelHeight = 72;
    int32_t labelWidth = 72;
    int32_t topMargin = 72;
    int32_t sideMargin = 72;
    int32_t horizPitch = 72;
    int32_t vertPitch = 72;
    int32_t horizMargin = 6;
    int32_t vertMargin = 6;
    int32_t fontSize = 8;
    int32_t pageHeight = 792;
    int32_t pageWidth = 612;
    int32_t countAcross = 1;
    int32_t countDown = 1;
    int32_t pageBased = 1;

    // No sheet holds more labels in a row or a column than this.
    static constexpr int32_t kMostCount = 255;

    // Missing keys keep their defaults; counts below 1 read as 1 (above kMostCount as
    // kMostCount) and a font size below 1 as 8, so that every template prints
    // something and a page always ends.
    static LabelGeometry Read(const vel::ProfileFile& file);

    // One label's place on the page, in device pixels.
    struct Slot {
        int row = 0;
        int column = 0;
        vel::Rect text;  // where the card's text goes; empty when nothing fits
    };

    // The labels of one page in print order (rows, then columns in a row), for a
    // printable area in device pixels at dpiX x dpiY: at most countAcross a row and
    // countDown rows, a row ending before a label whose centre lies right of the area
    // and the page before a row whose centre lies below it; the first label of a page
    // is always there. At most limit slots (the cards left).
    std::vector<Slot> Slots(vel::Rect printable, int dpiX, int dpiY, size_t limit) const;

    // The label outlines of the print dialog's preview, at one eighth of their size
    // in points, moved to the frame's origin; those whose centre lies outside the
    // frame are left out, the others clipped to it.
    std::vector<vel::Rect> PreviewRects(vel::Rect frame) const;

    // A length in points as device pixels (points x dpi / 72), in 64 bits and kept
    // within what a page of 16-bit coordinates holds.
    static int ToDevice(int64_t points, int dpi);

    friend bool operator==(const LabelGeometry&, const LabelGeometry&) = default;
};

}  // namespace names
