#pragma once

#include <string_view>

#include <velcore/Geometry.h>
#include <velcore/HostFont.h>

namespace vel {
class HostPort;
}

namespace cal {

// The event column of a printed day page: lines from its top down, each line as high
// as the text font, nothing drawn below its bottom.
class PrintColumn {
public:
    // rect: device pixels; fonts as the printable makes them.
    PrintColumn(vel::Rect rect, const vel::HostFont& timeFont, const vel::HostFont& textFont,
                int lineHeight);

    vel::Rect Rect() const { return rect_; }
    int Y() const { return y_; }
    int LineHeight() const { return lineHeight_; }
    const vel::HostFont& TimeFont() const { return timeFont_; }
    const vel::HostFont& TextFont() const { return textFont_; }
    // Whether lines more lines still fit above the bottom.
    bool Fits(int lines = 1) const { return y_ + lines * lineHeight_ <= rect_.bottom; }
    // The box of the next lines lines.
    vel::Rect Next(int lines = 1) const;
    void Advance(int lines = 1) { y_ += lines * lineHeight_; }

private:
    vel::Rect rect_;
    vel::HostFont timeFont_;
    vel::HostFont textFont_;
    int lineHeight_;
    int y_;
};

}  // namespace cal
