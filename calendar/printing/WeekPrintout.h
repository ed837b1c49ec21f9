#pragma once

#include <cstdint>
#include <vector>

#include "printing/CalendarPrintout.h"

namespace cal {

// Week pages, Monday to Sunday, one a week of the range: the day range and the month
// in the header with the mini month marking the week; the body in three rows of two
// columns, Monday to Wednesday on the left, Thursday and Friday on the right, and
// Saturday above Sunday in the box below them.
class WeekPrintout : public CalendarPrintout {
public:
    using CalendarPrintout::CalendarPrintout;

    void Start(const vel::HostPrinter& printer) override;
    bool HasNextPage() const override;
    void PrintPage(vel::HostPort& port) override;

    void DrawHeader(vel::HostPort& port, vel::TimeValue weekStart);
    void DrawBody(vel::HostPort& port, vel::TimeValue weekStart);
    // The box of weekday (0 = Monday) in points on the page.
    vel::Rect DayBox(int day) const;

private:
    void DrawDay(vel::HostPort& port, vel::Rect box, vel::TimeValue date,
                 const std::vector<Occurrence>& lines);

    vel::TimeValue pageDate_ = 0;
    int8_t captionStyle_ = -1;
};

}  // namespace cal
