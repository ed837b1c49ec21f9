/*
 * Reads a label sheet's measures from a template and turns them into rectangles, either in device
 * pixels for printing (Slots) or at an eighth of their point size for a preview (PreviewRects).
 * Read bounds the counts, and with them the loops of both. Positions are worked out in 64 bits and
 * clamped to 16-bit range when a rectangle is made, so extreme template values can't wrap around.
 */
#include "printing/LabelGeometry.h"

#include <algorithm>

#include <velcore/ProfileFile.h>
#include <velcore/RectMath.h>

namespace names {
namespace {

constexpr const char* kSection = "File";
// Device coordinates stay well inside 16 bits, whatever a template says.
constexpr int64_t kFarthest = 30000;

int16_t Clamp16(int64_t value) {
    return int16_t(std::clamp<int64_t>(value, -kFarthest, kFarthest));
}

}  // namespace

LabelGeometry LabelGeometry::Read(const vel::ProfileFile& file) {
    LabelGeometry g;
    // The field's present value is passed as the fallback, so the defaults live in the struct
    // alone.
    const auto read = [&file](const char* key, int32_t& value) {
        value = file.ReadPrefInt(kSection, key, value);
    };
    read("label_height", g.labelHeight);
    read("label_width", g.labelWidth);
    read("top_margin", g.topMargin);
    read("side_margin", g.sideMargin);
    read("horiz_pitch", g.horizPitch);
    read("vert_pitch", g.vertPitch);
    read("horiz_margin", g.horizMargin);
    read("vert_margin", g.vertMargin);
    read("font_size", g.fontSize);
    read("page_height", g.pageHeight);
    read("page_width", g.pageWidth);
    read("count_across", g.countAcross);
    read("count_down", g.countDown);
    read("page_based", g.pageBased);
    // The other measures are taken as they are, negative or zero included. With a pitch of 0 the
    // labels never reach the sheet's edge, and these counts are what ends the loops.
    g.countAcross = std::clamp(g.countAcross, 1, kMostCount);
    g.countDown = std::clamp(g.countDown, 1, kMostCount);
    if (g.fontSize <= 0) {
        g.fontSize = 8;
    }
    return g;
}

// Multiplies before dividing, to keep the fraction until the end: 100 points at 203 dpi are 20300
// / 72 = 281 pixels, rounded toward zero.
int LabelGeometry::ToDevice(int64_t points, int dpi) {
    return Clamp16(points * dpi / 72);
}

std::vector<LabelGeometry::Slot> LabelGeometry::Slots(vel::Rect printable, int dpiX, int dpiY,
                                                     size_t limit) const {
    std::vector<Slot> slots;
    const int64_t across = ToDevice(horizPitch, dpiX);
    const int64_t down = ToDevice(vertPitch, dpiY);
    const int64_t width = ToDevice(labelWidth, dpiX);
    const int64_t height = ToDevice(labelHeight, dpiY);
    const int64_t insetX = ToDevice(horizMargin, dpiX);
    const int64_t insetY = ToDevice(vertMargin, dpiY);
    int64_t rowTop = printable.top + ToDevice(topMargin, dpiY);
    for (int row = 0; row < countDown && slots.size() < limit; ++row) {
        // Tests the label's middle, so one that hangs over by less than half still prints. With
        // height 300 and bottom 3000, a row at 2850 stays (2850 + 150 = 3000) and one at 2851 ends
        // the page. Row 0 is exempt, as is column 0 below, so a page holds at least one slot
        // unless limit is 0.
        if (row > 0 && rowTop + height / 2 > printable.bottom) {
            break;
        }
        int64_t columnLeft = printable.left + ToDevice(sideMargin, dpiX);
        for (int column = 0; column < countAcross && slots.size() < limit; ++column) {
            if (column > 0 && columnLeft + width / 2 > printable.right) {
                break;
            }
            // The margins move in the left and top sides; right and bottom stay at the label's
            // edge. A label at 100, 300 wide with a margin of 25, has text from 125 to 400, then
            // cut to the printable area.
            const int64_t left = std::max<int64_t>(columnLeft + insetX, printable.left);
            const int64_t top = std::max<int64_t>(rowTop + insetY, printable.top);
            const int64_t right = std::min<int64_t>(columnLeft + width, printable.right);
            const int64_t bottom = std::min<int64_t>(rowTop + height, printable.bottom);
            Slot slot{row, column, {}};
            if (left < right && top < bottom) {
                slot.text = vel::MakeRect(Clamp16(left), Clamp16(top), Clamp16(right),
                                          Clamp16(bottom));
            }
            // Added even when its text rectangle is empty, so the label keeps its place in the
            // print order.
            slots.push_back(slot);
            columnLeft += across;
        }
        rowTop += down;
    }
    return slots;
}

std::vector<vel::Rect> LabelGeometry::PreviewRects(vel::Rect frame) const {
    std::vector<vel::Rect> rects;
    for (int64_t row = 0; row < countDown; ++row) {
        for (int64_t column = 0; column < countAcross; ++column) {
            const int64_t x = int64_t(sideMargin) + column * horizPitch;
            const int64_t y = int64_t(topMargin) + row * vertPitch;
            // Negative positions become 0 before the origin is added, so no side starts left of or
            // above the frame. With the default measures a label's left is (72 + 6) / 8 = 9 and
            // its right (72 + 72) / 8 = 18.
            const auto eighth = [](int64_t v, int origin) {
                return std::max<int64_t>(v / 8, 0) + origin;
            };
            const int64_t left = eighth(x + horizMargin, frame.left);
            const int64_t top = eighth(y + vertMargin, frame.top);
            const int64_t right = eighth(x + labelWidth, frame.left);
            const int64_t bottom = eighth(y + labelHeight, frame.top);
            const int64_t centreX = (left + right) / 2;
            const int64_t centreY = (top + bottom) / 2;
            // Skips the label without ending the row, since a pitch may be negative and bring a
            // later one back into the frame. A centre inside the frame also ensures that the
            // clipping below leaves something of the label.
            if (right <= left || bottom <= top || centreX < frame.left ||
                centreX >= frame.right || centreY < frame.top || centreY >= frame.bottom) {
                continue;
            }
            rects.push_back(vel::MakeRect(Clamp16(std::max<int64_t>(left, frame.left)),
                                          Clamp16(std::max<int64_t>(top, frame.top)),
                                          Clamp16(std::min<int64_t>(right, frame.right)),
                                          Clamp16(std::min<int64_t>(bottom, frame.bottom))));
        }
    }
    return rects;
}

}  // namespace names
