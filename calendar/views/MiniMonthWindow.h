#pragma once

#include <string>

#include <velcore/TimeValue.h>

#include "views/CalendarWindow.h"
#include "views/MonthSpan.h"

namespace cal {

class MiniMonthBody;

// The mini-month (template 2004): a small navigator showing one month's day numbers
// without events. A press on a date opens its day view, a press on the title the
// month view, and events dropped on a date move or copy there. Its view date is the
// first of the month shown; it has no name of its own in the Window menu.
class MiniMonthWindow : public CalendarWindow {
public:
    // Steps of a held button beyond this many repeats are a year each.
    static constexpr int kRepeatsBeforeYears = 12;

    // date 0 is today.
    MiniMonthWindow(CalendarDocument& document, vel::Rect savedFrame, vel::TimeValue date);

    const MonthSpan& Span() const { return span_; }
    MiniMonthBody& Body() const { return *body_; }

    // Shows the month of date (nothing changes when it is the month shown).
    void SetDate(vel::TimeValue date) override;
    // The previous or next button: one month, or a year once held long enough.
    void Step(int direction, int repeatCount);

    void DayChanged() override;
    std::string WindowName(bool fileForm) const override;

protected:
    void RefreshTitle() override;

private:
    void SpanChanged();

    MonthSpan span_;
    MiniMonthBody* body_ = nullptr;
};

}  // namespace cal
