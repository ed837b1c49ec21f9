/*
 * Paints one archived item across the list's columns and handles the few things a user can do to
 * it: drag it by its left edge or delete it. Positions, font and text colour come from the owning
 * list, so a row without a list draws nothing and takes no press.
 */
#include "views/ArchiveRow.h"

#include <velcore/DateText.h>
#include <velcore/DragAndDrop.h>
#include <velcore/HostPort.h>
#include <velcore/HostUndo.h>
#include <velcore/RecordLinks.h>
#include <velcore/RectMath.h>

#include "core/ItemAccessor.h"
#include "core/ToDoIds.h"
#include "views/ItemMarks.h"
#include "views/ToDoListView.h"

namespace tasks {

void ArchiveRow::Draw(vel::HostPort& port, vel::Rect frame) {
    const ToDoListView* list = ListView();
    if (list == nullptr) {
        return;
    }
    const ToDoListView::Columns& at = list->ColumnsAt();
    const int left = list->Frame().left;
    const ItemAccessor item(Record());
    port.SetFont(list->RowFont());
    if (IsSelected()) {
        port.FillRect(frame, vel::Colour{52428, 56540, 65535});
    }
    port.SetForeColour(list->RowStyle().text);
    if (vel::GetRecordLink(*Record()).has_value()) {
        port.DrawText(vel::Point{int16_t(frame.left + 10), int16_t(frame.top + 1)}, "*");
    }
    // Sets the colour for each text, because DrawPriorityMark leaves the port black.
    auto text = [&](int from, int to, const std::string& value) {
        port.SetForeColour(list->RowStyle().text);
        port.DrawTextIn(vel::MakeRect(from, frame.top + 1, to, frame.bottom), value);
    };
    text(frame.left + 16, left + at.c0 - 5, item.GetRecordText());
    const int16_t priority = ShownPriority(item.Priority());
    // An item without a priority gets no mark, but its name is still written below.
    if (const auto colour = ItemMarks::ArchiveColour(priority, port.ColourLevel())) {
        ItemMarks::DrawPriorityMark(port, left + at.c0 + 5, frame, *colour);
    }
    // The shown priority is the offset from kStringHigh, so the strings must stay in the order of
    // the priority values.
    text(left + at.c0 + 17, left + at.c1 - 5,
         vel::LoadResString(list->View().Module(), kStringHigh + priority));
    // A date of zero means none, and its column stays blank.
    if (DueDate() != 0) {
        text(left + at.c1 + 5, left + at.c2 - 5, vel::FormatDate(DueDate()));
    }
    if (const vel::TimeValue done = item.DateCompleted(); done != 0) {
        text(left + at.c2 + 5, frame.right - 5, vel::FormatDate(done));
    }
}

int ArchiveRow::HitPart(vel::Point point) const {
    // The drag box is the first 16 pixels, 0 to 15; the item text starts at 16.
    const int x = point.x - Frame().left;
    return x >= 0 && x < 16 ? kDragBox : kNone;
}

bool ArchiveRow::Press(const vel::HostEvent& event) {
    ToDoListView* list = ListView();
    if (list == nullptr || HitPart(event.where) != kDragBox) {
        return false;
    }
    // The drag runs as a command through the undo object, not directly.
    vel::TheUndo().Execute(vel::NewDragCommand(*list, Record()));
    return true;
}

bool ArchiveRow::Key(const vel::HostEvent& event) {
    if (event.IsDeleteKey()) {
        Delete();
        return true;
    }
    return false;
}

}  // namespace tasks
