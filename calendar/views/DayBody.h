#pragma once

#include <velcore/HostViewPane.h>
#include <velcore/TimeValue.h>

#include "views/CalendarBody.h"

namespace cal {

class CalendarDocument;
class DayCell;

// The body of the day window: one day cell over the whole page, on ruled lines, that
// lists every event of the date, banners first, with end times when the preference
// asks for them. The cell always has the selection.
class DayBody : public vel::HostViewPane, public CalendarBody {
public:
    DayBody(vel::HostView& view, vel::Rect frame, CalendarDocument& document, vel::TimeValue date);

    vel::TimeValue Date() const { return date_; }
    // The date shown from the next Build.
    void SetDate(vel::TimeValue date) { date_ = vel::Midnight(date); }
    DayCell& Cell() const { return *cell_; }

    // ---- CalendarBody ----
    void Build() override;
    void DropRecords() override;
    DayCell* SelectedCell() const override { return cell_; }
    DayCell* CellOfDate(vel::TimeValue date) const override;
    void CellChosen(DayCell& /*cell*/) override {}
    void RecordChanged(const vel::RecordPtr& record, vel::RecordChange change) override;
    bool SelectRecord(vel::RecordId id) override;

    void Draw(vel::HostPort& port, vel::Rect area) override;

protected:
    void FrameChanged(vel::Rect oldFrame) override;

private:
    vel::Rect CellFrame() const;
    void Fill();

    CalendarDocument& document_;
    vel::TimeValue date_;
    DayCell* cell_ = nullptr;
};

}  // namespace cal
