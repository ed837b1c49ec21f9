/*
 * Draws one item of the to-do list, tells which column a point falls in, and turns clicks, keys
 * and closed edit fields into changes of the item's record. A press goes through HitPart to a
 * drag, one of the list's popups or BeginEdit; a closed field comes back through EditCommitted,
 * which picks the commit by field_. Changes are undoable, except the first content of an empty
 * item and the removal of a blank one. Closing an edit can delete the item, so BeginEdit and Key
 * check that the row is still in its list before they go on.
 */
#include "views/ToDoRow.h"

#include <algorithm>

#include <velcore/DateText.h>
#include <velcore/DragAndDrop.h>
#include <velcore/HostDatabaseFile.h>
#include <velcore/HostDeleteCommand.h>
#include <velcore/HostEditField.h>
#include <velcore/HostLook.h>
#include <velcore/HostPort.h>
#include <velcore/HostSound.h>
#include <velcore/HostUndo.h>
#include <velcore/RecordLinks.h>
#include <velcore/RectMath.h>

#include "core/ItemAccessor.h"
#include "core/ItemEditChange.h"
#include "views/ItemMarks.h"
#include "views/ToDoListView.h"

namespace tasks {
namespace {

// An empty string is blank too; only spaces and tabs are skipped, so a line break counts as
// content.
bool IsBlankText(std::string_view text) {
    return text.find_first_not_of(" \t") == std::string_view::npos;
}

// The highlight of a selected row.
constexpr vel::Colour kHighlight{52428, 56540, 65535};

}  // namespace

ToDoRow::ToDoRow(vel::RecordPtr record) : vel::HostListEntry(std::move(record)) {
    // Reads through Record(), because the parameter has already been moved into the base.
    due_ = ItemAccessor(Record()).DueDate();
}

ToDoListView* ToDoRow::ListView() const {
    return static_cast<ToDoListView*>(List());
}

void ToDoRow::Refresh() {
    due_ = ItemAccessor(Record()).DueDate();
    vel::HostListEntry::Refresh();
}

bool ToDoRow::IsBlank() const {
    return IsBlankText(ItemAccessor(Record()).GetRecordText()) && due_ == 0;
}

void ToDoRow::Draw(vel::HostPort& port, vel::Rect frame) {
    const ToDoListView* list = ListView();
    if (list == nullptr) {
        return;
    }
    const ToDoListView::Columns& at = list->ColumnsAt();
    const int left = list->Frame().left;
    const ItemAccessor item(Record());
    port.SetFont(list->RowFont());
    if (IsSelected()) {
        // Filled before the grip and the texts, which it would otherwise paint over; starting at
        // c2 keeps it clear of the columns before.
        port.FillRect(vel::MakeRect(left + at.c2, frame.top + 1, frame.right, frame.bottom - 1),
                      kHighlight);
    }
    if (const auto colour = ItemMarks::ToDoColour(item.Priority(), port.ColourLevel())) {
        ItemMarks::DrawPriorityMark(port, left + at.c0, frame, *colour);
    }
    ItemMarks::DrawStatusGlyph(port, item.Status(), left + at.c1, frame);
    // The drag box: a grip of three short lines.
    port.SetForeColour(vel::kGrey);
    const int middle = frame.top + frame.Height() / 2;
    for (int dy : {-3, 0, 3}) {
        port.DrawLine(vel::Point{int16_t(left + at.c2 + 3), int16_t(middle + dy)},
                      vel::Point{int16_t(left + at.c2 + 9), int16_t(middle + dy)});
    }
    port.SetForeColour(list->RowStyle().text);
    if (vel::GetRecordLink(*Record()).has_value()) {
        port.DrawText(vel::Point{int16_t(left + at.c2 + 10), int16_t(frame.top + 1)}, "*");
    }
    if (!EditsField(Field::kText)) {
        const vel::Rect box =
            vel::MakeRect(left + at.c2 + 16, frame.top + 1, std::min<int>(left + at.c3 - 5, frame.right),
                          frame.bottom);
        port.DrawTextIn(box, item.GetRecordText());
    }
    if (due_ != 0 && list->ShowsDueDate() && !EditsField(Field::kDueDate)) {
        port.DrawTextIn(vel::MakeRect(left + at.c3 + 5, frame.top + 1, frame.right - 5, frame.bottom),
                        vel::FormatDate(due_));
    }
}

int ToDoRow::HitPart(vel::Point point) const {
    const ToDoListView* list = ListView();
    if (list == nullptr) {
        return kNone;
    }
    const ToDoListView::Columns& at = list->ColumnsAt();
    const vel::Rect frame = Frame();
    const int x = point.x - list->Frame().left;
    // The two mark squares are tested before the strips, so they win wherever they overlap one.
    // With c2 = 40 and c3 = 200, an x of 40 to 55 is the drag box, 56 to 199 the text, and 200 up
    // to the row's right edge the due date.
    if (ItemMarks::Square(list->Frame().left + at.c0, frame, ItemMarks::kMarkSize).Contains(point)) {
        return kPriority;
    }
    if (ItemMarks::Square(list->Frame().left + at.c1, frame, ItemMarks::kGlyphSize)
            .Contains(point)) {
        return kStatus;
    }
    if (x >= at.c2 && x < at.c2 + 16) {
        return kDragBox;
    }
    if (x >= at.c2 + 16 && x < at.c3) {
        return kText;
    }
    if (x >= at.c3 && point.x < frame.right) {
        return kDue;
    }
    return kNone;
}

bool ToDoRow::Press(const vel::HostEvent& event) {
    ToDoListView* list = ListView();
    if (list == nullptr) {
        return false;
    }
    switch (HitPart(event.where)) {
        case kDragBox:
            // An open edit is closed before the drag or a popup works on the record; the two field
            // cases leave that to BeginEdit.
            EndEdit(true);
            vel::TheUndo().Execute(vel::NewDragCommand(*list, Record()));
            return true;
        case kPriority:
            EndEdit(true);
            list->ChoosePriority(*this);
            return true;
        case kStatus:
            EndEdit(true);
            list->PressStatus(*this);
            return true;
        case kText:
            BeginEdit(Field::kText);
            return true;
        case kDue:
            BeginEdit(Field::kDueDate);
            return true;
        default:
            return false;
    }
}

bool ToDoRow::Key(const vel::HostEvent& event) {
    if (event.keyCode == vel::HostEvent::kKeyTab || event.character == vel::HostEvent::kCharTab) {
        // Read before EndEdit, after which EditsField is false for both fields. With no edit open
        // this is false, so Tab opens the due date; with that column hidden, Tab only closes the
        // edit.
        const bool wasDue = EditsField(Field::kDueDate);
        ToDoListView* list = ListView();
        EndEdit(true);
        // The edit may have removed the item.
        if (list != nullptr && List() == list && list->ShowsDueDate()) {
            BeginEdit(wasDue ? Field::kText : Field::kDueDate);
            if (vel::HostEditField* field = EditField()) {
                field->SelectAll();
            }
        }
        return true;
    }
    if (event.character == vel::HostEvent::kCharCommit) {
        EndEdit(true);
        return true;
    }
    if (event.IsDeleteKey() && !IsEditing()) {
        Delete();
        return true;
    }
    return false;
}

void ToDoRow::BeginEdit(Field field) {
    ToDoListView* list = ListView();
    if (list == nullptr || EditsField(field)) {
        return;
    }
    // The old edit has to close while field_ still names it, since EditCommitted reads field_ to
    // choose between text and date.
    EndEdit(true);
    if (List() != list) {
        return;  // the edit that closed removed the item
    }
    list->Select(this);
    const ToDoListView::Columns& at = list->ColumnsAt();
    const int left = list->Frame().left;
    const vel::Rect frame = Frame();
    field_ = field;
    vel::HostEditField* editor = nullptr;
    if (field == Field::kText) {
        // The whole text, however long: the field keeps all of it.
        const int from = left + at.c2 + 13;
        // With c2 = 40 and c3 = 200 the field runs from 53 to 197 past the list's left edge, so it
        // covers the drawn text box, 56 to 195.
        editor = &OpenEditField(vel::MakeRect(from, frame.top, from + (at.c3 - at.c2 - 16), frame.bottom),
                                ItemAccessor(Record()).GetRecordText());
    } else {
        const int from = left + at.c3 + 2;
        editor = &OpenEditField(vel::MakeRect(from, frame.top, frame.right + 1, frame.bottom),
                                due_ != 0 ? vel::FormatDate(due_) : std::string());
    }
    editor->SetFont(list->RowFont());
    editor->SetColours(list->RowStyle().text, list->RowStyle().back);
    Invalidate();
}

void ToDoRow::EditCommitted(std::string_view text) {
    if (field_ == Field::kText) {
        CommitText(text);
    } else {
        CommitDueDate(text);
    }
}

void ToDoRow::CommitText(std::string_view text) {
    const ItemAccessor item(Record());
    const bool hadText = !item.GetRecordText().empty();
    const bool hasDue = due_ != 0;
    // An empty text over an item that has only a date is no change. Clearing the text of a dated
    // item stores the empty text; with no date it leads to Delete, which is undoable if the
    // record's old text isn't blank and plain otherwise.
    if (text.empty() && !hadText && hasDue) {
        return;
    }
    if (!text.empty() || hasDue) {
        auto change = ItemEditChange::NewText(Record(), std::string(text));
        // A brand-new item takes its first text at once, with nothing to undo.
        change->SetUndoable(hadText || hasDue);
        vel::TheUndo().Execute(std::move(change));
        return;
    }
    Delete();
}

void ToDoRow::CommitDueDate(std::string_view text) {
    vel::TimeValue date = 0;
    const bool gave = !IsBlankText(text);
    if (gave && !vel::ParseDate(text, date)) {
        // A mistyped date changes nothing, not even the date it was typed over.
        vel::Beep();
        return;
    }
    const bool hadDue = due_ != 0;
    const bool hasText = !ItemAccessor(Record()).GetRecordText().empty();
    // A blank field leaves date at 0, which stands for no date. For an undated item with text that
    // is no change; for a dated one with text it clears the date; with no text either, nothing is
    // left and the item is deleted.
    if (!hadDue && !gave && hasText) {
        return;
    }
    if (gave || hasText) {
        auto change = ItemEditChange::NewDueDate(Record(), date);
        change->SetUndoable(hadDue || hasText);
        vel::TheUndo().Execute(std::move(change));
        return;
    }
    Delete();
}

void ToDoRow::EditCancelled() {
    vel::HostListEntry::EditCancelled();
    // A new item whose first edit is abandoned still holds nothing at this point, so it is removed
    // instead of staying as an empty row.
    if (IsBlank()) {
        Delete();
    }
}

void ToDoRow::Delete() {
    vel::HostDatabaseFile* store = Record()->Store();
    if (store == nullptr) {
        return;
    }
    if (IsBlank()) {
        // An item that holds nothing simply goes, with nothing to undo.
        store->DeleteRecord(*Record());
        return;
    }
    vel::TheUndo().Execute(vel::NewDeleteCommand(Record()));
}

}  // namespace tasks
