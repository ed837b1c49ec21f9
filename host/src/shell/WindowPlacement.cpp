#include "velcore/WindowPlacement.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "velcore/RectMath.h"

namespace vel {
namespace {

// The templates' frames were drawn for the workspace a 640 x 480 screen left inside
// the main window; a view opened for the first time takes the same share of ours.
constexpr int kTemplateDeskWidth = 560;
constexpr int kTemplateDeskHeight = 380;
// Room kept between the workspace's edges and a first window, and between a tool and
// the window it serves.
constexpr int kMargin = 8;
constexpr int kGap = 6;
// A view leaves this much of the workspace's width for a small tool beside it (a
// mini-month and the gap before it).
constexpr int kToolColumn = 190;
// Two windows whose corners lie this close are on the same place.
constexpr int kSamePlace = 4;

}  // namespace

WindowPlacement::Role WindowPlacement::RoleOfStyle(uint16_t styleB) {
    if (styleB == kNoteStyle) {
        return Role::kDesktop;
    }
    return styleB == kToolStyle ? Role::kTool : Role::kView;
}

WindowPlacement::WindowPlacement(Rect area, Decoration decoration, std::optional<Rect> anchor)
    : area_(area), decoration_(decoration), anchor_(anchor) {}

bool WindowPlacement::Active() const {
    return !IsEmptyArea(area_);
}

int WindowPlacement::Step() const {
    return decoration_.top > 0 ? decoration_.top : 24;
}

Rect WindowPlacement::ContentOf(int left, int top, int width, int height) const {
    return MakeRect(left + decoration_.left, top + decoration_.top, left + width - decoration_.right,
                    top + height - decoration_.bottom);
}

Rect WindowPlacement::FirstFrame(Rect templateFrame, Role role, Size minimum, const Rect* origin,
                                 const std::vector<Rect>& open) const {
    if (!Active()) {
        return templateFrame;
    }
    const int decorationWidth = decoration_.left + decoration_.right;
    const int decorationHeight = decoration_.top + decoration_.bottom;
    int width = templateFrame.Width();
    int height = templateFrame.Height();
    int left = area_.left + kMargin;
    int top = area_.top + kMargin;
    if (role == Role::kView) {
        const int roomWidth = area_.Width() - 2 * kMargin - decorationWidth;
        const int roomHeight = area_.Height() - 2 * kMargin - decorationHeight;
        const double shareWidth = std::min(1.0, double(width) / kTemplateDeskWidth);
        const double shareHeight = std::min(1.0, double(height) / kTemplateDeskHeight);
        width = std::min<int>(int(std::lround(roomWidth * shareWidth)), roomWidth - kToolColumn);
        width = std::max<int>(width, minimum.width);
        height = std::max<int>(int(std::lround(roomHeight * shareHeight)), minimum.height);
    } else if (origin != nullptr) {
        // Beside the window it serves: to its right, else to its left, else near the
        // workspace's right edge, level with it.
        const int outerWidth = width + decorationWidth;
        const int originLeft = origin->left - decoration_.left;
        const int originRight = origin->right + decoration_.right;
        top = origin->top - decoration_.top;
        if (originRight + kGap + outerWidth <= area_.right - kMargin) {
            left = originRight + kGap;
        } else if (originLeft - kGap - outerWidth >= area_.left + kMargin) {
            left = originLeft - kGap - outerWidth;
        } else {
            left = area_.right - kMargin - outerWidth;
        }
    } else {
        left = area_.right - kMargin - (width + decorationWidth);
    }
    // Later windows step past the ones already there: views and tools down and to the
    // right by a title bar, desktop windows (notes) in a column down the screen's
    // edge, the next column left of it.
    const int outerWidth = width + decorationWidth;
    const int outerHeight = height + decorationHeight;
    const bool stacks = role == Role::kDesktop;
    const int startTop = top;
    for (int tries = 0; tries < 64; ++tries) {
        const bool taken = std::any_of(open.begin(), open.end(), [&](const Rect& frame) {
            return std::abs(frame.left - decoration_.left - left) < kSamePlace &&
                   std::abs(frame.top - decoration_.top - top) < kSamePlace;
        });
        if (!taken) {
            break;
        }
        if (stacks) {
            top += outerHeight + kGap;
            if (top + outerHeight > area_.bottom) {
                top = startTop;
                left -= outerWidth + kGap;
            }
            if (left < area_.left) {
                break;
            }
            continue;
        }
        left += Step();
        top += Step();
        if (left + outerWidth > area_.right || top + outerHeight > area_.bottom) {
            break;
        }
    }
    return Clamp(ContentOf(left, top, width + decorationWidth, height + decorationHeight), minimum);
}

Rect WindowPlacement::Clamp(Rect frame, Size minimum) const {
    if (!Active()) {
        return frame;
    }
    const int decorationWidth = decoration_.left + decoration_.right;
    const int decorationHeight = decoration_.top + decoration_.bottom;
    const int width =
        std::max(minimum.width, std::min(frame.Width(), area_.Width() - decorationWidth));
    const int height =
        std::max(minimum.height, std::min(frame.Height(), area_.Height() - decorationHeight));
    int left = frame.left - decoration_.left;
    int top = frame.top - decoration_.top;
    left = std::min(left, area_.right - (width + decorationWidth));
    top = std::min(top, area_.bottom - (height + decorationHeight));
    // The title bar comes first: it must stay where it can be grabbed.
    left = std::max<int>(left, area_.left);
    top = std::max<int>(top, area_.top);
    return ContentOf(left, top, width + decorationWidth, height + decorationHeight);
}

namespace {

// Splits length into parts of at least the needs, the surplus shared evenly; equal
// parts when the needs do not fit.
std::vector<int> Share(int length, const std::vector<int>& needs) {
    int needed = 0;
    for (int need : needs) {
        needed += need;
    }
    const int count = int(needs.size());
    std::vector<int> parts(needs.size());
    for (int i = 0; i < count; ++i) {
        parts[size_t(i)] = needed <= length ? needs[size_t(i)] + (length - needed) / count
                                            : length / count;
    }
    return parts;
}

}  // namespace

std::vector<Rect> WindowPlacement::Tile(const std::vector<Size>& minimums) const {
    std::vector<Rect> frames;
    const int count = int(minimums.size());
    if (count == 0 || !Active()) {
        return frames;
    }
    const int decorationWidth = decoration_.left + decoration_.right;
    const int decorationHeight = decoration_.top + decoration_.bottom;
    const int columns = int(std::ceil(std::sqrt(double(count))));
    const int rows = (count + columns - 1) / columns;
    // Rows as tall as their tallest minimum where the workspace allows; the last
    // row's windows share its width.
    std::vector<int> rowNeeds(size_t(rows), 0);
    for (int i = 0; i < count; ++i) {
        int& need = rowNeeds[size_t(i / columns)];
        need = std::max(need, minimums[size_t(i)].height + decorationHeight);
    }
    const std::vector<int> heights = Share(area_.Height(), rowNeeds);
    int top = area_.top;
    for (int row = 0; row < rows; ++row) {
        const int first = row * columns;
        const int inRow = std::min(columns, count - first);
        std::vector<int> columnNeeds;
        for (int i = first; i < first + inRow; ++i) {
            columnNeeds.push_back(minimums[size_t(i)].width + decorationWidth);
        }
        const std::vector<int> widths = Share(area_.Width(), columnNeeds);
        const int height = row == rows - 1 ? area_.bottom - top : heights[size_t(row)];
        int left = area_.left;
        for (int column = 0; column < inRow; ++column) {
            const int width = column == inRow - 1 ? area_.right - left : widths[size_t(column)];
            frames.push_back(
                Clamp(ContentOf(left, top, width, height), minimums[size_t(first + column)]));
            left += width;
        }
        top += heights[size_t(row)];
    }
    return frames;
}

std::vector<Rect> WindowPlacement::Cascade(const std::vector<Size>& minimums) const {
    std::vector<Rect> frames;
    const int count = int(minimums.size());
    if (count == 0 || !Active()) {
        return frames;
    }
    const int step = Step();
    // As many steps as the workspace holds; beyond them the stairs begin again.
    const int steps = std::max(1, std::min(count, std::min(area_.Width(), area_.Height()) / 2 / step));
    const int width = area_.Width() - (steps - 1) * step;
    const int height = area_.Height() - (steps - 1) * step;
    for (int i = 0; i < count; ++i) {
        // The front window is the last stair, whole in front of the others.
        const int place = (count - 1 - i) % steps;
        const int left = area_.left + place * step;
        const int top = area_.top + place * step;
        frames.push_back(Clamp(ContentOf(left, top, width, height), minimums[size_t(i)]));
    }
    return frames;
}

}  // namespace vel
