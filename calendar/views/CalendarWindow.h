#pragma once

#include <velcore/Geometry.h>
#include <velcore/HostView.h>
#include <velcore/TimeValue.h>

namespace cal {

class CalendarDocument;

// A window of a calendar document that shows a date: the month, week, day and
// mini-month windows.
class CalendarWindow : public vel::HostView {
public:
    CalendarWindow(CalendarDocument& document, uint16_t windowId, vel::Rect savedFrame,
                   vel::TimeValue date);

    CalendarDocument& Calendar() const;
    vel::TimeValue Date() const { return date_; }
    virtual void SetDate(vel::TimeValue date) { date_ = date; }

    void Activated() override;

private:
    vel::TimeValue date_;
};

}  // namespace cal
