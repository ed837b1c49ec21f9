/*
 * Turns priority and status values into colours, small drawings and popup positions, and popup
 * positions back into values. It keeps no state. Values pass through ShownPriority or ShownStatus
 * before a case is chosen, so a stored value out of range ends up in the default branch. The
 * lists' rows and popups share these rules, which keeps the mark and the menu choice in agreement.
 */
#include "views/ItemMarks.h"

#include <velcore/HostPort.h>
#include <velcore/RectMath.h>

#include "core/ItemAccessor.h"
#include "core/ToDoIds.h"

namespace tasks {
namespace {

void Dot(vel::HostPort& port, int x, int y, int width = 1, int height = 1) {
    port.FillRect(vel::MakeRect(x, y, x + width, y + height));
}

}  // namespace

// Two to the power of the depth: 1 bit gives 2 colours, 8 bits give 256. Depths above 24 count as
// 24, which also bounds the shift, and zero or less counts as one colour.
int64_t ItemMarks::Colours(int16_t colourLevel) {
    if (colourLevel <= 0) {
        return 1;
    }
    return colourLevel >= 24 ? int64_t(1) << 24 : int64_t(1) << colourLevel;
}

std::optional<vel::Colour> ItemMarks::ToDoColour(int16_t priority, int16_t colourLevel) {
    // At 2 bits there are 4 colours, so the greys are used; 3 bits give 8 and the real colours.
    const bool colour = Colours(colourLevel) >= 5;
    switch (ShownPriority(priority)) {
        case kHigh:
            return colour ? vel::kRed : vel::kWhite;
        case kMedium:
            return colour ? vel::kGreen : vel::kLightGrey;
        case kLow:
            return colour ? vel::kBlue : vel::kDarkGrey;
        default:
            return std::nullopt;
    }
}

std::optional<vel::Colour> ItemMarks::ArchiveColour(int16_t priority, int16_t colourLevel) {
    // The limit is lower here: 2 bits, with 4 colours, are already enough.
    const bool colour = Colours(colourLevel) >= 3;
    switch (ShownPriority(priority)) {
        case kHigh:
            return colour ? vel::kRed : vel::kBlack;
        case kMedium:
            return colour ? vel::kGreen : vel::kGrey;
        case kLow:
            return colour ? vel::kBlue : vel::kWhite;
        default:
            return std::nullopt;
    }
}

// A row from 100 to 115 and a size of 7 give a top of 100 + 8 / 2 = 104 and a bottom of 111.
vel::Rect ItemMarks::Square(int left, vel::Rect row, int size) {
    const int top = row.top + (row.Height() - size) / 2;
    return vel::MakeRect(left, top, left + size, top + size);
}

void ItemMarks::DrawPriorityMark(vel::HostPort& port, int left, vel::Rect row,
                                 vel::Colour colour) {
    const vel::Rect mark = Square(left, row, kMarkSize);
    port.FillRect(mark, colour);
    // The outline goes on after the fill, which would otherwise cover it. The port is left black
    // for whatever is drawn next.
    port.SetForeColour(vel::kBlack);
    port.FrameRect(mark);
}

void ItemMarks::DrawStatusGlyph(vel::HostPort& port, int16_t status, int left, vel::Rect row) {
    port.SetForeColour(vel::kBlack);
    const vel::Rect box = Square(left, row, kGlyphSize);
    const int middle = box.top + kGlyphSize / 2;
    const int centreX = box.left + kGlyphSize / 2;
    switch (ShownStatus(status)) {
        case kInProgress:
            for (int x : {0, 3, 6}) {
                Dot(port, box.left + x, middle - 1, 2, 2);
            }
            break;
        case kCustomStatus:
            // An X of short strokes, seven rows high.
            for (int y = 0; y < 7; ++y) {
                const int from = y <= 3 ? y : 6 - y;
                Dot(port, box.left + 1 + from, middle - 3 + y, 2);
                Dot(port, box.left + 5 - from, middle - 3 + y, 2);
            }
            break;
        case kDelegated:
            // An arrow pointing left: a head of strokes 1, 3, 5, 7 high, then the shaft.
            for (int x = 0; x < 4; ++x) {
                const int height = 1 + 2 * x;
                // Each stroke starts x rows above the middle and is 1 + 2x high, so the head stays
                // symmetrical about the middle row.
                Dot(port, box.left + 1 + x, middle - x, 1, height);
            }
            Dot(port, box.left + 5, middle - 1, 3, 3);
            break;
        case kCompleted:
            port.FrameRect(box);
            // A tick of five dots inside the box: down from the left, flat for two, then up to the
            // right.
            Dot(port, centreX - 2, middle);
            Dot(port, centreX - 1, middle + 1);
            Dot(port, centreX, middle + 1);
            Dot(port, centreX + 1, middle);
            Dot(port, centreX + 2, middle - 1);
            break;
        default:
            port.FrameRect(box);
            break;
    }
}

// The popup lists priorities in reverse: value 0 is position 4 and value 3 is position 1.
// PriorityOfPosition is the inverse and must change with it.
int ItemMarks::PriorityPosition(int16_t priority) {
    return 4 - ShownPriority(priority);
}

int16_t ItemMarks::PriorityOfPosition(int position) {
    return position >= 1 && position <= 4 ? int16_t(4 - position) : kNoPriority;
}

// Positions follow the popup's order and are written out case by case. StatusOfPosition repeats
// the pairs the other way, so both switches must be changed together.
int ItemMarks::StatusPosition(int16_t status) {
    switch (ShownStatus(status)) {
        case kInProgress:
            return 2;
        case kCustomStatus:
            return 5;
        case kDelegated:
            return 4;
        case kCompleted:
            return 3;
        default:
            return 1;
    }
}

int16_t ItemMarks::StatusOfPosition(int position) {
    switch (position) {
        case 2:
            return kInProgress;
        case 3:
            return kCompleted;
        case 4:
            return kDelegated;
        case 5:
            return kCustomStatus;
        default:
            return kNoStatus;
    }
}

}  // namespace tasks
