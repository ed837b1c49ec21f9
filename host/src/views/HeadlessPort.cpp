/*
 * Records drawing calls as a list of operations instead of painting pixels, so that the drawing
 * can be inspected afterwards. Each drawing method works out the area it would cover, drops the
 * call if that area misses the clip, and otherwise appends an Op which Base has filled with the
 * current state. Texts, FindText and Pictures then search the list in drawing order. Fonts are
 * scaled by AtResolution before they are measured, so that text widths match the port's
 * resolution.
 */
#include "velcore/testing/HeadlessPort.h"

#include <algorithm>

#include "velcore/RectMath.h"

namespace vel {

bool HeadlessPort::Visible(Rect area) const {
    return RectsOverlap(area, Clip());
}

// Colour, pen and clip are stored with each operation, so changing them later does not alter what
// is already recorded.
HeadlessPort::Op HeadlessPort::Base(OpKind kind, Rect rect) const {
    Op op;
    op.kind = kind;
    op.rect = rect;
    op.at = Point{rect.left, rect.top};
    op.colour = ForeColour();
    op.pen = Pen();
    op.clip = Clip();
    return op;
}

void HeadlessPort::DrawText(Point topLeft, std::string_view text) {
    const Rect box =
        MakeRect(topLeft.x, topLeft.y, topLeft.x + TextWidth(text), topLeft.y + FontHeight());
    // An empty text has no width but still shows where it was placed.
    const Rect probe = text.empty() ? MakeRect(box.left, box.top, box.left + 1, box.bottom) : box;
    if (!Visible(probe)) {
        return;
    }
    Op op = Base(OpKind::kText, box);
    op.text = text;
    op.font = Font();
    op.dimmed = Dimmed();
    // Grey replaces the port's own colour in the record, just as dimmed text would show.
    if (Dimmed()) {
        op.colour = kGrey;
    }
    ops_.push_back(std::move(op));
}

void HeadlessPort::FillRect(Rect area) {
    if (Visible(area)) {
        ops_.push_back(Base(OpKind::kFillRect, area));
    }
}

void HeadlessPort::FrameRect(Rect area) {
    if (Visible(area)) {
        ops_.push_back(Base(OpKind::kFrameRect, area));
    }
}

void HeadlessPort::InvertRect(Rect area) {
    if (Visible(area)) {
        ops_.push_back(Base(OpKind::kInvertRect, area));
    }
}

void HeadlessPort::DrawLine(Point from, Point to) {
    // The extra unit gives a level or upright line an area to test against the clip: from (3, 5)
    // to (9, 5) the bounds are 3, 5, 10, 6, one unit high.
    const Rect bounds = MakeRect(std::min(from.x, to.x), std::min(from.y, to.y),
                                 std::max(from.x, to.x) + 1, std::max(from.y, to.y) + 1);
    if (!Visible(bounds)) {
        return;
    }
    Op op = Base(OpKind::kLine, bounds);
    op.at = from;
    op.to = to;
    ops_.push_back(std::move(op));
}

void HeadlessPort::FillPolygon(std::span<const Point> corners) {
    if (corners.empty()) {
        return;
    }
    // Starts from the first corner as a one-unit box, which is why an empty list has to return
    // before this. Only the bounds are recorded, not the corners.
    Rect bounds = MakeRect(corners[0].x, corners[0].y, corners[0].x + 1, corners[0].y + 1);
    for (const Point& p : corners) {
        bounds = UnionRects(bounds, MakeRect(p.x, p.y, p.x + 1, p.y + 1));
    }
    if (Visible(bounds)) {
        ops_.push_back(Base(OpKind::kPolygon, bounds));
    }
}

void HeadlessPort::DrawBitmap(const HostImage& bitmap, Rect destination) {
    if (!Visible(destination)) {
        return;
    }
    Op op = Base(OpKind::kBitmap, destination);
    op.module = bitmap.module;
    op.picture = bitmap.id;
    ops_.push_back(std::move(op));
}

void HeadlessPort::DrawSlice(const ResourceModule* module, uint16_t pictureId,
                             const PictureSlice& slice, Point topLeft) {
    // The size comes from the slice and the place from topLeft: a slice from 10 to 30 drawn at x
    // 100 covers 100 to 120.
    const Rect area = MakeRect(topLeft.x, topLeft.y, topLeft.x + slice.right - slice.left,
                               topLeft.y + slice.bottom - slice.top);
    if (!Visible(area)) {
        return;
    }
    Op op = Base(OpKind::kPicture, area);
    op.module = module;
    op.picture = pictureId;
    ops_.push_back(std::move(op));
}

std::vector<std::string> HeadlessPort::Texts() const {
    std::vector<std::string> texts;
    for (const Op& op : ops_) {
        if (op.kind == OpKind::kText) {
            texts.push_back(op.text);
        }
    }
    return texts;
}

const HeadlessPort::Op* HeadlessPort::FindText(std::string_view part) const {
    for (const Op& op : ops_) {
        // An empty part matches the first text recorded. The result points into ops_, so use it
        // before the list changes.
        if (op.kind == OpKind::kText && op.text.find(part) != std::string::npos) {
            return &op;
        }
    }
    return nullptr;
}

std::vector<const HeadlessPort::Op*> HeadlessPort::Pictures(uint16_t pictureId) const {
    std::vector<const Op*> found;
    for (const Op& op : ops_) {
        if (op.kind == OpKind::kPicture && op.picture == pictureId) {
            found.push_back(&op);
        }
    }
    return found;
}

HostFont HeadlessPort::AtResolution(const HostFont& font) const {
    // The division drops the fraction: size 9 at 300 dots an inch gives 2700 / 72 = 37.
    return dpi_ == 72 ? font : font.WithSize(int16_t(font.size * dpi_ / 72));
}

HostFont::Metrics HeadlessPort::MeasureFont(const HostFont& font) const {
    return HostPort::MeasureFont(AtResolution(font));
}

int16_t HeadlessPort::MeasureText(const HostFont& font, std::string_view text) const {
    return HostPort::MeasureText(AtResolution(font), text);
}

}  // namespace vel
