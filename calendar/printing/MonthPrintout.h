#pragma once

#include "printing/CalendarPrintout.h"
#include "views/MonthSpan.h"

namespace cal {

// Month pages, on a landscape sheet: a black title band with the calendar's name,
// the date of printing and the month, the weekday band, and the month's weeks with
// the banners as grey bars across the days they cover and each day's events under
// its number. One page per month from the month of the range's start, while the
// range's end reaches the end of the next month.
class MonthPrintout : public CalendarPrintout {
public:
    // The page's size in points.
    static constexpr int kWidth = 700;
    static constexpr int kHeight = 550;

    using CalendarPrintout::CalendarPrintout;

    void Start(const vel::HostPrinter& printer) override;
    bool HasNextPage() const override { return more_; }
    void PrintPage(vel::HostPort& port) override;
    void DrawPreview(vel::HostPort& port, vel::Rect frame) const override;

    const MonthSpan& Span() const { return span_; }

private:
    // A rectangle in points from the month page's top-left, on the device.
    vel::Rect Page(int left, int top, int right, int bottom) const;
    void DrawBands(vel::HostPort& port);
    void DrawBanners(vel::HostPort& port, const std::vector<std::vector<Occurrence>>& dates,
                     std::vector<int>& rowTops);
    void DrawCell(vel::HostPort& port, size_t index, const std::vector<Occurrence>& lines,
                  int entriesTop);

    MonthSpan span_;
    vel::TimeValue printedAt_ = 0;
    bool more_ = false;
    // Where the page lies on the printer's page, in points.
    int left_ = 0;
    int top_ = 0;
};

}  // namespace cal
