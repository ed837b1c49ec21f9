/*
 * Supplies what the archive list does differently from the shared list: its column places, its row
 * type and its answer to a press outside the rows. Columns are measured from the right edge in the
 * header's font and the item column takes the rest. The result goes to SetColumns, where the
 * header and the rows read it.
 */
#include "views/ArchiveListView.h"

#include <algorithm>

#include <velcore/HostView.h>
#include <velcore/ResourceModule.h>

#include "core/ToDoIds.h"
#include "views/ArchiveRow.h"

namespace tasks {

ArchiveListView::ArchiveListView(vel::HostView& view, vel::Rect frame, ToDoDocument& document,
                                 const int16_t& sortCommand)
    : ToDoListView(view, frame, document, kArchivedKind, sortCommand, nullptr) {}

void ArchiveListView::LayOutColumns(int right, const vel::HostFont& headerFont) {
    const vel::ResourceModule* module = View().Module();
    auto width = [&](int id) { return int(vel::TextWidth(headerFont, vel::LoadResString(module, id))); };
    // The host writes four-digit years, and the priority's name follows its mark.
    const int dates = int(vel::TextWidth(headerFont, "88/88/8888"));
    const int d = std::max(dates, width(kStringDueColumn));
    const int f = std::max(dates, width(kStringCompletedColumn)) + 15;
    int names = 0;
    // Counts on the four priority names having consecutive string ids, as ArchiveRow::Draw does
    // too.
    for (int id = kStringHigh; id < kStringHigh + 4; ++id) {
        names = std::max(names, width(id));
    }
    const int g = std::max(width(kStringPriorityColumn), names + 12) + 10;
    Columns columns;
    columns.c0 = right - f - d - g - 25;
    columns.c1 = right - f - d - 15;
    columns.c2 = right - f;
    // The item column keeps about 80 pixels: the others give way to its right.
    if (columns.c0 - 5 < 80) {
        // With c0 at 55 the item column is 50 wide: l is (82 - 50) / 3 = 10, c0 becomes 85, and
        // the three other columns lose 10 each. Starting from 82 makes up for the division's
        // remainder, so at least 80 remain.
        const int l = (82 - (columns.c0 - 5)) / 3;
        columns.c0 += 3 * l;
        columns.c1 += 2 * l;
        columns.c2 += l;
    }
    SetColumns(columns);
}

std::unique_ptr<vel::HostListEntry> ArchiveListView::MakeRow(vel::RecordPtr record) {
    return std::make_unique<ArchiveRow>(std::move(record));
}

bool ArchiveListView::PressOutside(const vel::HostEvent& /*event*/) {
    Select(nullptr);
    return true;
}

}  // namespace tasks
