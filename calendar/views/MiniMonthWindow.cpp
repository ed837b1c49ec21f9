/*
 * Keeps the month on show and moves it by date, by button or at a new day. The body reads the same
 * span by reference, so replacing its value is enough for it to see the new month. Each change
 * then goes through SpanChanged, which sets the view date and asks for a rebuild.
 */
#include "views/MiniMonthWindow.h"

#include <velcore/Clock.h>

#include "core/CalendarDocument.h"
#include "core/CalendarIds.h"
#include "views/MiniMonthBody.h"

namespace cal {
namespace {

vel::TimeValue Today() {
    return vel::Midnight(vel::GetNowSeconds());
}

}  // namespace

MiniMonthWindow::MiniMonthWindow(CalendarDocument& document, vel::Rect savedFrame,
                                 vel::TimeValue date)
    : CalendarWindow(document, kMiniMonthWindow, savedFrame, 0), span_(date != 0 ? date : Today()) {
    body_ = &MakePane<MiniMonthBody>(ClientRect(), document, span_);
    SetBody(body_);
    body_->onStep = [this](int direction, int repeatCount) { Step(direction, repeatCount); };
    SetViewDate(span_.FirstOfMonth());
}

void MiniMonthWindow::SetDate(vel::TimeValue date) {
    // Only the month itself counts, so a neighbouring month's day that is on show still moves the
    // window.
    if (date == 0 || span_.InMonth(date)) {
        return;
    }
    span_ = MonthSpan(date);
    SpanChanged();
}

void MiniMonthWindow::Step(int direction, int repeatCount) {
    // A repeat count of 12 still moves one month, 13 moves twelve.
    const int months = repeatCount > kRepeatsBeforeYears ? 12 : 1;
    if (span_.Step(direction * months)) {
        SpanChanged();
    }
}

void MiniMonthWindow::SpanChanged() {
    SetViewDate(span_.FirstOfMonth());
    MarkForRebuild();
}

void MiniMonthWindow::RefreshTitle() {
    // The title, the letters and the dates are drawn as one: the whole month again.
    body_->Invalidate();
}

void MiniMonthWindow::DayChanged() {
    switch (span_.AtNewDay(Today())) {
        case MonthSpan::NewDay::kMoveOn:
            span_ = MonthSpan(Today());
            SpanChanged();
            break;
        case MonthSpan::NewDay::kRedraw:
            body_->Invalidate();  // today's marks move
            break;
        case MonthSpan::NewDay::kNothing:
            break;
    }
}

std::string MiniMonthWindow::WindowName(bool /*fileForm*/) const {
    return {};
}

}  // namespace cal
