/*
 * Hands out boxes of text lines from the top of a rectangle down; Next leaves y_ alone, so Advance
 * must follow each box used.
 */
#include "printing/PrintColumn.h"

#include <velcore/RectMath.h>

namespace cal {

PrintColumn::PrintColumn(vel::Rect rect, const vel::HostFont& timeFont,
                         const vel::HostFont& textFont, int lineHeight)
    : rect_(rect), timeFont_(timeFont), textFont_(textFont), lineHeight_(lineHeight), y_(rect.top) {}

vel::Rect PrintColumn::Next(int lines) const {
    return vel::MakeRect(rect_.left, y_, rect_.right, y_ + lines * lineHeight_);
}

}  // namespace cal
