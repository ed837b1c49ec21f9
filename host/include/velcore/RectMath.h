#pragma once

#include <algorithm>

#include "velcore/Geometry.h"
#include "velcore/Layout.h"

namespace vel {

// Small rectangle operations used by the drawing and layout code. Rectangles are
// half-open: right and bottom lie just outside.

inline Rect MakeRect(int left, int top, int right, int bottom) {
    return Rect{int16_t(top), int16_t(left), int16_t(bottom), int16_t(right)};
}
inline Rect RectFromLayout(const LayoutRect& r) {
    return MakeRect(r.left, r.top, r.right, r.bottom);
}
// Positive dx, dy shrink the rectangle on both sides.
inline Rect InsetRect(Rect r, int dx, int dy) {
    return MakeRect(r.left + dx, r.top + dy, r.right - dx, r.bottom - dy);
}
inline Rect OffsetRect(Rect r, int dx, int dy) {
    return MakeRect(r.left + dx, r.top + dy, r.right + dx, r.bottom + dy);
}
inline bool IsEmptyArea(Rect r) {
    return r.right <= r.left || r.bottom <= r.top;
}
// The common part; an empty rectangle (all zero) when there is none.
inline Rect IntersectRects(Rect a, Rect b) {
    const Rect r = MakeRect(std::max(a.left, b.left), std::max(a.top, b.top),
                            std::min(a.right, b.right), std::min(a.bottom, b.bottom));
    return IsEmptyArea(r) ? Rect{} : r;
}
// The smallest rectangle holding both; an empty area does not count.
inline Rect UnionRects(Rect a, Rect b) {
    if (IsEmptyArea(a)) {
        return b;
    }
    if (IsEmptyArea(b)) {
        return a;
    }
    return MakeRect(std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                    std::max(a.bottom, b.bottom));
}
inline bool RectsOverlap(Rect a, Rect b) {
    return !IsEmptyArea(IntersectRects(a, b));
}

}  // namespace vel
