/*
 * Draws a banner as one coloured line of a day cell and keeps a sort key for that line. The key is
 * read from the record on construction and on each refresh, while the text and colour are read
 * from the record again whenever they are drawn, so a changed record shows at once but keeps its
 * old key until Refresh. Selection changes are passed on to the owning cell.
 */
#include "views/BannerEntry.h"

#include <utility>

#include <velcore/FrontEnd.h>
#include <velcore/HostLook.h>
#include <velcore/HostPort.h>
#include <velcore/RectMath.h>
#include <velcore/Utf8.h>

#include "core/Privacy.h"
#include "rules/EventAccessor.h"
#include "views/DayCell.h"
#include "views/EventEntry.h"
#include "views/ViewText.h"

namespace cal {

BannerEntry::BannerEntry(vel::RecordPtr record) : vel::HostListEntry(std::move(record)) {
    Reload();
}

// The key's text is copied into orderText_ and the key is then set from that copy, so it goes by
// text this entry holds. Keep both steps, in this order, after each KeyOf.
void BannerEntry::Reload() {
    order_ = LineOrder::KeyOf(Record());
    orderText_ = order_.text;
    order_.text = orderText_;
}

void BannerEntry::Refresh() {
    Reload();
    vel::HostListEntry::Refresh();
}

// The cast is unchecked: a banner line may only be put in a DayCell. Outside a list the result is
// null, which Draw and SetSelected test for.
DayCell* BannerEntry::Cell() const {
    return static_cast<DayCell*>(List());
}

std::string BannerEntry::Text() const {
    const EventAccessor banner(Record());
    std::string text = IsMasked(banner) ? Privacy::PrivateText() : banner.GetRecordText();
    text.resize(vel::Utf8PrefixLength(text, EventEntry::kMaxShown));
    return text;
}

void BannerEntry::Draw(vel::HostPort& port, vel::Rect frame) {
    const DayCell* cell = Cell();
    if (cell == nullptr) {
        return;
    }
    const EventAccessor banner(Record());
    const vel::Rect bar = vel::MakeRect(frame.left, frame.top + 1, frame.right, frame.bottom - 1);
    port.SetFont(cell->BannerFont());
    if (port.ColourLevel() > 3) {
        const Colour colour = banner.BannerColour();
        port.FillRect(bar, vel::Colour{colour.red, colour.green, colour.blue});
    } else {
        port.FillRect(bar, cell->EntryStyle().back);
        port.SetForeColour(cell->EntryStyle().text);
        port.FrameRect(bar);
    }
    port.SetForeColour(cell->EntryStyle().text);
    port.SetDimmed(IsMasked(banner));
    const vel::Rect box = vel::MakeRect(bar.left + 4, frame.top + 2, bar.right - 4, frame.bottom);
    port.DrawTextIn(box, ViewText::Elided(port.Font(), Text(), box.Width()));
    port.SetDimmed(false);
    if (IsSelected()) {
        port.SetForeColour(vel::TheLook().selectionColour);
        port.FrameRect(vel::InsetRect(bar, -1, 0));
    }
}

int BannerEntry::HitPart(vel::Point /*point*/) const {
    return 2;
}

bool BannerEntry::Press(const vel::HostEvent& /*event*/) {
    vel::TheFrontEnd().Beep();
    return true;
}

bool BannerEntry::DoublePress(const vel::HostEvent& /*event*/) {
    vel::TheFrontEnd().Beep();
    return true;
}

// The old state is compared before the base class changes it. The cell hears only of a real
// change, and only once IsSelected already gives the new state.
void BannerEntry::SetSelected(bool selected) {
    const bool changed = selected != IsSelected();
    vel::HostListEntry::SetSelected(selected);
    if (changed && Cell() != nullptr) {
        Cell()->LineSelectionChanged(*this, selected);
    }
}

}  // namespace cal
