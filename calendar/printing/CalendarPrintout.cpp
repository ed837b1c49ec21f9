/*
 * Gathers what the day, week and month pages have in common: picking the printout class for a
 * format, loading occurrences per date, testing and masking a line, and drawing the marks and the
 * mini month. A derived page calls BeginPage, gets its lines from LoadDates or LoadDate, and lays
 * each one out by what IsBanner, IsTimed and TextOf say. The store is only borrowed, so it must
 * outlive the printout, while the settings are copied at construction.
 */
#include "printing/CalendarPrintout.h"

#include <velcore/Colour.h>
#include <velcore/HostPort.h>
#include <velcore/HostRecord.h>
#include <velcore/RecordLinks.h>
#include <velcore/RectMath.h>

#include "core/Alarms.h"
#include "core/CalendarStore.h"
#include "core/Privacy.h"
#include "printing/DayPrintout.h"
#include "printing/MonthPrintout.h"
#include "printing/PageMiniMonth.h"
#include "printing/WeekPrintout.h"
#include "rules/EventAccessor.h"
#include "rules/EventFields.h"

namespace cal {
namespace {

// The page mini month: this wide, this far in from the header's edges.
constexpr int kMiniWidth = 68;
// DayPrintout::DrawHeader ends its text area at the same 68 + 6 points from the header's right
// edge, written there as plain numbers, so a change here must be made there too.
constexpr int kMiniInset = 6;

}  // namespace

CalendarPrintout::CalendarPrintout(CalendarStore* store, std::string name,
                                   const PrintSettings& settings)
    : store_(store), name_(std::move(name)), settings_(settings) {
    SetPaperSize(settings.paperSize);
    SetGuides(settings.guides != 0);
    // The name parameter was moved from in the initializer list, so the title has to come from the
    // member.
    SetTitle(name_);
}

CalendarPrintout::~CalendarPrintout() = default;

std::unique_ptr<CalendarPrintout> CalendarPrintout::ForFormat(CalendarStore* store,
                                                              const std::string& name,
                                                              const PrintSettings& settings) {
    switch (settings.format) {
        case PrintFormat::kWeek:
            return std::make_unique<WeekPrintout>(store, name, settings);
        case PrintFormat::kMonth:
            return std::make_unique<MonthPrintout>(store, name, settings);
        case PrintFormat::kDay:
            break;
    }
    // Day pages are also the fallback for a format value outside the three cases.
    return std::make_unique<DayPrintout>(store, name, settings);
}

void CalendarPrintout::Start(const vel::HostPrinter& printer) {
    vel::HostPrintable::Start(printer);
}

bool CalendarPrintout::IsBanner(const Occurrence& line) {
    return ConstEventAccessor(line.event.get()).Kind() == kBannerEvent;
}

// The banner test comes first, so a banner never gets a time printed, whatever its own timed flag
// says.
bool CalendarPrintout::IsTimed(const Occurrence& line) {
    return !IsBanner(line) && ConstEventAccessor(line.event.get()).IsTimed();
}

bool CalendarPrintout::IsHidden(const Occurrence& line) {
    return IsMasked(ConstEventAccessor(line.event.get()));
}

// Uses the same IsMasked test as IsHidden, so a caller that dims hidden lines dims the ones whose
// text is replaced here.
std::string CalendarPrintout::TextOf(const Occurrence& line) {
    const ConstEventAccessor event(line.event.get());
    return IsMasked(event) ? Privacy::PrivateText() : event.GetRecordText();
}

// Returns one list per date of the span, empty ones included, so callers can use the index as the
// day offset from first. Without a store the lists are still there but empty. Sorting runs only
// after Fill has returned 0.
std::vector<std::vector<Occurrence>> CalendarPrintout::LoadDates(vel::TimeValue first,
                                                                 vel::TimeValue last) {
    std::vector<std::vector<Occurrence>> dates;
    OccurrenceSpan span(vel::Midnight(first), vel::Midnight(last));
    if (store_ != nullptr && span.Fill(*store_, true) == 0) {
        span.SortLines();
    }
    for (size_t i = 0; i < span.DateCount(); ++i) {
        dates.push_back(store_ != nullptr ? span.LinesOn(i) : std::vector<Occurrence>{});
    }
    return dates;
}

std::vector<Occurrence> CalendarPrintout::LoadDate(vel::TimeValue date) {
    std::vector<std::vector<Occurrence>> dates = LoadDates(date, date);
    return dates.empty() ? std::vector<Occurrence>{} : std::move(dates.front());
}

// Works from right to left: the link takes the rightmost place, and the bell goes to its left, or
// into that place when there is no link. With size 10 and right 100, the rings span 90 to 96 and
// 93 to 100, overlapping like a chain. The event pointer must not be null.
void CalendarPrintout::DrawMarks(vel::HostPort& port, const Occurrence& line, int right, int top,
                                 int lineHeight) const {
    const int size = std::max<int>(2, Y(5));
    const int middle = top + lineHeight / 2;
    int x = right;
    port.SetForeColour(vel::kBlack);
    if (vel::GetRecordLink(*line.event).has_value()) {
        // A link: two rings of a chain.
        x -= size;
        port.SetPen(vel::HostPort::PenStyle::kSolid, Thickness(1, 2));
        port.FrameRect(vel::MakeRect(x, middle - size / 2, x + size * 2 / 3, middle + size / 4));
        port.FrameRect(vel::MakeRect(x + size / 3, middle - size / 4, x + size, middle + size / 2));
        port.SetPen(vel::HostPort::PenStyle::kSolid, 1);
        x -= X(1);
    }
    if (Alarms::BellShows(line.event, line.start)) {
        // A bell: a dome over its rim.
        x -= size;
        const vel::Point bell[] = {
            vel::Point{int16_t(x + size / 2), int16_t(middle - size / 2)},
            vel::Point{int16_t(x + size), int16_t(middle + size / 3)},
            vel::Point{int16_t(x), int16_t(middle + size / 3)},
        };
        port.FillPolygon(bell);
        port.FillRect(vel::MakeRect(x + size / 3, middle + size / 3, x + size * 2 / 3,
                                    middle + size / 2 + 1));
    }
}

void CalendarPrintout::DrawMiniMonth(vel::HostPort& port, vel::Rect header, vel::TimeValue from,
                                     vel::TimeValue to) const {
    // Measured in points from the header's right edge: a header ending at 700 gives a box from 626
    // to 694.
    const vel::Rect box = vel::MakeRect(header.right - kMiniInset - kMiniWidth,
                                        header.top + kMiniInset, header.right - kMiniInset,
                                        header.bottom - kMiniInset);
    PageMiniMonth mini(*this, ToDevice(box), from, to);
    mini.Redraw(port, mini.Area());
}

void CalendarPrintout::BeginPage(vel::HostPort& port) const {
    port.SetForeColour(vel::kBlack);
    port.SetBackColour(vel::kWhite);
    DrawGuides(port);
}

}  // namespace cal
