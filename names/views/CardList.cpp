/*
 * Shows the cards of an address book as a scrolling table and turns presses and keys into
 * selecting, editing, dragging and column sizing. Press notes what the press may become in
 * sizing_, pressedRow_ and pendingEdit_, and PointerMoved and Release then act on it. An edit runs
 * in a pane laid over the cell, and EndEdit carries its text to the card store. SetRows and a
 * change of selection end a running edit before they replace rows_ or selected_. Cards are looked
 * up by id when needed, so a listed row may yield no card.
 */
#include "views/CardList.h"

#include <algorithm>
#include <cstdlib>

#include <velcore/DragAndDrop.h>
#include <velcore/HostDeleteCommand.h>
#include <velcore/HostEditField.h>
#include <velcore/HostLook.h>
#include <velcore/HostPort.h>
#include <velcore/HostUndo.h>
#include <velcore/HostView.h>
#include <velcore/RecordAccessor.h>

#include "core/AddressBookDocument.h"
#include "core/CardStore.h"
#include "core/NameIds.h"
#include "views/TabStrip.h"

namespace names {
namespace {

const vel::Colour kRuleColour{57568, 57568, 57568};
const vel::Colour kSelectedBack{52428, 57568, 65535};
// A press moved this far becomes a drag.
constexpr int kDragDistance = 4;

}  // namespace

CardList::CardList(vel::HostView& view, vel::Rect frame, AddressBookDocument& document)
    : vel::HostViewPane(view, frame), document_(document) {}

// Replaces the listed ids and keeps the same card selected, even if it moved to another row; a
// card no longer listed leaves the selection at -1. onSelect is not called for this. The scroll
// position stays where it was unless the new list is too short: with 10 rows and 4 visible, first_
// is held to 6 at most.
void CardList::SetRows(std::vector<vel::RecordId> rows) {
    EndEdit(true);
    const vel::RecordId was = selected_ >= 0 && size_t(selected_) < rows_.size() ? rows_[size_t(selected_)] : 0;
    rows_ = std::move(rows);
    selected_ = was != 0 ? RowOf(was) : -1;
    first_ = std::clamp(first_, 0, std::max(0, int(rows_.size()) - VisibleRows()));
    Invalidate();
}

int CardList::RowOf(vel::RecordId id) const {
    const auto at = std::find(rows_.begin(), rows_.end(), id);
    return at == rows_.end() ? -1 : int(at - rows_.begin());
}

vel::RecordPtr CardList::CardAt(size_t row) const {
    // A negative row cast to size_t becomes huge, so this test also turns "nothing selected" into
    // no card.
    if (row >= rows_.size() || document_.Cards() == nullptr) {
        return nullptr;
    }
    return document_.Cards()->FindRecordById(rows_[row]);
}

int CardList::VisibleRows() const {
    // Whole rows only, but at least one, so that paging still moves in a very low frame.
    return std::max(1, Frame().Height() / kRowHeight);
}

// A row past the end becomes the last one, which is -1 in an empty list. Choosing the row already
// selected does nothing: an edit in it stays open and onSelect is not called.
void CardList::Select(int row) {
    if (row >= int(rows_.size())) {
        row = int(rows_.size()) - 1;
    }
    if (row == selected_) {
        return;
    }
    EndEdit(true);
    selected_ = row;
    Invalidate();
    if (onSelect) {
        onSelect();
    }
}

int CardList::BoundaryAt(int16_t x) const {
    const int visible = document_.Columns().VisibleCount();
    for (int column = 0; column < visible; ++column) {
        // A right edge at 100 is caught from 98 to 102. Where two boundaries are that close, the
        // left one wins.
        if (std::abs(x - ColumnEdges(column).second) <= 2) {
            return column;
        }
    }
    return -1;
}

vel::CursorKind CardList::CursorAt(vel::Point point) const {
    return BoundaryAt(point.x) >= 0 ? vel::CursorKind::kResizeColumn
                                    : vel::HostViewPane::CursorAt(point);
}

void CardList::ShowFirst(int row) {
    first_ = std::clamp(row, 0, std::max(0, int(rows_.size()) - VisibleRows()));
    Invalidate();
}

void CardList::ScrollIntoView(int row) {
    if (row < first_) {
        ShowFirst(row);
    } else if (row >= first_ + VisibleRows()) {
        // Scrolls just far enough for row to become the last whole one: with 10 visible rows, row
        // 25 makes 16 the first.
        ShowFirst(row - VisibleRows() + 1);
    }
}

// Adds up the widths of the columns before this one, starting after the check box. The visible
// columns are taken to be the first ones in the settings. The right edge is exclusive and is where
// the next column starts.
std::pair<int16_t, int16_t> CardList::ColumnEdges(int column) const {
    const ColumnSettings& columns = document_.Columns();
    int left = Frame().left + kCheckWidth;
    for (int i = 0; i < column; ++i) {
        left += columns.At(size_t(i)).width;
    }
    return {int16_t(left), int16_t(left + columns.At(size_t(column)).width)};
}

vel::Rect CardList::RowRect(int row) const {
    const vel::Rect frame = Frame();
    // Depends on first_, so a rectangle taken before scrolling is out of date afterwards. Rows
    // scrolled out of view get places outside the frame.
    const int top = frame.top + (row - first_) * kRowHeight;
    return vel::Rect{int16_t(top), frame.left, int16_t(top + kRowHeight), frame.right};
}

int CardList::RowAt(vel::Point point) const {
    const vel::Rect frame = Frame();
    if (!frame.Contains(point)) {
        return -1;
    }
    // With first_ at 5, a point 40 pixels below the top lies in row 5 + 40 / 17 = 7. The space
    // below the last card counts as no row.
    const int row = first_ + (point.y - frame.top) / kRowHeight;
    return row < int(rows_.size()) ? row : -1;
}

int CardList::ColumnAt(int16_t x) const {
    const int visible = document_.Columns().VisibleCount();
    for (int column = 0; column < visible; ++column) {
        const auto [left, right] = ColumnEdges(column);
        if (x >= left && x < right) {
            return column;
        }
    }
    return -1;
}

void CardList::Draw(vel::HostPort& port, vel::Rect /*area*/) {
    const vel::Rect frame = Frame();
    port.FillRect(frame, vel::TheLook().listColour);
    port.SetFont(vel::TheLook().entryFont);
    const ColumnSettings& columns = document_.Columns();
    const int visible = columns.VisibleCount();
    // One more than the whole rows, for the row cut by the lower edge.
    const int last = std::min(int(rows_.size()), first_ + VisibleRows() + 1);
    for (int row = first_; row < last; ++row) {
        const vel::RecordPtr card = CardAt(size_t(row));
        const vel::Rect line = RowRect(row);
        if (row == selected_) {
            port.FillRect(line, kSelectedBack);
        }
        port.SetForeColour(kRuleColour);
        port.DrawLine({line.left, int16_t(line.bottom - 1)}, {int16_t(line.right - 1), int16_t(line.bottom - 1)});
        // The row of a card that cannot be found keeps its background and rule but stays blank.
        if (!card) {
            continue;
        }
        const vel::ConstRecordAccessor fields(card.get());
        const vel::Rect box{int16_t(line.top + 3), int16_t(line.left + 4), int16_t(line.top + 14),
                            int16_t(line.left + 15)};
        port.SetForeColour(vel::kGrey);
        port.FrameRect(box);
        port.SetForeColour(vel::kBlack);
        if (fields.GetFieldShort(kCheckedTag) != 0) {
            TabStrip::DrawCheckMark(port, box);
        }
        for (int column = 0; column < visible; ++column) {
            // The editor pane covers this cell and shows its text itself.
            if (editor_ != nullptr && row == selected_ && column == editColumn_) {
                continue;
            }
            const auto [left, right] = ColumnEdges(column);
            const int field = columns.At(size_t(column)).field;
            const std::string text = fields.GetFieldText(FieldTag(field));
            // One line: a multi-line note shows its first line.
            const std::string firstLine = text.substr(0, text.find_first_of("\r\n"));
            port.DrawTextIn(vel::Rect{int16_t(line.top + 2), int16_t(left + 3), line.bottom, int16_t(right - 3)},
                            firstLine);
        }
    }
    // The columns' dividers run down the whole list.
    port.SetForeColour(kRuleColour);
    for (int column = 0; column < visible; ++column) {
        const int16_t right = ColumnEdges(column).second;
        port.DrawLine({int16_t(right - 1), frame.top}, {int16_t(right - 1), int16_t(frame.bottom - 1)});
    }
}

// Flips the mark and commits the card at once. A press on the check box leaves the selection as it
// is.
void CardList::ToggleChecked(const vel::RecordPtr& card) {
    vel::RecordAccessor fields(card);
    fields.SetFieldShort(kCheckedTag, fields.GetFieldShort(kCheckedTag) == 0 ? 1 : 0);
    document_.Cards()->CommitRecord(*card);
    Invalidate();
}

// Decides in a fixed order: column boundary, empty space, check box, double press, plain press. A
// boundary therefore wins over the row beneath it. The fields for a possible drag or edit are
// cleared first, so that the early returns leave nothing from the last press for PointerMoved or
// Release to act on.
bool CardList::Press(const vel::HostEvent& event) {
    TakeFocus();
    pressedRow_ = -1;
    pendingEdit_ = -1;
    sizing_ = BoundaryAt(event.where.x);
    if (sizing_ >= 0) {
        EndEdit(true);
        return true;
    }
    const int row = RowAt(event.where);
    if (row < 0) {
        EndEdit(true);
        return true;
    }
    const vel::RecordPtr card = CardAt(size_t(row));
    if (!card) {
        return true;
    }
    if (event.where.x < Frame().left + kCheckWidth) {
        ToggleChecked(card);
        return true;
    }
    if (event.IsDoublePress()) {
        EndEdit(true);
        if (onOpenCard) {
            onOpenCard(card);
        }
        return true;
    }
    // Has to be read before Select, after which the pressed row is the selected one in any case
    // and a first click would already open the editor.
    const bool wasSelected = row == selected_;
    Select(row);
    const int column = ColumnAt(event.where.x);
    // A click on the selected row edits the cell once the button comes up without
    // the card being dragged away.
    pendingEdit_ = wasSelected ? column : -1;
    pressedRow_ = row;
    pressedAt_ = event.where;
    return true;
}

bool CardList::PointerMoved(const vel::HostEvent& event) {
    if (sizing_ >= 0) {
        // Every column keeps at least its minimum width.
        ColumnSettings::Column& column = document_.Columns().At(size_t(sizing_));
        const int left = ColumnEdges(sizing_).first;
        // The width is measured from the column's own left edge, which does not move while its
        // right edge is dragged. Later columns shift along with it.
        column.width = int16_t(std::max<int>(column.minimumWidth, event.where.x - left));
        Invalidate();
        if (onColumnsChanged) {
            onColumnsChanged();
        }
        return true;
    }
    if (pressedRow_ < 0) {
        return false;
    }
    // The horizontal and vertical distances are added: 2 and 1 pixels are still a click, 2 and 2
    // start a drag.
    if (std::abs(event.where.x - pressedAt_.x) + std::abs(event.where.y - pressedAt_.y) <
        kDragDistance) {
        return true;
    }
    const vel::RecordPtr card = CardAt(size_t(pressedRow_));
    // Both are cleared before the command runs, so that one press starts no second drag and the
    // release after it opens no editor.
    pressedRow_ = -1;
    pendingEdit_ = -1;
    if (card) {
        vel::TheUndo().Execute(vel::NewDragCommand(*this, card));
    }
    return true;
}

bool CardList::Release(const vel::HostEvent& /*event*/) {
    sizing_ = -1;
    pressedRow_ = -1;
    // Taken and cleared before the editor opens, so a press leads to one edit at most.
    const int column = pendingEdit_;
    pendingEdit_ = -1;
    if (column >= 0) {
        EditColumn(column);
    }
    return true;
}

// Opens an edit pane over the cell. An edit in another cell is stored first, which is how Tab
// moves along the row. Nothing happens without a selected row, with a column that is not visible
// or when the card cannot be found.
void CardList::EditColumn(int column) {
    const int visible = document_.Columns().VisibleCount();
    if (selected_ < 0 || column < 0 || column >= visible) {
        return;
    }
    EndEdit(true);
    edited_ = CardAt(size_t(selected_));
    if (!edited_) {
        return;
    }
    // Must come before RowRect, whose result depends on the scroll position.
    ScrollIntoView(selected_);
    editColumn_ = column;
    const auto [left, right] = ColumnEdges(column);
    const vel::Rect line = RowRect(selected_);
    const int field = document_.Columns().At(size_t(column)).field;
    // The whole text, however long: nothing of it is cut by an edit.
    const std::string text = vel::ConstRecordAccessor(edited_.get()).GetFieldText(FieldTag(field));
    editor_ = &MakePane<vel::HostEditField>(
        vel::Rect{line.top, int16_t(left + 1), int16_t(line.bottom - 1), int16_t(right - 1)}, text);
    editor_->SelectAll();
    editor_->onCommit = [this] { EndEdit(true); };
    editor_->onCancel = [this] { EndEdit(false); };
    editor_->TakeFocus();
    Invalidate();
}

// The one way out of an edit. With commit set, the text is written to the card and the card
// committed, but only if the text differs, so that leaving a cell unchanged does not touch the
// store.
void CardList::EndEdit(bool commit) {
    if (editor_ == nullptr) {
        return;
    }
    vel::HostEditField* editor = editor_;
    // The members are reset before the commit and the removal of the pane: a further EndEdit set
    // off by either finds no editor and returns. The local pointer stays in use until RemovePane.
    editor_ = nullptr;
    const int column = editColumn_;
    editColumn_ = -1;
    vel::RecordPtr card = std::move(edited_);
    if (commit && card && column >= 0) {
        const int field = document_.Columns().At(size_t(column)).field;
        vel::RecordAccessor fields(card);
        if (fields.GetFieldText(FieldTag(field)) != editor->Text()) {
            fields.SetFieldText(FieldTag(field), editor->Text());
            document_.Cards()->CommitRecord(*card);
        }
    }
    RemovePane(*editor);
    TakeFocus();
    Invalidate();
}

bool CardList::Key(const vel::HostEvent& event) {
    if (editor_ != nullptr) {
        if (event.keyCode == vel::HostEvent::kKeyTab || event.character == vel::HostEvent::kCharTab) {
            const int visible = document_.Columns().VisibleCount();
            // Going back one is going forward by all but one: with 4 columns, Shift+Tab in column
            // 0 gives (0 + 3) % 4 = 3.
            const int step = event.Has(vel::HostEvent::kShift) ? visible - 1 : 1;
            EditColumn((editColumn_ + step) % visible);
            return true;
        }
        if (event.IsEscape()) {
            EndEdit(false);
            return true;
        }
        return false;
    }
    if (event.IsDeleteKey()) {
        if (const vel::RecordPtr card = selected_ >= 0 ? CardAt(size_t(selected_)) : nullptr) {
            // Deleting goes through the undo object rather than straight to the store, so that it
            // can be undone.
            vel::TheUndo().Execute(vel::NewDeleteCommand(card));
        }
        return true;
    }
    switch (event.keyCode) {
        case vel::HostEvent::kKeyUp:
            // With nothing selected, both arrow keys choose the first row. In an empty list Select
            // turns the row back into -1.
            Select(std::max(0, selected_ - 1));
            ScrollIntoView(selected_);
            return true;
        case vel::HostEvent::kKeyDown:
            Select(std::min(int(rows_.size()) - 1, selected_ + 1));
            ScrollIntoView(selected_);
            return true;
        case vel::HostEvent::kKeyPageUp:
            // Paging scrolls only; the selection stays, possibly out of view.
            ShowFirst(first_ - VisibleRows());
            return true;
        case vel::HostEvent::kKeyPageDown:
            ShowFirst(first_ + VisibleRows());
            return true;
        case vel::HostEvent::kKeyReturn:
            if (selected_ >= 0) {
                EditColumn(0);
            }
            return true;
        default:
            break;
    }
    // Control characters and 0x7F are not passed on as typing.
    if (event.character >= 0x20 && event.character != 0x7F && onTyped) {
        onTyped(event.character);
        return true;
    }
    return false;
}

bool CardList::DragOver(const vel::HostEvent& event) {
    // Cards dragged from this same list are refused.
    return event.drag != nullptr && event.drag->Source() != this;
}

bool CardList::Drop(const vel::HostEvent& event) {
    return onDrop && onDrop(event);
}

void CardList::RecordMovedAway(const vel::RecordPtr& /*record*/) {
    // A card dragged into another address book stays here too: a drag between books
    // copies.
}

}  // namespace names
