/*
 * Shows a span of weeks as a grid of day cells with a band of banners over them, and keeps one
 * selection across both. Build makes the cells in span order and fills them from the store, so a
 * cell's place in cells_ is also its date's index in the span. Positions are worked out from the
 * frame and the look when needed, and drawing, layout and hit tests share them. Pointer events are
 * passed on to the cell under them, and the pressed pane is remembered for the moves and release
 * that follow. A changed span needs a new Build.
 */
#include "views/MonthGrid.h"

#include <algorithm>
#include <string>

#include <velcore/Clock.h>
#include <velcore/DateParts.h>
#include <velcore/HostEditField.h>
#include <velcore/HostPort.h>
#include <velcore/HostView.h>
#include <velcore/RectMath.h>

#include "core/CalendarDocument.h"
#include "core/CalendarStore.h"
#include "core/OccurrenceSpan.h"
#include "rules/EventFields.h"
#include "views/BannerBand.h"
#include "views/CalendarWindow.h"
#include "views/DayCell.h"

namespace cal {
namespace {

constexpr const char* kWidestNumber = "00";

vel::TimeValue Today() {
    return vel::Midnight(vel::GetNowSeconds());
}

// The largest size of font at which "00" fits box, at most limit.
int16_t LargestFitting(const vel::HostFont& font, vel::Rect box, int limit) {
    // Size 1 is the answer even when nothing fits. The search stops at the first size too wide or
    // too high, so larger sizes are not tried.
    int16_t best = 1;
    for (int size = 1; size <= limit; ++size) {
        const vel::HostFont sized = font.WithSize(int16_t(size));
        if (vel::TextWidth(sized, kWidestNumber) > box.Width() ||
            vel::FontHeight(sized) > box.Height()) {
            break;
        }
        best = int16_t(size);
    }
    return best;
}

}  // namespace

MonthGrid::MonthGrid(vel::HostView& view, vel::Rect frame, CalendarDocument& document,
                     const MonthSpan& span)
    : vel::HostViewPane(view, frame), document_(document), span_(span) {}

MonthGrid::~MonthGrid() = default;

// ---- Geometry ----

int16_t MonthGrid::WeekdayRowHeight() const {
    const vel::HostLook& look = vel::TheLook();
    // With a 12-pixel font the row is 19 pixels high under a framed header, otherwise 17;
    // DrawWeekdays uses the spare height for a larger font.
    return int16_t(vel::FontHeight(look.weekdayFont) + (look.framedHeader ? 7 : 5));
}

vel::Rect MonthGrid::WeekdayRow() const {
    const vel::Rect frame = Frame();
    return vel::MakeRect(frame.left, frame.top, frame.right,
                         std::min<int>(frame.bottom, frame.top + WeekdayRowHeight()));
}

vel::Rect MonthGrid::GridArea() const {
    const vel::Rect frame = Frame();
    return vel::MakeRect(frame.left, WeekdayRow().bottom, frame.right, frame.bottom);
}

vel::HostLook::GridCell MonthGrid::CellBox(size_t index) const {
    // At least one row is asked for, so a span without weeks still gives Grid a usable row count.
    return vel::TheLook().Grid(GridArea(), std::max<int>(span_.Weeks(), 1), 7, int(index / 7),
                               int(index % 7));
}

// Gives the span index of the day whose outer box holds the point, margins included, or -1.
// Callers use the index on cells_ directly, so the cells must match the span.
int MonthGrid::CellIndexAt(vel::Point point) const {
    const vel::Rect area = GridArea();
    if (!area.Contains(point) || span_.Weeks() <= 0) {
        return -1;
    }
    for (size_t i = 0; i < span_.DayCount(); ++i) {
        if (CellBox(i).outer.Contains(point)) {
            return int(i);
        }
    }
    return -1;
}

DayCell* MonthGrid::CellOfDate(vel::TimeValue date) const {
    if (!span_.Contains(date)) {
        return nullptr;
    }
    return CellAt(span_.IndexOf(date));
}

MonthGrid::NumberSizes MonthGrid::DayNumberSizes() const {
    const vel::HostLook& look = vel::TheLook();
    NumberSizes sizes{look.fontSize, look.fontSize};
    // Mode 2, or a span without weeks, keeps the look's size for both kinds of number.
    if (look.dayNumberMode == 2 || span_.Weeks() <= 0) {
        return sizes;
    }
    // The number fills its cell, behind the lines; the neighbouring months' numbers
    // take two thirds of it.
    const vel::Rect outer = CellBox(0).outer;
    const vel::Rect box = vel::InsetRect(outer, 2, 2);
    const vel::Rect corner = vel::MakeRect(box.left, box.top, box.left + box.Width() * 2 / 3,
                                           box.top + box.Height() * 2 / 3);
    sizes.inMonth = LargestFitting(look.dayNumberFont, vel::InsetRect(box, 1, 1), outer.Height());
    sizes.otherMonth =
        LargestFitting(look.dayNumberFont, vel::InsetRect(corner, 1, 1), corner.Height());
    // The percentage comes after the fit: 30 at 80 percent becomes 24, and a tiny result is raised
    // to 1. Mode 1 also raises it to the look's size, even if that no longer fits the box.
    for (int16_t* size : {&sizes.inMonth, &sizes.otherMonth}) {
        *size = int16_t(std::max(1, *size * look.dayNumberPercent / 100));
        if (look.dayNumberMode == 1) {
            *size = std::max(*size, look.fontSize);
        }
    }
    return sizes;
}

vel::Rect MonthGrid::NumberBox(size_t index) const {
    return vel::InsetRect(CellBox(index).outer, 3, 3);
}

vel::Rect MonthGrid::CaptionOf(size_t index) const {
    // The place a press opens the day from: the corner of the look's placement where
    // the number's last digit lies, one line high, beside the cell's last line.
    const vel::HostLook& look = vel::TheLook();
    const vel::Rect inner = CellBox(index).inner;
    const int width = std::min<int>(vel::TextWidth(look.weekdayFont, kWidestNumber) + 6, inner.Width());
    const int height = std::min<int>(vel::FontHeight(look.entryFont) + 3, inner.Height());
    // The placement counts a three-by-three field row by row, so 5 is the middle row's right
    // column. Multiplying the free space by 0, 1 or 2 and halving it gives near edge, middle or
    // far edge: 40 free pixels put the caption at 0, 20 or 40.
    const int column = int(look.dayNumberPlacement) % 3;
    const int row = int(look.dayNumberPlacement) / 3;
    const int left = inner.left + (inner.Width() - width) * column / 2;
    const int top = inner.top + (inner.Height() - height) * row / 2;
    return vel::MakeRect(left, top, left + width, top + height);
}

vel::NameForm MonthGrid::WeekdayForm() const {
    const vel::HostFont& font = vel::TheLook().weekdayFont;
    const int column = CellBox(0).outer.Width();
    for (vel::NameForm form : {vel::NameForm::kFull, vel::NameForm::kShort}) {
        int widest = 0;
        for (int day = 0; day < 7; ++day) {
            widest = std::max<int>(widest, vel::TextWidth(font, vel::WeekdayName(day, form)));
        }
        // All seven names must fit with 6 pixels to spare, so that the columns share one form: a
        // 50-pixel column takes names of up to 44.
        if (widest <= column - 6) {
            return form;
        }
    }
    return vel::NameForm::kLetter;
}

// ---- Building ----

void MonthGrid::Build() {
    // These point to panes about to be removed, so they are cleared first. It also keeps
    // SelectCell below from treating a removed cell as the old selection.
    pressTarget_ = nullptr;
    dropCell_ = nullptr;
    selected_ = nullptr;
    bandSelected_ = false;
    for (DayCell* cell : cells_) {
        RemovePane(*cell);
    }
    cells_.clear();
    if (band_ != nullptr) {
        RemovePane(*band_);
        band_ = nullptr;
    }
    MakeCells();
    Fill();
    // The band lies over the cells: it is made after them.
    band_ = &MakePane<BannerBand>(GridArea(), *this);
    const vel::HostLook& look = vel::TheLook();
    band_->SetFonts(look.entryFont.WithStyle(vel::HostFont::kItalic), look.bannerStyle.text);
    BandFill();
    DayCell* today = CellOfDate(Today());
    // Selecting comes after the filling, so the window hears of a grid that already has its
    // records. Without today in the span the first cell is taken.
    SelectCell(today != nullptr ? today : CellAt(0));
    Invalidate();
}

void MonthGrid::MakeCells() {
    const vel::HostLook& look = vel::TheLook();
    for (size_t i = 0; i < span_.DayCount(); ++i) {
        const vel::HostLook::GridCell box = CellBox(i);
        DayCell& cell =
            MakePane<DayCell>(box.inner, document_, span_.DateAt(i), false, false, false);
        cell.SetFonts(look.entryFont, look.entryStyle);
        cell.SetBox(box.outer);
        cell.SetCaption(CaptionOf(i));
        cell.SetBackground(DayCell::Background::kNone);
        // The limit is taken last, after the fonts, box and caption are set; LayoutCells also
        // leaves it to the end.
        cell.SetLineLimit(cell.RowsThatFit());
        cells_.push_back(&cell);
    }
}

void MonthGrid::Fill() {
    CalendarStore* store = document_.Events();
    // With no store, a locked document or a failed query the cells stay as they are, which after
    // MakeCells means unfilled.
    if (store == nullptr || document_.IsLocked() != 0 || cells_.empty()) {
        return;
    }
    OccurrenceSpan days(span_.FirstShown(), span_.LastShown());
    if (days.Fill(*store, false) != 0) {
        return;
    }
    days.SortLines();
    for (size_t i = 0; i < days.DateCount(); ++i) {
        if (DayCell* cell = CellOfDate(days.DateAt(i))) {
            cell->Fill(days.LinesOn(i));
        }
    }
}

void MonthGrid::BandFill() {
    CalendarStore* store = document_.Events();
    if (store == nullptr || document_.IsLocked() != 0) {
        return;
    }
    vel::RecordList banners;
    if (store->QueryBanners(span_.FirstShown(), span_.LastShown(), banners) != 0) {
        return;
    }
    for (const vel::RecordPtr& banner : banners) {
        if (band_->Accepts(*banner)) {
            band_->Add(banner);
        }
    }
}

void MonthGrid::FrameChanged(vel::Rect /*oldFrame*/) {
    LayoutCells();
}

// Moves the existing panes instead of making new cells, so the chosen cell survives a resize.
void MonthGrid::LayoutCells() {
    for (size_t i = 0; i < cells_.size(); ++i) {
        const vel::HostLook::GridCell box = CellBox(i);
        cells_[i]->SetFrame(box.inner);
        cells_[i]->SetBox(box.outer);
        cells_[i]->SetCaption(CaptionOf(i));
        cells_[i]->SetLineLimit(cells_[i]->RowsThatFit());
    }
    if (band_ != nullptr) {
        band_->SetFrame(GridArea());
        band_->Rebuild();
    }
}

// ---- Selection ----

DayCell* MonthGrid::SelectedCell() const {
    return bandSelected_ ? nullptr : selected_;
}

void MonthGrid::SelectCell(DayCell* cell) {
    // Both parts matter: after a banner was selected, selected_ may still be this cell, and
    // pressing it must take the selection back from the band.
    if (cell == selected_ && !bandSelected_) {
        return;
    }
    // A banner's text is committed first: its notice selects the band.
    EndEdit();
    DayCell* old = selected_;
    selected_ = cell;
    bandSelected_ = false;
    if (band_ != nullptr) {
        band_->Select(-1);
    }
    if (old != nullptr && old != cell) {
        old->Select(nullptr);
        // The selection frame reaches outside the box, so the area redrawn is 2 pixels larger on
        // each side.
        View().Invalidate(vel::InsetRect(old->Box(), -2, -2));
    }
    if (cell != nullptr) {
        View().Invalidate(vel::InsetRect(cell->Box(), -2, -2));
    }
    if (auto* window = dynamic_cast<CalendarWindow*>(&View())) {
        window->SelectionChanged();
    }
}

// Takes the selection from the cell's lines but leaves selected_ set; bandSelected_ decides which
// of the two counts. Which banner is chosen is kept by the band.
void MonthGrid::SelectBand() {
    if (selected_ != nullptr) {
        selected_->Select(nullptr);
        View().Invalidate(vel::InsetRect(selected_->Box(), -2, -2));
    }
    bandSelected_ = true;
    if (auto* window = dynamic_cast<CalendarWindow*>(&View())) {
        window->SelectionChanged();
    }
}

void MonthGrid::CellChosen(DayCell& cell) {
    SelectCell(&cell);
}

void MonthGrid::EndEdit() {
    if (band_ != nullptr) {
        band_->EndEdit();
    }
}

vel::RecordPtr MonthGrid::SelectedBanner() const {
    return bandSelected_ && band_ != nullptr ? band_->SelectedRecord() : nullptr;
}

void MonthGrid::PencilUsed() {
    pencilOn_ = false;
    if (onPencilUsed) {
        onPencilUsed();
    }
}

// ---- Records ----

void MonthGrid::DropRecords() {
    // The pressed pane may be a child of a cell, so it is forgotten before the cells are emptied.
    pressTarget_ = nullptr;
    for (DayCell* cell : cells_) {
        cell->Fill({});
    }
    if (band_ != nullptr) {
        band_->Clear();
    }
}

void MonthGrid::RecordChanged(const vel::RecordPtr& record, vel::RecordChange change) {
    // What the cells keep without a line they hear of only here.
    for (DayCell* cell : cells_) {
        cell->UnshownChanged(*record, change);
    }
    // A deletion ends here: the record must not reach the code below, which could add it again.
    if (change == vel::RecordChange::kDeleted) {
        if (band_ != nullptr) {
            band_->Remove(*record);
        }
        return;
    }
    const int16_t kind = record->Data().Kind();
    if (kind == kBannerEvent) {
        if (band_ == nullptr) {
            return;
        }
        // A banner the band no longer accepts is taken out; one it accepts is added and becomes
        // the selection, so a changed banner is selected after its notice.
        if (!band_->Accepts(*record)) {
            band_->Remove(*record);
            return;
        }
        band_->Select(band_->Add(record));
        SelectBand();
        return;
    }
    // The cells that already show it hear of it themselves.
    for (DayCell* cell : cells_) {
        // Holds is asked first, so a cell does not get a second line for the same record.
        if (!cell->Holds(*record) && cell->Accepts(*record)) {
            cell->AddLine(record);
        }
    }
}

// Searches the cells in date order before the band and stops at the first line with the id, so of
// several matches the earliest day wins.
bool MonthGrid::SelectRecord(vel::RecordId id) {
    for (DayCell* cell : cells_) {
        for (size_t i = 0; i < cell->Count(); ++i) {
            if (cell->At(i)->Record()->Id() == id) {
                // The cell comes first: changing cells clears the old cell's line and ends a
                // banner edit before the new line is marked.
                SelectCell(cell);
                cell->Select(cell->At(i));
                return true;
            }
        }
    }
    if (band_ == nullptr) {
        return false;
    }
    for (size_t i = 0; i < band_->Count(); ++i) {
        if (band_->RecordAt(i)->Id() == id) {
            band_->Select(int(i));
            SelectBand();
            return true;
        }
    }
    return false;
}

// ---- Drawing ----

void MonthGrid::Draw(vel::HostPort& port, vel::Rect /*area*/) {
    const vel::HostLook& look = vel::TheLook();
    port.FillRect(WeekdayRow(), look.headerStyle.back);
    port.FillRect(GridArea(), look.listColour);
    if (look.showsGridLines) {
        DrawGridLines(port);
    }
    DrawDayNumbers(port);
    if (DayCell* today = CellOfDate(Today())) {
        look.DrawTodayMark(port, today->Box());
    }
    DrawWeekdays(port);
}

void MonthGrid::DrawGridLines(vel::HostPort& port) const {
    const vel::Rect area = GridArea();
    port.SetPen(vel::HostPort::PenStyle::kSolid, 1);
    port.SetForeColour(vel::TheLook().gridLineColour);
    auto line = [&](int x1, int y1, int x2, int y2) {
        port.DrawLine(vel::Point{int16_t(x1), int16_t(y1)}, vel::Point{int16_t(x2), int16_t(y2)});
    };
    line(area.left, area.top, area.right - 1, area.top);
    for (int row = 0; row < span_.Weeks(); ++row) {
        // The first cell of each week gives its lower edge: row 2 reads cell 14. Lines lie on the
        // last pixel inside a box, and the top edge is drawn apart since no box ends there.
        const vel::Rect box = CellBox(size_t(row) * 7).outer;
        line(area.left, box.bottom - 1, area.right - 1, box.bottom - 1);
    }
    for (int column = 0; column < 7; ++column) {
        const vel::Rect box = CellBox(size_t(column)).outer;
        line(box.right - 1, area.top, box.right - 1, area.bottom - 1);
    }
}

void MonthGrid::DrawDayNumbers(vel::HostPort& port) const {
    const vel::HostLook& look = vel::TheLook();
    const NumberSizes sizes = DayNumberSizes();
    const int column = int(look.dayNumberPlacement) % 3;
    const int row = int(look.dayNumberPlacement) / 3;
    const auto align = column == 0   ? vel::HostPort::Align::kLeft
                       : column == 1 ? vel::HostPort::Align::kCentre
                                     : vel::HostPort::Align::kRight;
    for (size_t i = 0; i < cells_.size(); ++i) {
        const vel::TimeValue date = span_.DateAt(i);
        const bool inMonth = span_.InMonth(date);
        vel::DateParts parts;
        vel::SecondsToDateParts(date, parts);
        port.SetFont(look.dayNumberFont.WithSize(inMonth ? sizes.inMonth : sizes.otherMonth));
        port.SetForeColour(inMonth ? look.monthNumberBackColour : look.otherNumberBackColour);
        const vel::Rect box = NumberBox(i);
        // The cap keeps the free space from going below zero. A 16-pixel number in a 40-pixel box
        // starts 0, 12 or 24 pixels down for rows 0, 1 and 2.
        const int height = std::min<int>(vel::FontHeight(port.Font()), box.Height());
        const int top = box.top + (box.Height() - height) * row / 2;
        port.DrawTextIn(vel::MakeRect(box.left, top, box.right, top + height),
                        std::to_string(parts.day), align);
    }
}

void MonthGrid::DrawWeekdays(vel::HostPort& port) const {
    const vel::HostLook& look = vel::TheLook();
    const vel::Rect row = WeekdayRow();
    const vel::NameForm form = WeekdayForm();
    // As large as every name fits its column (and the row), never below the look's size.
    const int column = CellBox(0).outer.Width();
    int size = look.weekdayFont.size;
    for (int larger = size + 1;; ++larger) {
        const vel::HostFont font = look.weekdayFont.WithSize(int16_t(larger));
        // The row height ends the search, since the loop has no limit of its own. A 17-pixel row
        // allows a font up to 15 pixels high, and the look's size is kept untested if the next one
        // fails.
        bool fits = vel::FontHeight(font) <= row.Height() - 2;
        for (int day = 0; fits && day < 7; ++day) {
            fits = vel::TextWidth(font, vel::WeekdayName(day, form)) <= column - 6;
        }
        if (!fits) {
            break;
        }
        size = larger;
    }
    const vel::HostFont font = look.weekdayFont.WithSize(int16_t(size));
    port.SetFont(font);
    const int top = row.top + (row.Height() - vel::FontHeight(font)) / 2;
    // Any shown date counts here, so the column is marked even when today belongs to a
    // neighbouring month's days.
    const bool todayShown = span_.Contains(Today());
    for (int day = 0; day < 7; ++day) {
        const vel::Rect box = CellBox(size_t(day)).outer;
        const vel::Rect slot = vel::MakeRect(box.left, row.top, box.right, row.bottom);
        if (todayShown && vel::WeekdayOf(Today()) == day) {
            look.DrawTodayColumnMark(port, slot);
        }
        port.SetForeColour(look.headerStyle.text);
        port.DrawTextIn(vel::MakeRect(slot.left, top, slot.right, slot.bottom),
                        vel::WeekdayName(day, form), vel::HostPort::Align::kCentre);
    }
}

void MonthGrid::DrawOver(vel::HostPort& port) {
    if (bandSelected_ || selected_ == nullptr) {
        return;
    }
    const vel::Rect box = selected_->Box();
    port.SetForeColour(vel::TheLook().selectionColour);
    port.SetPen(vel::HostPort::PenStyle::kSolid, 2);
    // Starting one pixel outside puts the frame on the grid lines: for a box from 10 to 50 the
    // left neighbour's line is at 9 and its own right line at 49.
    port.FrameRect(vel::MakeRect(box.left - 1, box.top - 1, box.right, box.bottom));
    // The pen goes back to 1 so that later drawing does not inherit the thick line.
    port.SetPen(vel::HostPort::PenStyle::kSolid, 1);
}

// ---- Events ----

bool MonthGrid::IsLive(const vel::HostViewPane* pane) const {
    // Only addresses are compared and pane is not followed, so the question can be put about a
    // pane that has been removed. Cells and their direct children count, nothing deeper.
    for (DayCell* cell : cells_) {
        if (pane == cell) {
            return true;
        }
        for (const auto& child : cell->Panes()) {
            if (pane == child.get()) {
                return true;
            }
        }
    }
    return false;
}

vel::HostViewPane* MonthGrid::TargetAt(vel::Point point) const {
    const int index = CellIndexAt(point);
    if (index < 0) {
        return nullptr;
    }
    DayCell* cell = cells_[size_t(index)];
    vel::HostViewPane* target = cell->PaneAt(point);
    return target != nullptr ? target : cell;
}

bool MonthGrid::Press(const vel::HostEvent& event) {
    pressTarget_ = nullptr;
    const int index = CellIndexAt(event.where);
    if (index < 0) {
        return true;
    }
    DayCell* cell = cells_[size_t(index)];
    SelectCell(cell);
    // Cells are pressed inside their boxes; the cell takes what lies in its margins.
    vel::HostViewPane* target = TargetAt(event.where);
    // Focus goes to the innermost enabled pane that accepts it, before any of them gets the press.
    for (vel::HostViewPane* p = target; p != nullptr && p != this; p = p->Parent()) {
        if (p->IsEnabled() && p->AcceptsFocus()) {
            p->TakeFocus();
            break;
        }
    }
    // The press climbs from the innermost pane until one takes it. A handler might remove panes,
    // so a pane is checked before the call and again before it is kept for the release.
    for (vel::HostViewPane* p = target; p != nullptr && p != this; p = p->Parent()) {
        if (IsLive(p) && p->IsEnabled() && p->Press(event)) {
            pressTarget_ = IsLive(p) ? p : nullptr;
            break;
        }
    }
    return true;
}

bool MonthGrid::Release(const vel::HostEvent& event) {
    vel::HostViewPane* target = pressTarget_;
    // Cleared before the call, so the press is over even if the release starts something new.
    pressTarget_ = nullptr;
    return target != nullptr && IsLive(target) && target->Release(event);
}

bool MonthGrid::PointerMoved(const vel::HostEvent& event) {
    return pressTarget_ != nullptr && IsLive(pressTarget_) && pressTarget_->PointerMoved(event);
}

bool MonthGrid::Key(const vel::HostEvent& event) {
    // The band comes first because selected_ may still name a cell while a banner is selected.
    if (bandSelected_ && band_ != nullptr) {
        return band_->Key(event);
    }
    if (selected_ == nullptr) {
        return false;
    }
    // A key from the selected cell (or its field) has been there already.
    const vel::HostViewPane* focus = View().Focus();
    if (focus != nullptr && focus->IsWithin(selected_)) {
        return false;
    }
    return selected_->Key(event);
}

bool MonthGrid::DragOver(const vel::HostEvent& event) {
    const int index = CellIndexAt(event.where);
    if (index < 0) {
        DragLeave();
        return false;
    }
    dropCell_ = cells_[size_t(index)];
    return dropCell_->DragOver(event);
}

void MonthGrid::DragLeave() {
    dropCell_ = nullptr;
    if (auto* window = dynamic_cast<CalendarWindow*>(&View())) {
        window->HideDropFeedback();
    }
}

bool MonthGrid::Drop(const vel::HostEvent& event) {
    const int index = CellIndexAt(event.where);
    dropCell_ = nullptr;
    if (index < 0) {
        DragLeave();
        return false;
    }
    DayCell* cell = cells_[size_t(index)];
    SelectCell(cell);
    return cell->Drop(event);
}

vel::CursorKind MonthGrid::CursorAt(vel::Point point) const {
    // The pencil overrides what the panes would show, but only over the grid and not over the
    // weekday row.
    if (pencilOn_ && GridArea().Contains(point)) {
        return vel::CursorKind::kPencil;
    }
    const vel::HostViewPane* target = TargetAt(point);
    return target != nullptr ? target->CursorAt(point) : vel::CursorKind::kArrow;
}

}  // namespace cal
