#pragma once

#include <string>

#include <velcore/TimeValue.h>

#include "views/CalendarWindow.h"

namespace cal {

class DayBody;

// The diary page of one date (template 2002): the weekday and the date in the header
// with the previous, next and alarm buttons, and one day cell for all the date's
// events. Its view date is the date shown.
class DayWindow : public CalendarWindow {
public:
    // Steps of a held button beyond this many repeats are a week each.
    static constexpr int kRepeatsBeforeWeeks = 7;

    // date 0 is today.
    DayWindow(CalendarDocument& document, vel::Rect savedFrame, vel::TimeValue date);

    DayBody& Page() const { return *page_; }

    void SetDate(vel::TimeValue date) override;
    // The previous or next button: one day, or a week once held long enough. A step
    // the date conversion refuses is tried again as one day; when that fails too
    // nothing changes.
    void Step(int direction, int repeatCount);
    void ShowToday();

    void DayChanged() override;
    int16_t MinimumWidth() const override { return 215; }
    int16_t MinimumHeight() const override { return 230; }

protected:
    void RefreshTitle() override;
    bool PageFrom(vel::TimeValue date, int direction, vel::TimeValue& out) const override;
    void ShowSpanOf(vel::TimeValue date) override { SetDate(date); }
    int NameFormat() const override;

private:
    DayBody* page_ = nullptr;
};

}  // namespace cal
