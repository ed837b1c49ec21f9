/*
 * Lays out, draws and hit-tests a row of index tabs. TabLeft works out the edges for both Draw and
 * TabAt, so a press finds the tab that is seen at that place. Press only hands the tab's code to
 * onPress; the highlight moves when Select is called, which stores the code in selected_ for the
 * next Draw.
 */
#include "views/TabStrip.h"

#include <algorithm>
#include <string>

#include <velcore/Colour.h>
#include <velcore/HostLook.h>
#include <velcore/HostPort.h>

namespace names {
namespace {

const vel::Colour kTabColour{61423, 60395, 55512};
const vel::Colour kSelectedColour{65535, 65535, 65535};
const vel::Colour kEdgeColour{32896, 32896, 32896};

}  // namespace

TabStrip::TabStrip(vel::HostView& view, vel::Rect frame, bool withExtraTabs)
    : vel::HostViewPane(view, frame), withExtras_(withExtraTabs) {}

// Index 0 comes out at 0, and count must not be 0, since it divides the width. With width 290 and
// 28 tabs, each is 10 and extra is 10: tab 17 starts at 170, tab 18 at 180 and tab 19 at 191, so
// tab 18 is the first that is 11 pixels wide.
int TabStrip::TabLeft(int index, int width, int count) {
    const int each = width / count;
    const int extra = width - count * each;
    // Edges from the right: the last `extra` tabs are one pixel wider.
    const int fromRight = count - index;
    const int wider = std::min(fromRight, extra);
    return width - fromRight * each - wider;
}

// Does not look at withExtras_, and answers kFoundTab for any index above 26, so callers keep the
// index below TabCount().
int16_t TabStrip::CodeAt(int index) {
    if (index < kLetterCount) {
        return int16_t('A' + index);
    }
    return index == kLetterCount ? kCheckedTab : kFoundTab;
}

int TabStrip::IndexOf(int16_t code) const {
    if (code >= 'A' && code <= 'Z') {
        return code - 'A';
    }
    if (withExtras_ && code == kCheckedTab) {
        return kLetterCount;
    }
    if (withExtras_ && code == kFoundTab) {
        return kLetterCount + 1;
    }
    return -1;
}

// Does not call onPress, so an owner can select a tab from its press handler without starting
// another press.
void TabStrip::Select(int16_t code) {
    if (code == selected_) {
        return;
    }
    selected_ = code;
    Invalidate();
}

// Stepping forward ends at the checked tab, or at "Z" in a strip without the extra tabs. The found
// tab is not reached by stepping, and stepping from it stays there.
int16_t TabStrip::NextOf(int16_t code) const {
    if (code == kNoTab) {
        return 'A';
    }
    if (code == 'Z') {
        return withExtras_ ? kCheckedTab : code;
    }
    if (code >= 'A' && code < 'Z') {
        return int16_t(code + 1);
    }
    return code;
}

// With no tab selected, stepping back starts at "A", just as stepping forward does.
int16_t TabStrip::PreviousOf(int16_t code) const {
    if (code == kNoTab) {
        return 'A';
    }
    if (code == kCheckedTab) {
        return 'Z';
    }
    if (code > 'A' && code <= 'Z') {
        return int16_t(code - 1);
    }
    return code;
}

int16_t TabStrip::TabAt(vel::Point point) const {
    const vel::Rect frame = Frame();
    const int x = point.x - frame.left;
    const int count = TabCount();
    if (x < 0 || x >= frame.Width() || point.y < frame.top || point.y >= frame.bottom) {
        return kNoTab;
    }
    // Going from the right, the first left edge not beyond x belongs to the tab under it. With the
    // widths of 290 and 28 tabs, x = 185 passes over tab 19 (191) and stops at tab 18 (180).
    for (int index = count - 1; index >= 0; --index) {
        if (x >= TabLeft(index, frame.Width(), count)) {
            return CodeAt(index);
        }
    }
    return kNoTab;
}

void TabStrip::Draw(vel::HostPort& port, vel::Rect /*area*/) {
    const vel::Rect frame = Frame();
    const int count = TabCount();
    port.SetFont(vel::TheLook().applicationFont);
    for (int index = 0; index < count; ++index) {
        const int16_t left = int16_t(frame.left + TabLeft(index, frame.Width(), count));
        // The right edge is the next tab's left edge, so the uneven widths leave no gaps.
        const int16_t right = int16_t(frame.left + (index + 1 < count
                                                        ? TabLeft(index + 1, frame.Width(), count)
                                                        : frame.Width()));
        const bool selected = CodeAt(index) == selected_;
        // The selected tab stands up out of the row and joins what lies below it.
        const vel::Rect tab{int16_t(frame.top + (selected ? 0 : 2)), left, frame.bottom, right};
        port.FillRect(tab, selected ? kSelectedColour : kTabColour);
        port.SetForeColour(kEdgeColour);
        port.DrawLine({left, tab.top}, {left, int16_t(frame.bottom - 1)});
        port.DrawLine({left, tab.top}, {int16_t(right - 1), tab.top});
        if (!selected) {
            port.DrawLine({left, int16_t(frame.bottom - 1)}, {int16_t(right - 1), int16_t(frame.bottom - 1)});
        }
        port.SetForeColour(vel::kBlack);
        const int16_t code = CodeAt(index);
        if (code == kCheckedTab) {
            DrawCheckMark(port, tab);
            // The checked tab's code is 1, not a letter, so it must not reach the caption below.
            continue;
        }
        const std::string caption = code == kFoundTab ? "?" : std::string(1, char(code));
        port.DrawTextIn(vel::Rect{int16_t(tab.top + 1), tab.left, tab.bottom, tab.right}, caption,
                        vel::HostPort::Align::kCentre);
    }
}

void TabStrip::DrawCheckMark(vel::HostPort& port, vel::Rect box) {
    // Seven strokes of three pixels: down for three columns, then up for four.
    const int cx = (box.left + box.right) / 2;
    const int cy = (box.top + box.bottom) / 2;
    // Offsets of each stroke's lower end from cy + 1. For a box from 0 to 20 both ways, x runs
    // from 7 to 13 and the lower ends are 11, 12, 13, 12, 11, 10 and 9.
    const int drops[] = {0, 1, 2, 1, 0, -1, -2};
    for (int i = 0; i < 7; ++i) {
        const int16_t x = int16_t(cx - 3 + i);
        const int16_t bottom = int16_t(cy + 1 + drops[i]);
        port.DrawLine({x, int16_t(bottom - 2)}, {x, bottom});
    }
}

bool TabStrip::Press(const vel::HostEvent& event) {
    const int16_t code = TabAt(event.where);
    if (code == kNoTab) {
        return false;
    }
    if (onPress) {
        onPress(code);
    }
    return true;
}

}  // namespace names
