#pragma once

#include <velcore/Colour.h>
#include <velcore/Geometry.h>

namespace tasks {

// The body of one printed to-do page, in device pixels: lines from its top down,
// each as high as the item font, and whether the "Archived:" heading is still to be
// printed on this page.
class ToDoPrintColumn {
public:
    ToDoPrintColumn(vel::Rect rect, int lineHeight, vel::Colour textColour = vel::kBlack);

    vel::Rect Rect() const { return rect_; }
    int Y() const { return y_; }
    int LineHeight() const { return lineHeight_; }
    vel::Colour TextColour() const { return textColour_; }
    // Whether lines more lines fit above the bottom.
    bool Fits(int lines) const { return y_ + lines * lineHeight_ <= rect_.bottom; }
    // The box of the next lines lines, across the column.
    vel::Rect Next(int lines = 1) const;
    void Advance(int lines = 1) { y_ += lines * lineHeight_; }
    // Whether anything (the legend, an item) has been printed on the page.
    bool Empty() const { return empty_; }
    void MarkUsed() { empty_ = false; }

    bool archivedHeading = true;

private:
    vel::Rect rect_;
    int lineHeight_;
    vel::Colour textColour_;
    int y_;
    bool empty_ = true;
};

}  // namespace tasks
