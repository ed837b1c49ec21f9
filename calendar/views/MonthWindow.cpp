/*
 * Runs the window of one month: its header's buttons and titles, the arrow keys' steps through the
 * dates, and the turn of the day. span_ holds the month shown, and the grid is given it by
 * reference. ShowDate, Step and DayChanged change span_ and then go through SpanChanged, which
 * sets the view date and marks the window for a rebuild. The pencil's state passes both ways: the
 * header switches it on the grid, and the grid's callback switches the button off.
 */
#include "views/MonthWindow.h"

#include <velcore/Clock.h>
#include <velcore/DateParts.h>
#include <velcore/HostEvent.h>

#include <algorithm>
#include <velcore/HostLook.h>
#include <velcore/RectMath.h>

#include "core/CalendarDocument.h"
#include "core/CalendarIds.h"
#include "rules/DateRules.h"
#include "views/MonthGrid.h"
#include "views/ViewHeader.h"
#include "views/ViewText.h"

namespace cal {
namespace {

vel::TimeValue Today() {
    return vel::Midnight(vel::GetNowSeconds());
}

}  // namespace

MonthWindow::MonthWindow(CalendarDocument& document, vel::Rect savedFrame, vel::TimeValue date)
    : CalendarWindow(document, kMonthWindow, savedFrame, 0), span_(date != 0 ? date : Today()) {
    auto& heading = MakePane<ViewHeader>(Module(), ViewHeader::Options{true, false});
    const vel::Rect client = ClientRect();
    // The header is made first because its height is the top of the grid.
    grid_ = &MakePane<MonthGrid>(vel::MakeRect(0, heading.Height(), client.right, client.bottom),
                                 document, span_);
    SetParts(heading, *grid_, *grid_);
    heading.onStep = [this](int direction, int repeatCount) { Step(direction, repeatCount); };
    heading.onTitle = [this] { ShowToday(); };
    heading.onAlarm = [this] { ToggleAlarm(); };
    heading.onPencil = [this](bool on) { grid_->SetPencilOn(on); };
    grid_->onPencilUsed = [this] {
        if (vel::HostPictureButton* pencil = Heading()->PencilButton()) {
            pencil->SetOn(false);
        }
    };
    SetViewDate(span_.FirstOfMonth());
    RefreshTitle();
    grid_->Build();
}

void MonthWindow::ShowDate(vel::TimeValue date) {
    // Here 0 is ignored, while the constructor takes it as today.
    if (date == 0 || span_.InMonth(date)) {
        return;
    }
    span_ = MonthSpan(date);
    SpanChanged();
}

void MonthWindow::Step(int direction, int repeatCount) {
    // The 12th repeat still moves one month and the 13th moves twelve; where the year is refused,
    // MonthSpan::Step falls back to one month.
    const int months = repeatCount > kRepeatsBeforeYears ? 12 : 1;
    if (span_.Step(direction * months)) {
        SpanChanged();
    }
}

void MonthWindow::ShowToday() {
    ShowDate(Today());
}

void MonthWindow::SpanChanged() {
    SetViewDate(span_.FirstOfMonth());
    MarkForRebuild();
}

bool MonthWindow::EndEdit() {
    // grid_ is null until the constructor has made the grid.
    if (grid_ != nullptr) {
        grid_->EndEdit();
    }
    return CalendarWindow::EndEdit();
}

void MonthWindow::DayChanged() {
    switch (span_.AtNewDay(Today())) {
        case MonthSpan::NewDay::kMoveOn:
            span_ = MonthSpan(Today());
            SpanChanged();
            break;
        case MonthSpan::NewDay::kRedraw:
            Invalidate();  // today's marks move
            break;
        case MonthSpan::NewDay::kNothing:
            break;
    }
}

void MonthWindow::RefreshTitle() {
    std::vector<std::string> titles;
    for (int style = 0; style < ViewText::kStyles; ++style) {
        titles.push_back(ViewText::MonthTitle(span_.Reference(), style));
    }
    Heading()->SetTitles(std::move(titles));
}

int MonthWindow::DayStep(uint16_t keyCode) const {
    switch (keyCode) {
        case vel::HostEvent::kKeyLeft:
            return -1;
        case vel::HostEvent::kKeyRight:
            return 1;
        case vel::HostEvent::kKeyUp:
            // A row of the grid is a week, so up and down move seven days.
            return -7;
        case vel::HostEvent::kKeyDown:
            return 7;
        default:
            return 0;
    }
}

bool MonthWindow::PageFrom(vel::TimeValue date, int direction, vel::TimeValue& out) const {
    // The same day of the next month, or its last day when it is shorter.
    vel::DateParts parts;
    vel::SecondsToDateParts(date, parts);
    const int day = parts.day;
    // The day is set to 1 before the month moves, because 31 February would not name a day of that
    // month. From 31 January one page on, first is 1 February, and the day then becomes min(31,
    // 28) in a common year.
    parts.day = 1;
    parts.month = int16_t(parts.month + direction);
    vel::TimeValue first = 0;
    if (!vel::DatePartsToSeconds(parts, first)) {
        return false;
    }
    // Read back so that a month of 0 or 13 becomes a real month and year before DaysInMonth is
    // asked.
    vel::SecondsToDateParts(first, parts);
    parts.day = int16_t(std::min(day, vel::DaysInMonth(parts.month, parts.year)));
    // out is written before the range is checked, so it counts only when the result is true.
    return vel::DatePartsToSeconds(parts, out) && !IsTooEarly(out) && !IsTooLate(out);
}

int MonthWindow::NameFormat() const {
    return kStringMonthName;
}

std::string MonthWindow::NameDate() const {
    return ViewText::MonthTitle(span_.FirstOfMonth(), 0);
}

}  // namespace cal
