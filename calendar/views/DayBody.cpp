/*
 * Shows one date as a single DayCell that fills the page. Build replaces the cell, gives it its
 * look and fills it from the store; a new date is only stored until then, so the old cell keeps
 * its own date. Between builds, RecordChanged adds lines for records that have come to belong to
 * the date, and DropRecords empties the cell but leaves it in place.
 */
#include "views/DayBody.h"

#include <velcore/HostLook.h>
#include <velcore/HostPort.h>
#include <velcore/HostView.h>
#include <velcore/RectMath.h>

#include "core/CalendarDocument.h"
#include "core/CalendarStore.h"
#include "core/OccurrenceSpan.h"
#include "views/DayCell.h"

namespace cal {
namespace {

// The page's border around the ruled lines.
constexpr int kPageInset = 4;

}  // namespace

DayBody::DayBody(vel::HostView& view, vel::Rect frame, CalendarDocument& document,
                 vel::TimeValue date)
    : vel::HostViewPane(view, frame), document_(document), date_(vel::Midnight(date)) {}

vel::Rect DayBody::CellFrame() const {
    return vel::InsetRect(Frame(), kPageInset, kPageInset);
}

void DayBody::Build() {
    if (cell_ != nullptr) {
        RemovePane(*cell_);
        cell_ = nullptr;
    }
    const vel::HostLook& look = vel::TheLook();
    // The three flags let the cell list banners, scroll, and show end times if the preference is
    // on.
    cell_ = &MakePane<DayCell>(CellFrame(), document_, date_, true, true, true);
    cell_->SetFonts(look.entryFont, look.entryStyle);
    cell_->SetMargins(look.listMargins);
    cell_->SetBackground(DayCell::Background::kRuled);
    Fill();
    cell_->TakeFocus();
    Invalidate();
}

void DayBody::Fill() {
    CalendarStore* store = document_.Events();
    if (store == nullptr || document_.IsLocked() != 0) {
        return;
    }
    // First and last date are the same, so index 0 is the only date read; with no store, a locked
    // document or a failed query the new cell stays empty.
    OccurrenceSpan day(date_, date_);
    if (day.Fill(*store, true) != 0 || day.DateCount() == 0) {
        return;
    }
    day.SortLines();
    cell_->Fill(day.LinesOn(0));
}

void DayBody::DropRecords() {
    if (cell_ != nullptr) {
        cell_->Clear();
    }
}

void DayBody::RecordChanged(const vel::RecordPtr& record, vel::RecordChange change) {
    // This only adds: deletions and records already listed change nothing here.
    if (cell_ == nullptr || change == vel::RecordChange::kDeleted) {
        return;
    }
    if (cell_->FindRecord(*record) == nullptr && cell_->Accepts(*record)) {
        cell_->AddLine(record);
    }
}

bool DayBody::SelectRecord(vel::RecordId id) {
    if (cell_ == nullptr) {
        return false;
    }
    for (size_t i = 0; i < cell_->Count(); ++i) {
        if (cell_->At(i)->Record()->Id() == id) {
            cell_->Select(cell_->At(i));
            return true;
        }
    }
    return false;
}

void DayBody::Draw(vel::HostPort& port, vel::Rect /*area*/) {
    const vel::HostLook& look = vel::TheLook();
    port.FillRect(Frame(), look.windowColour);
    port.SetForeColour(look.gridLineColour);
    // The frame lies one pixel outside the cell, within the page inset.
    port.FrameRect(vel::InsetRect(CellFrame(), -1, -1));
}

void DayBody::FrameChanged(vel::Rect /*oldFrame*/) {
    if (cell_ != nullptr) {
        cell_->SetFrame(CellFrame());
        cell_->SetBox(CellFrame());
    }
}

DayCell* DayBody::CellOfDate(vel::TimeValue date) const {
    return cell_ != nullptr && cell_->Date() == vel::Midnight(date) ? cell_ : nullptr;
}

}  // namespace cal
