/*
 * Keeps an ordered column of lines of equal height, each showing at most one record, and handles
 * their selection, scrolling, keys and redraw. The list owns its lines; Adopt links a new line to
 * the list and watches its record, and Remove undoes both. Line frames are worked out by Layout,
 * so a change of order, height, margins or scroll offset calls it before the redraw. Record
 * notices arrive in RecordChanged, which lets each line showing the record decide whether it stays
 * and then puts it back in order. Handlers of lines may change the list, so membership is checked
 * again after calling them.
 */
#include "velcore/HostListBox.h"

#include <algorithm>

#include "velcore/ChangeNotices.h"
#include "velcore/ErrorFrame.h"
#include "velcore/HostEditField.h"
#include "velcore/HostLook.h"
#include "velcore/HostPort.h"
#include "velcore/HostView.h"
#include "velcore/RectMath.h"

namespace vel {

HostListBox::HostListBox(HostView& view, Rect frame, bool scrolls)
    : HostViewPane(view, frame),
      rowHeight_(int16_t(FontHeight(TheLook().entryFont) + 3)),
      scrolls_(scrolls) {}

HostListBox::~HostListBox() {
    // The lines go while the list is whole.
    selected_ = nullptr;
    // With the link cut first, a line that is being destroyed finds no list to call back into.
    for (auto& entry : entries_) {
        entry->list_ = nullptr;
    }
    entries_.clear();
}

// With every pair equal, new lines go to the end and Sort leaves the order alone, so the list
// keeps the order of insertion.
int HostListBox::Compare(const HostListEntry& /*a*/, const HostListEntry& /*b*/) const {
    return 0;
}

size_t HostListBox::SortedPlace(const HostListEntry& entry) const {
    // After the lines that compare equal: the first line the entry sorts before.
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].get() != &entry && Compare(entry, *entries_[i]) < 0) {
            return i;
        }
    }
    return entries_.size();
}

HostListEntry& HostListBox::InsertSorted(std::unique_ptr<HostListEntry> entry) {
    if (!entry) {
        RaiseError(kErrBadArgument, nullptr, "no line to insert");
    }
    // During a fill the lines are only appended; the closing EndFill sorts them all at once.
    if (IsFilling()) {
        return Append(std::move(entry));
    }
    // Worked out in its own statement because it reads the entry, which the next line moves from.
    const size_t place = SortedPlace(*entry);
    return InsertAt(place, std::move(entry));
}

HostListEntry& HostListBox::Append(std::unique_ptr<HostListEntry> entry) {
    return InsertAt(entries_.size(), std::move(entry));
}

HostListEntry& HostListBox::InsertAt(size_t index, std::unique_ptr<HostListEntry> entry) {
    if (!entry || entry->list_ != nullptr) {
        RaiseError(kErrBadArgument, nullptr, "a line that is in a list already");
    }
    // An index past the end means append.
    index = std::min(index, entries_.size());
    // Moving the unique_ptr leaves the line at its address, so this reference stays good after the
    // insertion.
    HostListEntry& added = *entry;
    entries_.insert(entries_.begin() + ptrdiff_t(index), std::move(entry));
    Adopt(added);
    return added;
}

void HostListBox::Adopt(HostListEntry& entry) {
    entry.list_ = this;
    entry.selected_ = false;
    Watch(entry.record_);
    // During a fill frames are left stale; the Sort in EndFill lays out and redraws for all the
    // new lines.
    if (!IsFilling()) {
        Layout();
        Invalidate();
    }
}

void HostListBox::Remove(HostListEntry& entry) {
    auto found = std::find_if(entries_.begin(), entries_.end(),
                              [&entry](const auto& owned) { return owned.get() == &entry; });
    if (found == entries_.end()) {
        return;
    }
    // Both calls need the link to the list: one to redraw the line's old frame, the other to hand
    // the focus back to the list.
    entry.Invalidate();
    entry.DropEditField();
    const bool wasSelected = selected_ == &entry;
    if (wasSelected) {
        selected_ = nullptr;
        entry.selected_ = false;
    }
    std::shared_ptr<HostListEntry> removed(std::move(*found));
    entries_.erase(found);
    removed->list_ = nullptr;
    // Must follow the erase: Unwatch keeps watching while any line in the list shows the record,
    // and this line would still count.
    Unwatch(removed->record_);
    // Destroyed later: the line may be the one whose handler led here.
    View().DeferDelete(std::move(removed));
    Layout();
    Invalidate();
    if (wasSelected) {
        View().UpdateEditMenu();
    }
}

void HostListBox::Clear() {
    while (!entries_.empty()) {
        Remove(*entries_.back());
    }
}

void HostListBox::Sort() {
    std::stable_sort(entries_.begin(), entries_.end(),
                     [this](const auto& a, const auto& b) { return Compare(*a, *b) < 0; });
    Layout();
    Invalidate();
}

void HostListBox::BeginFill() {
    ++filling_;
}

void HostListBox::EndFill() {
    // Fills may nest; only the outermost EndFill sorts, and a call without a matching BeginFill is
    // ignored.
    if (filling_ > 0 && --filling_ == 0) {
        Sort();
    }
}

HostListEntry* HostListBox::At(size_t index) const {
    return index < entries_.size() ? entries_[index].get() : nullptr;
}

int HostListBox::IndexOf(const HostListEntry& entry) const {
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].get() == &entry) {
            return int(i);
        }
    }
    return -1;
}

HostListEntry* HostListBox::FindRecord(const HostRecord& record) const {
    for (const auto& entry : entries_) {
        if (entry->record_.get() == &record) {
            return entry.get();
        }
    }
    return nullptr;
}

bool HostListBox::Accepts(const HostRecord& /*record*/) const {
    return true;
}

void HostListBox::SetRowHeight(int16_t height) {
    // At least 1, because LineAt and LinePositionOf divide by the row height.
    rowHeight_ = std::max<int16_t>(height, 1);
    Layout();
    Invalidate();
}

void HostListBox::SetMargins(Margins margins) {
    margins_ = margins;
    Layout();
    Invalidate();
}

Rect HostListBox::LinesArea() const {
    const Rect frame = Frame();
    return MakeRect(frame.left + margins_.left, frame.top + margins_.top,
                    frame.right - margins_.right, frame.bottom - margins_.bottom);
}

Rect HostListBox::LineRect(size_t index) const {
    const Rect area = LinesArea();
    const int top = area.top + int(index) * rowHeight_ - scroll_;
    return MakeRect(area.left, top, area.right, top + rowHeight_);
}

int HostListBox::LineAt(Point point) const {
    if (!LinesArea().Contains(point)) {
        return -1;
    }
    // The reverse of LineRect: with the same numbers, y = 36 gives (36 - 10 + 5) / 15 = 2.
    const int row = (point.y - LinesArea().top + scroll_) / rowHeight_;
    return row < int(entries_.size()) ? row : -1;
}

// Unlike LineAt, gives a place for points outside too: 0 above the first line and the number of
// lines below the last, which fits InsertAt.
int HostListBox::LinePositionOf(Point point) const {
    const int offset = point.y - LinesArea().top + scroll_;
    if (offset < 0) {
        return 0;
    }
    return std::min(offset / rowHeight_, int(entries_.size()));
}

void HostListBox::ScrollTo(int offset) {
    if (!scrolls_) {
        return;
    }
    const int needed = int(entries_.size()) * rowHeight_ - LinesArea().Height();
    // Ten rows of 15 in an area 100 high can scroll by 50 at most, so 80 becomes 50. If the lines
    // fit, the offset is 0.
    offset = std::clamp(offset, 0, std::max(needed, 0));
    if (offset == scroll_) {
        return;
    }
    scroll_ = offset;
    Layout();
    Invalidate();
}

void HostListBox::ScrollIntoView(const HostListEntry& entry) {
    const int index = IndexOf(entry);
    if (index < 0 || !scrolls_) {
        return;
    }
    const int top = index * rowHeight_;
    const int height = LinesArea().Height();
    if (top < scroll_) {
        ScrollTo(top);
    } else if (top + rowHeight_ > scroll_ + height) {
        // Scrolls just far enough: row 8 of height 15 ends at 135, so an area of 100 scrolls to
        // 35, with the row at its bottom.
        ScrollTo(top + rowHeight_ - height);
    }
}

void HostListBox::Select(HostListEntry* entry) {
    if (entry != nullptr && IndexOf(*entry) < 0) {
        return;
    }
    if (entry == selected_) {
        return;
    }
    HostListEntry* old = selected_;
    // Changed before the old line is told, so its handlers already see the new selection.
    selected_ = entry;
    if (old != nullptr) {
        old->SetSelected(false);
        // Moving the selection ends the old line's edit with its text taken.
        old->EndEdit(true);
    }
    // The old line's commit handler may have selected something else or removed this line. Remove
    // clears selected_ in that case, so comparing pointers is enough and the line is not touched.
    if (entry != nullptr && selected_ == entry) {
        entry->SetSelected(true);
        ScrollIntoView(*entry);
    }
    View().UpdateEditMenu();
}

void HostListBox::Draw(HostPort& port, Rect area) {
    DrawBackground(port, area);
    // Lines that are partly scrolled out must not paint over the margins.
    port.PushClip(LinesArea());
    for (const auto& entry : entries_) {
        if (RectsOverlap(entry->frame_, area)) {
            entry->Draw(port, entry->frame_);
        }
    }
    port.PopClip();
}

void HostListBox::DrawBackground(HostPort& port, Rect area) {
    port.FillRect(area, TheLook().listColour);
}

bool HostListBox::Press(const HostEvent& event) {
    const int index = LineAt(event.where);
    if (index < 0) {
        return PressOutside(event);
    }
    HostListEntry* entry = entries_[size_t(index)].get();
    Select(entry);
    // Ending another line's edit may have taken this line away.
    if (IndexOf(*entry) < 0) {
        return true;
    }
    if (event.IsDoublePress()) {
        entry->DoublePress(event);
    } else {
        entry->Press(event);
    }
    return true;
}

bool HostListBox::Key(const HostEvent& event) {
    if (ListKey(event)) {
        return true;
    }
    return selected_ != nullptr && selected_->Key(event);
}

bool HostListBox::ListKey(const HostEvent& event) {
    // Only plain keys without a character move the selection; the rest are left to the selected
    // line.
    if (entries_.empty() || event.modifiers != 0 || event.character != 0) {
        return false;
    }
    const int last = int(entries_.size()) - 1;
    const int current = selected_ != nullptr ? IndexOf(*selected_) : -1;
    int next = -1;
    switch (event.keyCode) {
        case HostEvent::kKeyUp:
            // With nothing selected, current is -1, so both Up and Down choose the first line. At
            // either end the selection stays put, but the key still counts as handled.
            next = current <= 0 ? 0 : current - 1;
            break;
        case HostEvent::kKeyDown:
            next = current < 0 ? 0 : std::min(current + 1, last);
            break;
        case HostEvent::kKeyHome:
            next = 0;
            break;
        case HostEvent::kKeyEnd:
            next = last;
            break;
        default:
            return false;
    }
    Select(entries_[size_t(next)].get());
    return true;
}

bool HostListBox::PressOutside(const HostEvent& /*event*/) {
    return false;
}

void HostListBox::FrameChanged(Rect /*oldFrame*/) {
    Layout();
}

void HostListBox::Layout() {
    for (size_t i = 0; i < entries_.size(); ++i) {
        HostListEntry& entry = *entries_[i];
        const Rect frame = LineRect(i);
        // An open edit field moves down or up with its line: from top 30 to 45 it shifts by 15.
        // This has to come before frame_ is overwritten, as the old top is needed.
        if (entry.editor_ != nullptr && frame.top != entry.frame_.top) {
            entry.editor_->SetFrame(
                OffsetRect(entry.editor_->Frame(), 0, frame.top - entry.frame_.top));
        }
        entry.frame_ = frame;
    }
}

void HostListBox::Reposition(HostListEntry& entry) {
    const int index = IndexOf(entry);
    if (index < 0) {
        return;
    }
    const size_t i = size_t(index);
    // Equal neighbours count as in order, so a line does not jump past its equals when its record
    // changes without affecting the sort.
    const bool afterPrevious = i == 0 || Compare(*entries_[i - 1], entry) <= 0;
    const bool beforeNext = i + 1 >= entries_.size() || Compare(entry, *entries_[i + 1]) <= 0;
    if (afterPrevious && beforeNext) {
        return;
    }
    std::unique_ptr<HostListEntry> moving = std::move(entries_[i]);
    // The slot is null after the move and has to go before SortedPlace, which dereferences every
    // line.
    entries_.erase(entries_.begin() + ptrdiff_t(i));
    const size_t place = SortedPlace(*moving);
    entries_.insert(entries_.begin() + ptrdiff_t(place), std::move(moving));
    Layout();
    Invalidate();
}

void HostListBox::RecordChanged(HostRecord& record, RecordChange change) {
    // Collected first, because handlers called below may remove lines and upset a loop over
    // entries_.
    std::vector<HostListEntry*> showing;
    for (const auto& entry : entries_) {
        if (entry->record_.get() == &record) {
            showing.push_back(entry.get());
        }
    }
    for (HostListEntry* entry : showing) {
        if (IndexOf(*entry) < 0) {
            continue;  // an earlier line's handler removed it
        }
        // False means the line no longer belongs here. During a fill no line is moved, since
        // EndFill sorts anyway.
        if (!entry->RecordChanged(change)) {
            Remove(*entry);
        } else if (!IsFilling()) {
            Reposition(*entry);
        }
    }
}

void HostListBox::Watch(const RecordPtr& record) {
    if (record) {
        TheNotices().WatchRecord(*record, *this);
    }
}

void HostListBox::Unwatch(const RecordPtr& record) {
    // Several lines may show one record, so the watch ends only when the last of them is gone.
    if (!record || FindRecord(*record) != nullptr) {
        return;
    }
    TheNotices().UnwatchRecord(*record, *this);
}

}  // namespace vel
