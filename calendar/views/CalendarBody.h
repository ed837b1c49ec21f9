#pragma once

#include <velcore/Geometry.h>
#include <velcore/HostRecord.h>
#include <velcore/RecordWatcher.h>
#include <velcore/TimeValue.h>

namespace vel {
class HostPort;
}

namespace cal {

class DayCell;

// What a calendar window asks of its body, whatever the view: build and fill its
// cells, let go of their records, say which cell is selected, hear of changed
// records, and draw what lies over its cells.
class CalendarBody {
public:
    virtual ~CalendarBody() = default;

    // Makes the cells for the view's dates again and fills them.
    virtual void Build() = 0;
    // Lets go of every record shown (before the store reads its file again).
    virtual void DropRecords() = 0;
    // The cell that has the selection; null when none has (or the band has it).
    virtual DayCell* SelectedCell() const = 0;
    // The month view's banner band has the selection.
    virtual bool BandSelected() const { return false; }
    // The cell of a date, when the body shows it.
    virtual DayCell* CellOfDate(vel::TimeValue date) const = 0;
    // A line of cell was selected: the body's selection moves there.
    virtual void CellChosen(DayCell& cell) = 0;
    // A record of the document was added, changed or deleted.
    virtual void RecordChanged(const vel::RecordPtr& record, vel::RecordChange change) = 0;
    // Selects the line of the record; false when the body shows none.
    virtual bool SelectRecord(vel::RecordId id) = 0;
    // Draws over the cells: the frame of the selected cell.
    virtual void DrawOver(vel::HostPort& /*port*/) {}
    // The record of the selected banner, when the band has the selection.
    virtual vel::RecordPtr SelectedBanner() const { return nullptr; }
};

}  // namespace cal
