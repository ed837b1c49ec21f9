/*
 * Shows the records of one kind as rows and carries out the user's changes: new items, priority
 * and status choices, sorting and drops. Changes are written to a record through ItemAccessor and
 * then committed to its store. The position of a row is saved as the item's order number, which
 * Renumber brings up to date after an insertion. Actions that wait for a menu or a timer hold the
 * record instead of the row, because the row may be gone when they finish.
 */
#include "views/ToDoListView.h"

#include <algorithm>

#include <velcore/Clock.h>
#include <velcore/DragAndDrop.h>
#include <velcore/ErrorFrame.h>
#include <velcore/HostPopupMenu.h>
#include <velcore/HostView.h>

#include "core/ItemAccessor.h"
#include "core/ItemDrop.h"
#include "core/ToDoApp.h"
#include "core/ToDoDocument.h"
#include "core/ToDoIds.h"
#include "core/ToDoStore.h"
#include "views/ItemMarks.h"
#include "views/ToDoRow.h"

namespace tasks {
namespace {

// The popups open over the column, this wide.
constexpr int kPopupWidth = 75;

// Three-way comparison by less-than. Subtracting instead would go wrong for unsigned values such
// as the order numbers.
template <typename T>
int Order(T a, T b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

}  // namespace

ToDoListView::ToDoListView(vel::HostView& view, vel::Rect frame, ToDoDocument& document,
                           int16_t kind, const int16_t& sortCommand, const int16_t* showDueDate)
    : vel::HostListBox(view, frame, true),
      document_(document),
      kind_(kind),
      sortCommand_(sortCommand),
      showDueDate_(showDueDate),
      font_(vel::TheLook().entryFont),
      style_(vel::TheLook().entryStyle) {
    SetRowHeight(int16_t(vel::GetFontMetrics(font_).Height() + 3));
    // Only the To-Do list edits through popups. For other kinds the choosing methods find no popup
    // and return.
    if (kind_ == kToDoKind) {
        priorityPopup_ = &MakePane<vel::HostPopupMenu>(vel::Rect{}, view.Module(), kPriorityPopup);
        statusPopup_ = &MakePane<vel::HostPopupMenu>(vel::Rect{}, view.Module(), kStatusPopup);
        priorityPopup_->SetVisible(false);
        statusPopup_->SetVisible(false);
    }
}

ToDoListView::~ToDoListView() = default;

void ToDoListView::LayOutColumns(int right, const vel::HostFont& headerFont) {
    columns_.c0 = 5;
    columns_.c1 = 20;
    columns_.c2 = 45;
    // The host writes four-digit years: a date is as wide as "88/88/8888".
    const int dateWidth = std::max(vel::TextWidth(font_, "88/88/8888"),
                                   vel::TextWidth(headerFont, vel::LoadResString(View().Module(),
                                                                                 kStringDueDateHeading)));
    // With the column shown, a right edge of 400 and a date width of 60 put c3 at 400 - 72 = 328.
    // With it hidden, c3 is the right edge itself and the text gets the space.
    columns_.c3 = ShowsDueDate() ? right - (dateWidth + 12) : right;
    Invalidate();
}

void ToDoListView::SetColumns(const Columns& columns) {
    columns_ = columns;
    Invalidate();
}

void ToDoListView::Fill(const vel::RecordList& records) {
    // A press still waiting belongs to the old rows and must not toggle a status or open a menu
    // after the refill.
    hold_.Cancel();
    BeginFill();
    Clear();
    for (const vel::RecordPtr& record : records) {
        Append(MakeRow(record));
    }
    EndFill();
}

std::unique_ptr<vel::HostListEntry> ToDoListView::MakeRow(vel::RecordPtr record) {
    return std::make_unique<ToDoRow>(std::move(record));
}

ToDoRow* ToDoListView::CurrentRow() const {
    // Gives null when nothing is selected, as the cast of a null pointer is null.
    return dynamic_cast<ToDoRow*>(Selected());
}

bool ToDoListView::Reveal(const vel::RecordPtr& record) {
    vel::HostListEntry* row = FindRecord(*record);
    if (row == nullptr) {
        return false;
    }
    Select(row);
    ScrollIntoView(*row);
    return true;
}

bool ToDoListView::Accepts(const vel::HostRecord& record) const {
    // Both tests matter: the record must lie in this document's file and be of the kind this list
    // shows.
    return record.Store() == document_.Store() && record.Data().Kind() == kind_;
}

int ToDoListView::Compare(const vel::HostListEntry& a, const vel::HostListEntry& b) const {
    // Rows stay where they were put until the user sorts again.
    if (!resorting_) {
        return 0;
    }
    const ItemAccessor x(a.Record());
    const ItemAccessor y(b.Record());
    const int priority = Order(x.Priority(), y.Priority());
    const int status = Order(x.Status(), y.Status());
    const int due = Order(x.DueDate(), y.DueDate());
    // The default order, by due date, then priority, then status; the other two sort commands
    // replace it below.
    int criteria[3] = {due, priority, status};
    if (sortCommand_ == kSortByPriority) {
        criteria[0] = priority;
        criteria[1] = status;
        criteria[2] = due;
    } else if (sortCommand_ == kSortByStatus) {
        criteria[0] = status;
        criteria[1] = priority;
        criteria[2] = due;
    }
    int result = 0;
    // The first criterion that differs decides. Sorting by priority, two items of equal priority
    // are placed by status, and the due date counts only if that is equal too.
    for (int criterion : criteria) {
        if (criterion != 0) {
            result = criterion;
            break;
        }
    }
    // Items equal in all three keep the order of their saved numbers.
    return result != 0 ? result : Order(x.Order(), y.Order());
}

void ToDoListView::Resort() {
    // Compare calls all rows equal unless this flag is set, so it must enclose the sort and be
    // cleared afterwards, or later insertions would move rows.
    resorting_ = true;
    Sort();
    resorting_ = false;
}

ToDoRow& ToDoListView::InsertItem(const vel::RecordPtr& record, size_t position) {
    // A position past the end means the end.
    position = std::min(position, Count());
    auto& row = static_cast<ToDoRow&>(InsertAt(position, MakeRow(record)));
    // Renumbering is left out during a fill, when the list is still incomplete.
    if (!IsFilling()) {
        Renumber();
    }
    return row;
}

// Makes each item's order equal to its row index and commits only those that differ. If a new item
// with order 1 goes between orders 0 and 1, the rows read 0, 1, 1, 2 and only the last two are
// written, as 2 and 3. One StoreUpdate encloses all the commits, and its End gives the status to
// check.
void ToDoListView::Renumber() {
    vel::HostDatabaseFile* store = document_.Store();
    if (store == nullptr) {
        return;
    }
    vel::StoreUpdate update(*store);
    ItemAccessor item;
    for (size_t i = 0; i < Count(); ++i) {
        item.LoadRecord(At(i)->Record());
        // Records that no longer belong to this store are passed over.
        if (item.Order() != uint32_t(i) && item.Record()->Store() == store) {
            item.SetOrder(uint32_t(i));
            store->CommitRecord(*item.Record());
        }
    }
    if (const int16_t status = update.End(); status != 0) {
        vel::RaiseError(status, nullptr, store->Path());
    }
}

void ToDoListView::NewItem() {
    ToDoStore* store = document_.Items();
    if (store == nullptr || kind_ != kToDoKind) {
        return;
    }
    // An open edit is ended before the selection changes, while its row is still the current one.
    if (ToDoRow* current = CurrentRow()) {
        current->EndEdit(true);
    }
    Select(nullptr);
    const vel::RecordPtr record = store->NewRecord();
    // Kind and order are set before the commit, so the stored record already has them. Rows count
    // from 0, which makes Count() the order of the new last row.
    ItemAccessor(record).InitItem(kToDoKind, uint32_t(Count()));
    store->CommitRecord(*record);
    ToDoRow& row = InsertItem(record, Count());
    Select(&row);
    ScrollIntoView(row);
    row.BeginEdit(ToDoRow::Field::kText);
}

void ToDoListView::SetCurrentPriority(int16_t priority) {
    ToDoRow* row = CurrentRow();
    if (row == nullptr || row->Record()->Store() == nullptr) {
        return;
    }
    ItemAccessor item(row->Record());
    if (item.Priority() == priority) {
        return;
    }
    item.SetPriority(priority);
    item.Record()->Store()->CommitRecord(*item.Record());
}

void ToDoListView::ChoosePriority(ToDoRow& row) {
    if (priorityPopup_ == nullptr) {
        return;
    }
    // Kept across the menu call; nothing after Run uses the row, which may have been removed by
    // then.
    const vel::RecordPtr record = row.Record();
    const int16_t priority = ItemAccessor(record).Priority();
    priorityPopup_->SetChosen(ItemMarks::PriorityPosition(priority));
    const vel::Rect frame = row.Frame();
    priorityPopup_->SetFrame(vel::Rect{frame.top, int16_t(Frame().left + columns_.c0),
                                       frame.bottom,
                                       int16_t(Frame().left + columns_.c0 + kPopupWidth)});
    const int position =
        priorityPopup_->Run(vel::Point{int16_t(Frame().left + columns_.c0), frame.top});
    // Position 0 means nothing was chosen. The store is tested after the menu closes because the
    // record may have left it meanwhile.
    if (position == 0 || record->Store() == nullptr) {
        return;
    }
    const int16_t chosen = ItemMarks::PriorityOfPosition(position);
    if (chosen == priority) {
        return;
    }
    ItemAccessor item(record);
    item.SetPriority(chosen);
    record->Store()->CommitRecord(*record);
}

// Only starts the hold; Release or the timer decides what follows. A click turns a completed item
// back to no status and any other status to completed. The status is read when the click ends, not
// when it begins.
void ToDoListView::PressStatus(ToDoRow& row) {
    const vel::RecordPtr record = row.Record();
    hold_.Begin(
        [this, record] {
            const int16_t status = ItemAccessor(record).Status();
            SetStatus(record, status == kCompleted ? kNoStatus : kCompleted);
        },
        [this, record] { RunStatusMenu(record); });
}

void ToDoListView::RunStatusMenu(const vel::RecordPtr& record) {
    // The row is looked up afresh, since the timer may fire after it has left the list.
    vel::HostListEntry* row = FindRecord(*record);
    if (statusPopup_ == nullptr || row == nullptr) {
        return;
    }
    const ToDoApp* app = ToDoApp::Loaded();
    // Set at every opening, so the caption follows the application's current custom status text.
    statusPopup_->SetItemCaption(kCustomStatusItem,
                                 app != nullptr ? app->CustomStatus()
                                                : vel::LoadResString(View().Module(), kStringCustom));
    const int16_t status = ItemAccessor(record).Status();
    statusPopup_->SetChosen(ItemMarks::StatusPosition(status));
    const int position =
        statusPopup_->Run(vel::Point{int16_t(Frame().left + columns_.c1), row->Frame().top});
    if (position == 0) {
        return;
    }
    const int16_t chosen = ItemMarks::StatusOfPosition(position);
    if (chosen != status) {
        SetStatus(record, chosen);
    }
}

void ToDoListView::SetStatus(const vel::RecordPtr& record, int16_t status) {
    if (record->Store() == nullptr) {
        return;
    }
    ItemAccessor item(record);
    if (item.Status() == status) {
        return;
    }
    // The time of the change goes along with the new status. Returning early for an equal status
    // avoids a needless commit and a new time.
    item.SetStatus(status, vel::GetNowSeconds());
    record->Store()->CommitRecord(*record);
}

bool ToDoListView::Release(const vel::HostEvent& event) {
    // A release that ends a pending press is used up here. Once the hold has opened the menu
    // nothing is pending, and the release goes to the list box.
    if (hold_.Released()) {
        return true;
    }
    return vel::HostListBox::Release(event);
}

bool ToDoListView::Key(const vel::HostEvent& event) {
    return vel::HostListBox::Key(event);
}

bool ToDoListView::PressOutside(const vel::HostEvent& event) {
    // A click below the rows starts a new item there, at the end of the list.
    if (kind_ != kToDoKind || event.where.y < LinesArea().top) {
        return false;
    }
    NewItem();
    return true;
}

bool ToDoListView::DragOver(const vel::HostEvent& event) {
    // Refuses the drag when the file is missing or cannot be written.
    return event.drag != nullptr && document_.Store() != nullptr && !document_.Store()->IsWriteProtected();
}

// Takes the dragged records one by one, placing each after the one before. A record already in
// this To-Do list is removed and inserted again, unless the drag is a copy. An error stops the
// loop, but records already taken stay, and the last of them is still selected.
bool ToDoListView::Drop(const vel::HostEvent& event) {
    vel::DragSession* drag = event.drag;
    ToDoStore* store = document_.Items();
    if (drag == nullptr || store == nullptr) {
        return false;
    }
    // A negative line position is treated as the top of the list.
    size_t position = size_t(std::max(0, LinePositionOf(event.where)));
    // The list is copied: a source that lets a moved record go may change the drag.
    const std::vector<vel::RecordPtr> records = drag->Records();
    vel::RecordPtr last;
    const bool failed = vel::Guarded(document_.App().Instance(), [&] {
        for (const vel::RecordPtr& record : records) {
            if (vel::HostListEntry* old = FindRecord(*record); old != nullptr && !drag->IsCopy()) {
                if (kind_ == kArchivedKind) {
                    continue;  // already on this list
                }
                const int index = IndexOf(*old);
                // Removing a row above the target moves the target up by one. Dragging A in A, B,
                // C, D to position 3 makes it 2, which gives B, C, A, D.
                if (index >= 0 && size_t(index) < position) {
                    --position;
                }
                Remove(*old);
            }
            const ItemDrop::Result taken = ItemDrop::Take(*store, record, drag->IsCopy(), kind_,
                                                          uint32_t(position), vel::GetNowSeconds());
            if (!taken.item) {
                continue;
            }
            // Completes the move at the source only for a record from another store that Take did
            // not move itself.
            if (!taken.moved && !drag->IsCopy() && record->Store() != store) {
                vel::CompleteMove(*drag, record);
            }
            // Taking the item may already have given it a row, and a second one must not be added.
            if (FindRecord(*taken.item) == nullptr) {
                InsertItem(taken.item, position);
            }
            last = taken.item;
            ++position;
        }
    });
    if (failed) {
        vel::ReportError();
    }
    if (last) {
        Reveal(last);
    }
    return true;
}

void ToDoListView::RecordMovedAway(const vel::RecordPtr& record) {
    if (vel::HostListEntry* row = FindRecord(*record)) {
        Remove(*row);
    }
}

vel::CursorKind ToDoListView::CursorAt(vel::Point point) const {
    // A negative line means the point is on no row, so At must not be called with it.
    const int line = LineAt(point);
    if (line < 0) {
        return vel::CursorKind::kArrow;
    }
    switch (At(size_t(line))->HitPart(point)) {
        case ToDoRow::kStatus:
            return vel::CursorKind::kHand;
        case ToDoRow::kText:
        case ToDoRow::kDue:
            return vel::CursorKind::kIBeam;
        default:
            return vel::CursorKind::kArrow;
    }
}

}  // namespace tasks
