#pragma once

#include <vector>

#include "printing/CalendarPrintout.h"

namespace cal {

class PrintColumn;

// Day pages: one page per date from the range's start to its end, or more when a
// date's events do not fit one; a page continued carries the same header. The header
// has the big day of the month, the weekday, the month and year, and the mini month
// marking the day; the body the date's banners shaded, then its events with their
// times and marks, wrapped.
class DayPrintout : public CalendarPrintout {
public:
    using CalendarPrintout::CalendarPrintout;

    void Start(const vel::HostPrinter& printer) override;
    bool HasNextPage() const override;
    void PrintPage(vel::HostPort& port) override;

    // One page of date: the header, and the body with what of the date is left;
    // true when everything of the date has been printed.
    void DrawHeader(vel::HostPort& port, vel::TimeValue date);
    bool DrawBody(vel::HostPort& port, vel::TimeValue date);

private:
    void PrintLine(vel::HostPort& port, PrintColumn& column, const Occurrence& line);

    vel::TimeValue pageDate_ = 0;
    bool loaded_ = false;
    // What of the page date is still to print, in order.
    std::vector<Occurrence> left_;
};

}  // namespace cal
