/*
 * Shows one week as seven day cells and keeps track of the selected one. Build makes the cells for
 * the current week start, PlaceCells fits them to the layout, and Fill hands them their lines from
 * the store. A change of frame goes through the layout and PlaceCells alone, so cells, lines and
 * selection live on, while a new week start shows only after another Build. A day's index, 0 to 6
 * from Monday, ties together cells_, the layout's rectangles and DateOf.
 */
#include "views/WeekBody.h"

#include <string>

#include <velcore/Clock.h>
#include <velcore/DateParts.h>
#include <velcore/HostLook.h>
#include <velcore/HostPort.h>
#include <velcore/HostView.h>
#include <velcore/RectMath.h>

#include "core/CalendarDocument.h"
#include "core/CalendarStore.h"
#include "core/OccurrenceSpan.h"
#include "views/CalendarWindow.h"
#include "views/DayCell.h"

namespace cal {
namespace {

constexpr int kCaptionPadding = 4;
// The caption's texts keep this far from its ends.
constexpr int kCaptionInset = 2;
// A framed look parts the rows of boxes; the plain look lets them touch.
constexpr int16_t kFramedGap = 4;

}  // namespace

// Only the layout is ready after construction: cells_ holds null pointers and nothing is selected
// until Build runs, which is why the methods here test for null cells.
WeekBody::WeekBody(vel::HostView& view, vel::Rect frame, CalendarDocument& document,
                   vel::TimeValue weekStart)
    : vel::HostViewPane(view, frame), document_(document), weekStart_(weekStart) {
    layout_ = MakeLayout();
}

WeekBody::~WeekBody() = default;

vel::HostFont WeekBody::CaptionFont() {
    return vel::TheLook().weekdayFont;
}

// Reads the frame and the look afresh, so it has to run again whenever either changes; Build and
// FrameChanged both do so before placing cells.
WeekLayout WeekBody::MakeLayout() const {
    const int16_t captionHeight = int16_t(vel::FontHeight(CaptionFont()) + kCaptionPadding);
    const int16_t gap = vel::TheLook().framedHeader ? kFramedGap : 0;
    return WeekLayout(vel::InsetRect(Frame(), kPageInset, kPageInset), captionHeight, gap);
}

// Null for an index outside the week, so the -1 of CaptionAt can be passed straight in.
DayCell* WeekBody::CellAt(int day) const {
    return day >= 0 && day < WeekLayout::kDays ? cells_[size_t(day)] : nullptr;
}

DayCell* WeekBody::CellOfDate(vel::TimeValue date) const {
    // Any time of day counts for its date: 15:00 on the Thursday becomes midnight, three days
    // after weekStart_, and gives cell 3. Dates before the week are turned away before the
    // subtraction; later ones give 7 or more, which CellAt answers with null.
    date = vel::Midnight(date);
    if (date < weekStart_) {
        return nullptr;
    }
    return CellAt(int((date - weekStart_) / vel::kSecondsPerDay));
}

// ---- Building ----

void WeekBody::Build() {
    // The old cells are about to be removed, so the pointer to one of them is cleared first. This
    // also makes the SelectCell below see a change and tell the window.
    selected_ = nullptr;
    for (DayCell*& cell : cells_) {
        if (cell != nullptr) {
            RemovePane(*cell);
            cell = nullptr;
        }
    }
    layout_ = MakeLayout();
    const vel::HostLook& look = vel::TheLook();
    for (int day = 0; day < WeekLayout::kDays; ++day) {
        DayCell& cell =
            MakePane<DayCell>(layout_.Box(day), document_, DateOf(day), true, false, true);
        cell.SetFonts(look.entryFont, look.entryStyle);
        cell.SetMargins(look.listMargins);
        cell.SetBackground(DayCell::Background::kRuled);
        cells_[size_t(day)] = &cell;
    }
    PlaceCells();
    Fill();
    DayCell* today = CellOfDate(vel::GetNowSeconds());
    // Without today in the week Monday's cell is taken. Either way a cell is selected from here
    // on, which the TakeFocus call relies on.
    SelectCell(today != nullptr ? today : cells_[0]);
    selected_->TakeFocus();
    Invalidate();
}

void WeekBody::PlaceCells() {
    // Monday's caption stands for all five weekdays, whose boxes are equally wide. Saturday and
    // Sunday share one box's width, so their names may need a shorter form.
    weekdayForm_ = WeekLayout::FormFitting(CaptionFont(), layout_.Caption(0).Width());
    weekendForm_ =
        WeekLayout::FormFitting(CaptionFont(), layout_.Caption(WeekLayout::kSaturday).Width());
    for (int day = 0; day < WeekLayout::kDays; ++day) {
        DayCell* cell = cells_[size_t(day)];
        if (cell == nullptr) {
            continue;
        }
        cell->SetFrame(layout_.Box(day));
        cell->SetBox(layout_.Box(day));
        // The limit follows from the rows that fit, so it is taken after the cell has its new
        // frame and box.
        cell->SetLineLimit(cell->RowsThatFit());
    }
}

void WeekBody::Fill() {
    CalendarStore* store = document_.Events();
    // With no store, a locked document or a failed read the cells keep the lines they have; after
    // Build that means none were handed to them.
    if (store == nullptr || document_.IsLocked() != 0) {
        return;
    }
    OccurrenceSpan days(weekStart_, DateOf(WeekLayout::kDays - 1));
    if (days.Fill(*store, true) != 0) {
        return;
    }
    days.SortLines();
    for (size_t i = 0; i < days.DateCount(); ++i) {
        // A date of the span that has no cell in this week is passed over.
        if (DayCell* cell = CellOfDate(days.DateAt(i))) {
            cell->Fill(days.LinesOn(i));
        }
    }
}

void WeekBody::FrameChanged(vel::Rect /*oldFrame*/) {
    layout_ = MakeLayout();
    PlaceCells();
}

// ---- Selection ----

void WeekBody::SelectCell(DayCell* cell) {
    if (cell == selected_) {
        return;
    }
    DayCell* old = selected_;
    // The new selection is in place before the old cell drops its line and the window is told, so
    // whatever asks SelectedCell during those calls gets the new cell. A null cell clears the
    // selection.
    selected_ = cell;
    for (DayCell* changed : {old, cell}) {
        if (changed == nullptr) {
            continue;
        }
        const int day = int((changed->Date() - weekStart_) / vel::kSecondsPerDay);
        // Two pixels more than the page on each side, because DrawOver puts the selection frame
        // one pixel outside the page with a pen of two.
        View().Invalidate(vel::InsetRect(layout_.Page(day), -2, -2));
    }
    if (old != nullptr) {
        old->Select(nullptr);
    }
    if (auto* window = dynamic_cast<CalendarWindow*>(&View())) {
        window->SelectionChanged();
    }
}

void WeekBody::NotePress(vel::Point point) {
    // A line's edit field may reach over the next box: the cell it belongs to counts.
    for (vel::HostViewPane* p = View().Content().PaneAt(point); p != nullptr; p = p->Parent()) {
        for (DayCell* cell : cells_) {
            if (p == cell) {
                SelectCell(cell);
                return;
            }
        }
    }
    if (DayCell* cell = CellAt(layout_.CaptionAt(point))) {
        SelectCell(cell);
    }
}

void WeekBody::CellChosen(DayCell& cell) {
    SelectCell(&cell);
}

// ---- Records ----

void WeekBody::DropRecords() {
    for (DayCell* cell : cells_) {
        if (cell != nullptr) {
            cell->Fill({});
        }
    }
}

void WeekBody::RecordChanged(const vel::RecordPtr& record, vel::RecordChange change) {
    // What the cells keep without a line they hear of only here.
    for (DayCell* cell : cells_) {
        if (cell != nullptr) {
            cell->UnshownChanged(*record, change);
        }
    }
    // A deleted record has been reported to each cell above, and there is no line to add for it.
    if (change == vel::RecordChange::kDeleted) {
        return;
    }
    // The cells that already show it hear of it themselves.
    for (DayCell* cell : cells_) {
        // Holds keeps a record from being listed twice in a cell. An event that several days
        // accept gets a line in each of them.
        if (cell != nullptr && !cell->Holds(*record) && cell->Accepts(*record)) {
            cell->AddLine(record);
        }
    }
}

// Searches from Monday on, so a record listed on several days is selected on the first of them.
// The cell is selected before its line, as SelectCell clears the line of the cell it leaves.
bool WeekBody::SelectRecord(vel::RecordId id) {
    for (DayCell* cell : cells_) {
        if (cell == nullptr) {
            continue;
        }
        for (size_t i = 0; i < cell->Count(); ++i) {
            if (cell->At(i)->Record()->Id() == id) {
                SelectCell(cell);
                cell->Select(cell->At(i));
                return true;
            }
        }
    }
    return false;
}

// ---- Drawing ----

void WeekBody::Draw(vel::HostPort& port, vel::Rect /*area*/) {
    port.FillRect(Frame(), vel::TheLook().windowColour);
    for (int day = 0; day < WeekLayout::kDays; ++day) {
        DrawCaption(port, day);
    }
}

void WeekBody::DrawCaption(vel::HostPort& port, int day) const {
    const vel::HostLook& look = vel::TheLook();
    const vel::Rect band = layout_.Caption(day);
    const vel::TimeValue date = DateOf(day);
    port.FillRect(band, look.headerStyle.back);
    const vel::TimeValue now = vel::GetNowSeconds();
    if (now >= date && now <= date + vel::kSecondsPerDay) {
        look.DrawTodayColumnMark(port, band);
    }
    port.SetFont(CaptionFont());
    port.SetForeColour(look.headerStyle.text);
    const vel::Rect text = vel::MakeRect(band.left + kCaptionInset, band.top + kCaptionPadding / 2,
                                         band.right - kCaptionInset, band.bottom);
    // The same test as in PlaceCells: days 5 and 6 use the form measured for the narrow boxes.
    // Name and day number share one rectangle, the name at its start and the number at its right
    // end.
    const vel::NameForm form = day >= WeekLayout::kSaturday ? weekendForm_ : weekdayForm_;
    port.DrawTextIn(text, vel::DayNameOfDate(date, form));
    vel::DateParts parts;
    vel::SecondsToDateParts(date, parts);
    port.DrawTextIn(text, std::to_string(parts.day), vel::HostPort::Align::kRight);
}

void WeekBody::DrawOver(vel::HostPort& port) {
    const vel::HostLook& look = vel::TheLook();
    port.SetPen(vel::HostPort::PenStyle::kSolid, 1);
    port.SetForeColour(look.gridLineColour);
    for (int day = 0; day < WeekLayout::kDays; ++day) {
        port.FrameRect(layout_.Page(day));
    }
    if (selected_ == nullptr) {
        return;
    }
    // Drawn after all the grid lines, so that a neighbour's line does not cut through the
    // selection frame.
    const int day = int((selected_->Date() - weekStart_) / vel::kSecondsPerDay);
    port.SetForeColour(look.selectionColour);
    port.SetPen(vel::HostPort::PenStyle::kSolid, 2);
    port.FrameRect(vel::InsetRect(layout_.Page(day), -1, -1));
    port.SetPen(vel::HostPort::PenStyle::kSolid, 1);
}

// ---- Events ----

bool WeekBody::Press(const vel::HostEvent& event) {
    DayCell* cell = CellAt(layout_.CaptionAt(event.where));
    if (cell == nullptr) {
        return false;
    }
    // Does nothing when NotePress has already selected this cell for the same press.
    SelectCell(cell);
    cell->OpenDayView(event.where);
    return true;
}

bool WeekBody::Key(const vel::HostEvent& event) {
    if (selected_ == nullptr) {
        return false;
    }
    // A key from the selected cell (or its field) has been there already.
    const vel::HostViewPane* focus = View().Focus();
    if (focus != nullptr && focus->IsWithin(selected_)) {
        return false;
    }
    // Reached when the focus is outside the selected cell or nowhere, so keys still act on the
    // selected day.
    return selected_->Key(event);
}

}  // namespace cal
