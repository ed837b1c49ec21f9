#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include <velcore/DateText.h>
#include <velcore/HostFont.h>
#include <velcore/HostLook.h>
#include <velcore/HostViewPane.h>

#include "views/CalendarBody.h"
#include "views/MonthSpan.h"

namespace cal {

class BannerBand;
class CalendarDocument;
class DayCell;

// The body of the month window: the weekday names over a grid of weeks x 7 day
// cells, Sunday first, with the banner events drawn over the cells by the band. The
// grid draws what lies under the cells' lines (grid lines, day numbers, today's mark)
// and hands the presses, keys and drops that the band does not take to the cell under
// the pointer.
class MonthGrid : public vel::HostViewPane, public CalendarBody {
public:
    MonthGrid(vel::HostView& view, vel::Rect frame, CalendarDocument& document,
              const MonthSpan& span);
    ~MonthGrid() override;

    CalendarDocument& Document() const { return document_; }
    const MonthSpan& Span() const { return span_; }

    // ---- Parts ----
    size_t CellCount() const { return cells_.size(); }
    DayCell* CellAt(size_t index) const { return index < cells_.size() ? cells_[index] : nullptr; }
    DayCell* CellOfDate(vel::TimeValue date) const override;
    // The cell whose box holds the point; -1 for none.
    int CellIndexAt(vel::Point point) const;
    BannerBand& Band() const { return *band_; }
    // The weekday names' row and the grid below it.
    vel::Rect WeekdayRow() const;
    vel::Rect GridArea() const;
    // The look's box of cell index (outer) and the place of its list (inner).
    vel::HostLook::GridCell CellBox(size_t index) const;
    // Where a cell draws its day number, behind its lines.
    vel::Rect NumberBox(size_t index) const;
    // Where a press on a cell opens its day: the corner where the number ends.
    vel::Rect CaptionOf(size_t index) const;
    // The sizes of the day numbers of the month's dates and of the others.
    struct NumberSizes {
        int16_t inMonth = 0;
        int16_t otherMonth = 0;
    };
    NumberSizes DayNumberSizes() const;
    // The weekday names' form (full, short, letter) and size for the columns now.
    vel::NameForm WeekdayForm() const;

    // ---- Selection ----
    void SelectCell(DayCell* cell);
    void SelectBand();
    // The banner pencil of the header: while it is on, a press on the grid makes a
    // banner there.
    bool PencilOn() const { return pencilOn_; }
    void SetPencilOn(bool on) { pencilOn_ = on; }
    // Told when the pencil has made its banner and turned itself off.
    std::function<void()> onPencilUsed;
    void PencilUsed();

    // ---- CalendarBody ----
    void Build() override;
    void DropRecords() override;
    DayCell* SelectedCell() const override;
    bool BandSelected() const override { return bandSelected_; }
    void CellChosen(DayCell& cell) override;
    void RecordChanged(const vel::RecordPtr& record, vel::RecordChange change) override;
    bool SelectRecord(vel::RecordId id) override;
    void DrawOver(vel::HostPort& port) override;
    vel::RecordPtr SelectedBanner() const override;
    // Commits the text being typed into a banner.
    void EndEdit();

    // ---- Pane ----
    void Draw(vel::HostPort& port, vel::Rect area) override;
    bool Press(const vel::HostEvent& event) override;
    bool Release(const vel::HostEvent& event) override;
    bool PointerMoved(const vel::HostEvent& event) override;
    bool Key(const vel::HostEvent& event) override;
    bool DragOver(const vel::HostEvent& event) override;
    void DragLeave() override;
    bool Drop(const vel::HostEvent& event) override;
    vel::CursorKind CursorAt(vel::Point point) const override;

protected:
    void FrameChanged(vel::Rect oldFrame) override;

private:
    void MakeCells();
    void Fill();
    void BandFill();
    void LayoutCells();
    // The pane of a cell under the point that takes a forwarded event: its edit
    // field or the cell itself.
    vel::HostViewPane* TargetAt(vel::Point point) const;
    bool IsLive(const vel::HostViewPane* pane) const;
    int16_t WeekdayRowHeight() const;
    void DrawGridLines(vel::HostPort& port) const;
    void DrawDayNumbers(vel::HostPort& port) const;
    void DrawWeekdays(vel::HostPort& port) const;

    CalendarDocument& document_;
    const MonthSpan& span_;
    std::vector<DayCell*> cells_;
    BannerBand* band_ = nullptr;
    DayCell* selected_ = nullptr;
    bool bandSelected_ = false;
    bool pencilOn_ = false;
    // The pane a forwarded press went to, which gets the moves and the release.
    vel::HostViewPane* pressTarget_ = nullptr;
    DayCell* dropCell_ = nullptr;
};

}  // namespace cal
