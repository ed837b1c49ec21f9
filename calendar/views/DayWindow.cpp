/*
 * Keeps a window on one date and moves it by header steps, by a jump to today and when the day
 * turns over. Those moves meet in SetDate, which works on midnights, hands the date to both the
 * window and its page, and then marks the window for a rebuild. DaysFrom does the date arithmetic
 * for stepping and paging, and dates outside the valid range are stopped there.
 */
#include "views/DayWindow.h"

#include <velcore/Clock.h>
#include <velcore/DateParts.h>
#include <velcore/DateText.h>
#include <velcore/RectMath.h>

#include "core/CalendarDocument.h"
#include "core/CalendarIds.h"
#include "rules/DateRules.h"
#include "views/DayBody.h"
#include "views/ViewHeader.h"
#include "views/ViewText.h"

namespace cal {
namespace {

vel::TimeValue Today() {
    return vel::Midnight(vel::GetNowSeconds());
}

// The date days away from date; false when the conversion refuses it or it lies
// outside the valid dates.
bool DaysFrom(vel::TimeValue date, int days, vel::TimeValue& out) {
    vel::DateParts parts;
    vel::SecondsToDateParts(date, parts);
    parts.second = parts.minute = parts.hour = 0;
    // The day may leave its month here: 28 plus 7 gives 35, and the conversion has to carry it
    // over. When the date is refused, out stays untouched.
    parts.day = int16_t(parts.day + days);
    vel::TimeValue made = 0;
    if (!vel::DatePartsToSeconds(parts, made) || IsTooEarly(made) || IsTooLate(made)) {
        return false;
    }
    out = vel::Midnight(made);
    return true;
}

}  // namespace

DayWindow::DayWindow(CalendarDocument& document, vel::Rect savedFrame, vel::TimeValue date)
    : CalendarWindow(document, kDayWindow, savedFrame, vel::Midnight(date != 0 ? date : Today())) {
    // The header comes first because its height is the top edge of the page.
    auto& heading = MakePane<ViewHeader>(Module(), ViewHeader::Options{false, true});
    const vel::Rect client = ClientRect();
    page_ = &MakePane<DayBody>(vel::MakeRect(0, heading.Height(), client.right, client.bottom),
                               document, Date());
    SetParts(heading, *page_, *page_);
    heading.onStep = [this](int direction, int repeatCount) { Step(direction, repeatCount); };
    heading.onTitle = [this] { ShowToday(); };
    heading.onAlarm = [this] { ToggleAlarm(); };
    RefreshTitle();
    page_->Build();
}

void DayWindow::SetDate(vel::TimeValue date) {
    date = vel::Midnight(date);
    // Midnights are compared, so another time on the date already shown causes no rebuild.
    if (date == Date()) {
        return;
    }
    SetViewDate(date);
    page_->SetDate(date);
    MarkForRebuild();
}

void DayWindow::Step(int direction, int repeatCount) {
    // Repeat 7 still moves one day; repeat 8 is the first to move seven.
    const int days = repeatCount > kRepeatsBeforeWeeks ? 7 : 1;
    vel::TimeValue next = 0;
    if (!DaysFrom(Date(), direction * days, next) && !DaysFrom(Date(), direction, next)) {
        return;
    }
    SetDate(next);
}

void DayWindow::ShowToday() {
    SetDate(Today());
}

void DayWindow::DayChanged() {
    const vel::TimeValue today = Today();
    if (Date() == today) {
        RefreshTitle();
        return;
    }
    // A window left on yesterday follows the calendar to the new day, while one on another date
    // stays there. Both values are midnights, so exactly one day's seconds lie between them.
    if (Date() + vel::kSecondsPerDay == today) {
        SetDate(today);
        return;
    }
    // Yesterday's today mark goes.
    RefreshTitle();
}

void DayWindow::RefreshTitle() {
    ViewHeader* heading = Heading();
    heading->SetWeekday(vel::DayNameOfDate(Date(), vel::NameForm::kFull));
    std::vector<std::string> titles;
    for (int style = 0; style < ViewText::kStyles; ++style) {
        titles.push_back(ViewText::DateTitle(Date(), style));
    }
    heading->SetTitles(std::move(titles));
    heading->SetToday(Date() == Today());
}

bool DayWindow::PageFrom(vel::TimeValue date, int direction, vel::TimeValue& out) const {
    return DaysFrom(date, direction, out);
}

int DayWindow::NameFormat() const {
    return kStringDayName;
}

}  // namespace cal
