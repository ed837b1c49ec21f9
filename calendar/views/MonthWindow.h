#pragma once

#include <string>

#include <velcore/TimeValue.h>

#include "views/CalendarWindow.h"
#include "views/MonthSpan.h"

namespace cal {

class MonthGrid;

// The calendar's main window (template 2000): one month as a grid of weeks, with
// the header's title, previous and next buttons, the alarm button and the banner
// pencil. Its view date is the first of the month shown.
class MonthWindow : public CalendarWindow {
public:
    // Steps of a held button beyond this many repeats are a year each.
    static constexpr int kRepeatsBeforeYears = 12;

    // date 0 is today.
    MonthWindow(CalendarDocument& document, vel::Rect savedFrame, vel::TimeValue date);

    const MonthSpan& Span() const { return span_; }
    MonthGrid& Grid() const { return *grid_; }

    // Shows the month of date (nothing changes when it is the month shown).
    void ShowDate(vel::TimeValue date);
    void SetDate(vel::TimeValue date) override { ShowDate(date); }
    // The previous or next button: one month, or a year once held long enough.
    void Step(int direction, int repeatCount);
    void ShowToday();

    // The text being typed into a banner is committed too.
    bool EndEdit() override;
    void DayChanged() override;
    int16_t MinimumWidth() const override { return 445; }
    int16_t MinimumHeight() const override { return 280; }

protected:
    void RefreshTitle() override;
    int DayStep(uint16_t keyCode) const override;
    bool PageFrom(vel::TimeValue date, int direction, vel::TimeValue& out) const override;
    void ShowSpanOf(vel::TimeValue date) override { ShowDate(date); }
    int NameFormat() const override;
    std::string NameDate() const override;

private:
    void SpanChanged();

    MonthSpan span_;
    MonthGrid* grid_ = nullptr;
};

}  // namespace cal
