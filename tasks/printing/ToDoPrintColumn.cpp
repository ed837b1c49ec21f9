/*
 * Sets up a printed page's column and measures boxes in it; a line height of at least 1 keeps
 * PrintItem's division valid.
 */
#include "printing/ToDoPrintColumn.h"

#include <algorithm>

#include <velcore/RectMath.h>

namespace tasks {

ToDoPrintColumn::ToDoPrintColumn(vel::Rect rect, int lineHeight, vel::Colour textColour)
    : rect_(rect), lineHeight_(std::max(1, lineHeight)), textColour_(textColour), y_(rect.top) {}

vel::Rect ToDoPrintColumn::Next(int lines) const {
    return vel::MakeRect(rect_.left, y_, rect_.right, y_ + lines * lineHeight_);
}

}  // namespace tasks
