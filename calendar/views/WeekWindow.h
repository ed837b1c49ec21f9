#pragma once

#include <velcore/TimeValue.h>

#include "views/CalendarWindow.h"

namespace cal {

class WeekBody;

// The week planner (template 2001): Monday to Sunday in seven day boxes, with the
// header's title "Week of ...", the previous, next and alarm buttons. Its view date
// is the week start, 00:00 of the Monday.
class WeekWindow : public CalendarWindow {
public:
    // Steps of a held button beyond this many repeats are four weeks each.
    static constexpr int kRepeatsBeforeMonths = 4;
    static constexpr int kWeeksPerLongStep = 4;
    static constexpr vel::TimeValue kWeekSeconds = 7 * vel::kSecondsPerDay;

    // date 0 is now.
    WeekWindow(CalendarDocument& document, vel::Rect savedFrame, vel::TimeValue date);

    // 00:00 of the Monday on or before t.
    static vel::TimeValue WeekStartOf(vel::TimeValue t);

    vel::TimeValue WeekStart() const { return Date(); }
    WeekBody& Body() const { return *body_; }

    // Shows the week of date (0: of now); nothing changes when it is the week shown.
    void SetDate(vel::TimeValue date) override;
    // The previous or next button: one week, or four once held long enough. A step
    // the date conversion refuses is tried again as one week; when that fails too
    // nothing changes.
    void Step(int direction, int repeatCount);
    void ShowToday();

    void DayChanged() override;
    int16_t MinimumWidth() const override { return 380; }
    int16_t MinimumHeight() const override { return 315; }

protected:
    void RefreshTitle() override;
    int DayStep(uint16_t keyCode) const override;
    bool PageFrom(vel::TimeValue date, int direction, vel::TimeValue& out) const override;
    void ShowSpanOf(vel::TimeValue date) override { SetDate(date); }
    int NameFormat() const override;
    bool HandleEvent(const vel::HostEvent& event) override;

private:
    WeekBody* body_ = nullptr;
};

}  // namespace cal
