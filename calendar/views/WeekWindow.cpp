/*
 * Runs the week planner window: it turns any date into its Monday, moves between weeks and follows
 * the calendar day. Stepping, today and the day change all end in SetDate, which alone changes the
 * week after construction. The week start is held twice, as the window's view date and in the
 * body, and SetDate sets both before it asks for a rebuild.
 */
#include "views/WeekWindow.h"

#include <velcore/Clock.h>
#include <velcore/DateParts.h>
#include <velcore/RectMath.h>
#include <velcore/ResourceModule.h>

#include "core/CalendarDocument.h"
#include "core/CalendarIds.h"
#include "rules/DateRules.h"
#include "views/ViewHeader.h"
#include "views/ViewText.h"
#include "views/WeekBody.h"

namespace cal {
namespace {

// The style of the date in the title.
constexpr int kTitleDateStyle = 1;
// The title's slot holds the title, the width of its date again, and this.
constexpr int kTitleSlotPixels = 2;

// The week start weeks away from weekStart; false when the conversion refuses it or
// the week lies wholly outside the valid dates.
bool WeeksFrom(vel::TimeValue weekStart, int weeks, vel::TimeValue& out) {
    vel::DateParts parts;
    vel::SecondsToDateParts(weekStart, parts);
    parts.second = parts.minute = parts.hour = 0;
    // The day may leave its month here, as 28 + 7 = 35 or 3 - 7 = -4; DatePartsToSeconds is left
    // to carry it over or refuse it.
    parts.day = int16_t(parts.day + 7 * weeks);
    vel::TimeValue made = 0;
    if (!vel::DatePartsToSeconds(parts, made)) {
        return false;
    }
    made = vel::Midnight(made);
    // Tests the Sunday against the early limit and the Monday against the late one, so a week only
    // partly inside the valid dates can still be shown.
    if (IsTooEarly(made + 6 * vel::kSecondsPerDay) || IsTooLate(made)) {
        return false;
    }
    out = made;
    return true;
}

}  // namespace

vel::TimeValue WeekWindow::WeekStartOf(vel::TimeValue t) {
    vel::DateParts parts;
    vel::SecondsToDateParts(t, parts);
    // Weekday 0 is Sunday, which closes the week and goes back six days; Wednesday, 3, goes back
    // two. The division then cuts off the time of day.
    const vel::TimeValue back = parts.weekday > 0 ? vel::TimeValue(parts.weekday - 1) : 6;
    return (t - back * vel::kSecondsPerDay) / vel::kSecondsPerDay * vel::kSecondsPerDay;
}

WeekWindow::WeekWindow(CalendarDocument& document, vel::Rect savedFrame, vel::TimeValue date)
    : CalendarWindow(document, kWeekWindow, savedFrame,
                     WeekStartOf(date != 0 ? date : vel::GetNowSeconds())) {
    // The header comes first because the body starts at its height. SetParts precedes
    // RefreshTitle, which reaches the header through Heading().
    auto& heading = MakePane<ViewHeader>(Module(), ViewHeader::Options{false, false});
    const vel::Rect client = ClientRect();
    body_ = &MakePane<WeekBody>(vel::MakeRect(0, heading.Height(), client.right, client.bottom),
                                document, Date());
    SetParts(heading, *body_, *body_);
    heading.onStep = [this](int direction, int repeatCount) { Step(direction, repeatCount); };
    heading.onTitle = [this] { ShowToday(); };
    heading.onAlarm = [this] { ToggleAlarm(); };
    RefreshTitle();
    body_->Build();
}

void WeekWindow::SetDate(vel::TimeValue date) {
    const vel::TimeValue weekStart = WeekStartOf(date != 0 ? date : vel::GetNowSeconds());
    if (weekStart == Date()) {
        return;
    }
    SetViewDate(weekStart);
    body_->SetWeekStart(weekStart);
    MarkForRebuild();
}

void WeekWindow::Step(int direction, int repeatCount) {
    // The fifth repeat is the first long step. If four weeks back is refused, one week back is
    // tried; WeeksFrom writes next only on success.
    const int weeks = repeatCount > kRepeatsBeforeMonths ? kWeeksPerLongStep : 1;
    vel::TimeValue next = 0;
    if (!WeeksFrom(Date(), direction * weeks, next) && !WeeksFrom(Date(), direction, next)) {
        return;
    }
    SetDate(next);
}

void WeekWindow::ShowToday() {
    SetDate(vel::GetNowSeconds());
}

void WeekWindow::DayChanged() {
    const vel::TimeValue today = vel::Midnight(vel::GetNowSeconds());
    const vel::TimeValue last = Date() + kWeekSeconds - 1;
    if (today >= Date() && today <= last) {
        // Today's caption mark moves.
        Invalidate();
        return;
    }
    // The window moves on only if it was showing the week that has just ended: with Sunday as
    // yesterday, it goes to the new Monday. A window on some other week stays there.
    const vel::TimeValue yesterday = today - vel::kSecondsPerDay;
    if (yesterday >= Date() && yesterday <= last) {
        SetDate(today);
    }
}

void WeekWindow::RefreshTitle() {
    const std::string date = ViewText::DateTitle(Date(), kTitleDateStyle);
    Heading()->SetSlotRoom(date, kTitleSlotPixels);
    Heading()->SetTitles({ViewText::Fill(vel::LoadResString(Module(), kStringWeekTitle), date)});
}

int WeekWindow::DayStep(uint16_t keyCode) const {
    // The days run down the first column and on down the second.
    switch (keyCode) {
        case vel::HostEvent::kKeyLeft:
        case vel::HostEvent::kKeyUp:
            return -1;
        case vel::HostEvent::kKeyRight:
        case vel::HostEvent::kKeyDown:
            return 1;
        default:
            return 0;
    }
}

bool WeekWindow::PageFrom(vel::TimeValue date, int direction, vel::TimeValue& out) const {
    vel::TimeValue weekStart = 0;
    if (!WeeksFrom(WeekStartOf(date), direction, weekStart)) {
        return false;
    }
    // Keeps the weekday: from a Thursday, three days after its Monday, the result is the Thursday
    // of the week before or after.
    out = weekStart + (vel::Midnight(date) - WeekStartOf(date));
    return true;
}

int WeekWindow::NameFormat() const {
    return kStringWeekName;
}

bool WeekWindow::HandleEvent(const vel::HostEvent& event) {
    if (event.kind == vel::HostEvent::Kind::kPress) {
        // Runs before the press is passed on, so the cell under it is already selected when the
        // panes handle it. The press itself is not used up.
        body_->NotePress(event.where);
    }
    return CalendarWindow::HandleEvent(event);
}

}  // namespace cal
