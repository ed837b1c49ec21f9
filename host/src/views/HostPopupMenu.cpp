/*
 * Holds a popup's items and its current choice, read from a popup record and the menu resource
 * that the record names, and draws them as a closed box with an arrow. A press goes through Run,
 * which has the front end show the list and gets a position back; an enabled pick passes to
 * SetChosen and then to the onChoose callback. Positions count from 1, and 0 stands for no choice.
 */
#include "velcore/HostPopupMenu.h"

#include "velcore/ErrorFrame.h"
#include "velcore/FrontEnd.h"
#include "velcore/HostLook.h"
#include "velcore/HostMenus.h"
#include "velcore/HostPort.h"
#include "velcore/MenuResource.h"
#include "velcore/PopupRecord.h"
#include "velcore/RectMath.h"

namespace vel {

HostPopupMenu::HostPopupMenu(HostView& view, Rect frame, const ResourceModule* module,
                             uint16_t popupId)
    : HostViewPane(view, frame),
      module_(module),
      popupId_(popupId),
      font_(TheLook().applicationFont) {
    const PopupRecord record = PopupRecord::Load(module, popupId);
    const MenuResource menu = MenuResource::Load(module, record.menuId);
    title_ = record.title;
    for (const MenuResource::Item& source : menu.items) {
        Item item;
        item.caption = source.caption;
        item.picture = source.picture;
        item.separator = source.IsSeparator();
        item.enabled = !item.separator && (source.flags & MenuResource::kDisabled) == 0;
        item.marked = (source.flags & MenuResource::kChecked) != 0;
        // The first checked item becomes the starting choice; later ones keep their marks but
        // don't replace it. The position is taken before the item is stored, so with two items in
        // the list it comes to 3.
        if (item.marked && chosen_ == 0) {
            chosen_ = int(items_.size()) + 1;
        }
        items_.push_back(std::move(item));
    }
}

const HostPopupMenu::Item& HostPopupMenu::ItemAt(int position) const {
    // Position 0 raises here too, so callers that accept 0 as no choice must test for it first.
    if (position < 1 || position > ItemCount()) {
        RaiseError(kErrBadArgument, nullptr,
                   "item " + std::to_string(position) + " of popup " + std::to_string(popupId_));
    }
    return items_[size_t(position - 1)];
}

HostPopupMenu::Item& HostPopupMenu::Writable(int position) {
    return const_cast<Item&>(ItemAt(position));
}

void HostPopupMenu::SetItemCaption(int position, std::string_view caption) {
    Writable(position).caption = caption;
    if (position == chosen_) {
        Invalidate();
    }
}

void HostPopupMenu::EnableItem(int position, bool enabled) {
    // A separator stays disabled whatever is asked, so the enabled test in Run turns it down as
    // well.
    Writable(position).enabled = enabled && !ItemAt(position).separator;
}

void HostPopupMenu::SetChosen(int position) {
    if (position != 0) {
        ItemAt(position);  // raises for a position that does not exist
    }
    // When the choice isn't marked, the items' marks stay as they are and only chosen_ moves.
    if (marksChoice_) {
        for (Item& item : items_) {
            item.marked = false;
        }
        if (position != 0) {
            Writable(position).marked = true;
        }
    }
    chosen_ = position;
    Invalidate();
}

void HostPopupMenu::SetShowsTitle(bool showsTitle) {
    showsTitle_ = showsTitle;
    Invalidate();
}

void HostPopupMenu::SetFont(const HostFont& font) {
    font_ = font;
    Invalidate();
}

int HostPopupMenu::Run(Point at) {
    const int picked = TheFrontEnd().RunPopupMenu(*this, View(), at);
    // A position outside the list or a disabled item counts as no pick: the old choice stands and
    // 0 goes back.
    if (picked < 1 || picked > ItemCount() || !items_[size_t(picked - 1)].enabled) {
        return 0;
    }
    SetChosen(picked);
    if (onChoose) {
        // The copy keeps the running function alive if the callback assigns a new onChoose.
        auto choose = onChoose;
        choose(*this, picked);
    }
    return picked;
}

bool HostPopupMenu::Press(const HostEvent& /*event*/) {
    Run(Point{Frame().left, Frame().bottom});
    return true;
}

void HostPopupMenu::Draw(HostPort& port, Rect /*area*/) {
    const Rect frame = Frame();
    port.FillRect(frame, kWhite);
    port.SetForeColour(kBlack);
    port.FrameRect(frame);
    port.SetFont(font_);
    // The title also stands in when nothing is chosen, which keeps chosen_ - 1 from indexing below
    // the first item.
    const std::string shown = showsTitle_ || chosen_ == 0
                                  ? PlainCaption(title_)
                                  : PlainCaption(items_[size_t(chosen_ - 1)].caption);
    const int top = frame.top + (frame.Height() - port.FontHeight()) / 2;
    // The 12 units kept free at the right hold the arrow, which starts 10 from the edge and is 6
    // wide.
    port.DrawTextIn(MakeRect(frame.left + 4, top, frame.right - 12, frame.bottom), shown);
    // The arrow that says it opens.
    const int x = frame.right - 10;
    const int y = frame.top + frame.Height() / 2 - 2;
    const Point arrow[] = {
        {int16_t(x), int16_t(y)}, {int16_t(x + 6), int16_t(y)}, {int16_t(x + 3), int16_t(y + 3)}};
    port.FillPolygon(arrow);
}

}  // namespace vel
