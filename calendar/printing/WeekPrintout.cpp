/*
 * Prints a date range as pages of one week each, Monday to Sunday. Start sets the page date to the
 * Monday of the range's first day, HasNextPage tests it against the range's end, and PrintPage
 * draws that week and then moves the date on, so Start has to come first. Boxes are worked out in
 * points and pass through ToDevice before anything is drawn. The weekday style of the captions is
 * settled on the first page and kept until the next Start, so that the pages of one printout look
 * alike.
 */
#include "printing/WeekPrintout.h"

#include <algorithm>
#include <string>

#include <velcore/Colour.h>
#include <velcore/DateParts.h>
#include <velcore/DateText.h>
#include <velcore/HostPort.h>
#include <velcore/RectMath.h>

#include "views/ViewText.h"

namespace cal {
namespace {

// Longest form first, since the searches below take the first that fits. captionStyle_ is an index
// into this array.
constexpr vel::NameForm kForms[] = {vel::NameForm::kFull, vel::NameForm::kShort,
                                    vel::NameForm::kLetter};

// The Monday on or before date.
vel::TimeValue MondayOf(vel::TimeValue date) {
    const vel::TimeValue midnight = vel::Midnight(date);
    // Turns a weekday counted from Sunday as 0 into the days since Monday: Wednesday gives (3 + 6)
    // % 7 = 2, Sunday (0 + 6) % 7 = 6.
    const int back = (vel::WeekdayOf(midnight) + 6) % 7;
    return midnight - vel::TimeValue(back) * vel::kSecondsPerDay;
}

}  // namespace

void WeekPrintout::Start(const vel::HostPrinter& printer) {
    CalendarPrintout::Start(printer);
    pageDate_ = Settings().from != 0 ? MondayOf(Settings().from) : 0;
    captionStyle_ = -1;
}

// Compares the week's Monday with the end, so a range that stops in midweek still gets its last
// week. From Wednesday the 10th to Tuesday the 16th the pages start on the 8th and the 15th; the
// 22nd ends the printout. A page date of 0 means no range and no pages.
bool WeekPrintout::HasNextPage() const {
    return pageDate_ != 0 && pageDate_ <= Settings().to;
}

void WeekPrintout::PrintPage(vel::HostPort& port) {
    BeginPage(port);
    DrawHeader(port, pageDate_);
    DrawBody(port, pageDate_);
    pageDate_ += 7 * vel::kSecondsPerDay;
}

void WeekPrintout::DrawHeader(vel::HostPort& port, vel::TimeValue weekStart) {
    const vel::Rect header = HeaderRect();
    vel::Rect inner = vel::InsetRect(header, 6, 6);
    inner.right = int16_t(inner.right - 68 - 6);
    const vel::Rect box = ToDevice(inner);
    // The last second of Sunday, so that last.day is Sunday's date and not the following Monday's.
    const vel::TimeValue end = weekStart + 7 * vel::kSecondsPerDay - 1;
    vel::DateParts first, last;
    vel::SecondsToDateParts(weekStart, first);
    vel::SecondsToDateParts(end, last);
    port.SetForeColour(vel::kBlack);
    port.SetFont(PrintFont(36, kStyleBold));
    const int figures = port.FontHeight();
    port.DrawTextIn(vel::MakeRect(box.left, box.bottom - figures, box.right, box.bottom),
                    std::to_string(first.day) + "-" + std::to_string(last.day));
    port.SetFont(PrintFont(80 / 3 - 8));
    // Remains, a letter without a year, when even the letter form with the year is too wide.
    std::string month = vel::MonthName(first.month, vel::NameForm::kLetter);
    for (const vel::NameForm form : kForms) {
        const std::string candidate = vel::MonthName(first.month, form) + " " + std::to_string(first.year);
        if (port.TextWidth(candidate) <= box.Width()) {
            month = candidate;
            break;
        }
    }
    port.DrawTextIn(box, month);
    DrawMiniMonth(port, header, weekStart, end);
}

vel::Rect WeekPrintout::DayBox(int day) const {
    const vel::Rect body = vel::InsetRect(BodyRect(), 6, 6);
    const int half = body.left + body.Width() / 2;
    // Multiplies before dividing, so that row(3) is exactly the bottom edge: a height of 100 gives
    // edges at 33, 66 and 100.
    const auto row = [&](int r) { return body.top + body.Height() * r / 3; };
    if (day < 3) {
        return vel::MakeRect(body.left, row(day), half, row(day + 1));
    }
    if (day < 5) {
        return vel::MakeRect(half, row(day - 3), body.right, row(day - 2));
    }
    // Saturday and Sunday share the third row: with edges at 66 and 100 they meet at 83.
    const int middle = (row(2) + row(3)) / 2;
    return day == 5 ? vel::MakeRect(half, row(2), body.right, middle)
                    : vel::MakeRect(half, middle, body.right, row(3));
}

void WeekPrintout::DrawBody(vel::HostPort& port, vel::TimeValue weekStart) {
    const std::vector<std::vector<Occurrence>> dates =
        LoadDates(weekStart, weekStart + 6 * vel::kSecondsPerDay);
    // Measuring text needs a port, which Start is not given, so the first body drawn makes the
    // choice.
    if (captionStyle_ < 0) {
        // One weekday style for the whole printout, tried with a 16-point font.
        port.SetFont(PrintFont(16));
        const int width = ToDevice(DayBox(0)).Width();
        captionStyle_ = 2;
        for (int style = 0; style < 2; ++style) {
            int widest = 0;
            for (int day = 0; day < 7; ++day) {
                widest = std::max<int>(widest, port.TextWidth(vel::WeekdayName(day, kForms[style])));
            }
            // The blank and two digits stand for the day number that DrawDay appends. If neither
            // the full nor the short names fit, the single letter set above stays.
            if (widest + port.TextWidth(" 00") <= width) {
                captionStyle_ = int8_t(style);
                break;
            }
        }
    }
    for (int day = 0; day < 7; ++day) {
        DrawDay(port, DayBox(day), weekStart + vel::TimeValue(day) * vel::kSecondsPerDay,
                size_t(day) < dates.size() ? dates[size_t(day)] : std::vector<Occurrence>{});
    }
    // The grid: between the rows, between the columns, between Saturday and Sunday.
    port.SetForeColour(vel::kGrey);
    const int thin = Thickness(1, 2);
    const vel::Rect body = ToDevice(vel::InsetRect(BodyRect(), 6, 6));
    // Covers the top edge of one box and only its column, so the line between Saturday and Sunday
    // stays in the right half.
    const auto hline = [&](vel::Rect points) {
        const vel::Rect r = ToDevice(points);
        port.FillRect(vel::MakeRect(r.left, r.top, r.right, r.top + thin));
    };
    for (int day : {0, 1, 2}) {
        hline(DayBox(day));
    }
    for (int day : {3, 4, 5, 6}) {
        hline(DayBox(day));
    }
    port.FillRect(vel::MakeRect(body.left, body.bottom - thin, body.right, body.bottom));
    const vel::Rect right = ToDevice(DayBox(3));
    port.FillRect(vel::MakeRect(right.left, body.top, right.left + thin, body.bottom));
    port.SetForeColour(vel::kBlack);
}

// Fills the box downwards: the caption, the banner bars, then the other events, with y carried
// from one loop to the next. An entry is drawn only if its full height fits; the first that does
// not sets more, which stops the output and brings up the mark.
void WeekPrintout::DrawDay(vel::HostPort& port, vel::Rect points, vel::TimeValue date,
                           const std::vector<Occurrence>& lines) {
    const vel::Rect box = ToDevice(points);
    vel::DateParts parts;
    vel::SecondsToDateParts(date, parts);
    port.SetForeColour(vel::kBlack);
    port.SetFont(PrintFont(12, kStyleBold));
    const vel::Rect caption = vel::MakeRect(box.left + X(4), box.top + Y(3), box.right - X(4),
                                            box.top + Y(56, 3));
    port.DrawTextIn(caption, vel::WeekdayName(parts.weekday, kForms[std::max<int>(captionStyle_, 0)]) +
                                 " " + std::to_string(parts.day));
    int y = caption.bottom;
    port.PushClip(box);
    bool more = false;
    port.SetFont(PrintFont(8, kStyleBanner));
    for (const Occurrence& line : lines) {
        if (!IsBanner(line)) {
            continue;
        }
        const int height = port.FontHeight();
        if (y + height > box.bottom) {
            more = true;
            break;
        }
        const vel::Rect bar = vel::MakeRect(box.left + X(2), y, box.right - X(2), y + height);
        port.FillRect(bar, vel::kLightGrey);
        port.SetDimmed(false);
        port.DrawTextIn(bar, TextOf(line), vel::HostPort::Align::kCentre);
        y += height + Y(3);
    }
    port.SetFont(PrintFont(8));
    const int height = port.FontHeight();
    for (const Occurrence& line : lines) {
        // Once a bar has found no room, the other events are left out too.
        if (IsBanner(line) || more) {
            continue;
        }
        if (y + height > box.bottom) {
            more = true;
            break;
        }
        if (IsTimed(line)) {
            port.DrawTextIn(vel::MakeRect(box.left + X(2), y, box.left + X(2) + X(32), y + height),
                            vel::FormatTime(line.start), vel::HostPort::Align::kRight);
        }
        DrawMarks(port, line, box.left + X(43), y, height);
        port.SetDimmed(IsHidden(line));
        port.DrawTextIn(vel::MakeRect(box.left + X(44), y, box.right - X(2), y + height),
                        ViewText::FirstCharacters(TextOf(line), 40));
        // Dimming stays set on the port, so without this the next line's time would be drawn
        // dimmed.
        port.SetDimmed(false);
        y += height;
    }
    // Pairs with the PushClip above; the loops leave by break, not return, so that this is
    // reached.
    port.PopClip();
    if (more) {
        DrawMoreMark(port, vel::MakeRect(caption.right - X(8), caption.top, caption.right,
                                         caption.top + Y(12)));
    }
}

}  // namespace cal
