/*
 * Prints the range date by date, letting a date run over several pages. PrintPage loads a date's
 * lines once into left_, DrawBody removes from the front what it has printed, and the date moves
 * on only when nothing is left. Start must run first, since it sets the page date and clears what
 * an earlier run left behind. A date without events still gets its page, because an empty list
 * counts as finished.
 */
#include "printing/DayPrintout.h"

#include <optional>
#include <string>

#include <velcore/Colour.h>
#include <velcore/DateParts.h>
#include <velcore/DateText.h>
#include <velcore/HostPort.h>
#include <velcore/RectMath.h>

#include "printing/PrintColumn.h"
#include "views/ViewText.h"

namespace cal {
namespace {

// Points at the body's left edge kept free for times and marks. Entry text starts after them, so
// this also narrows the width the text wraps to.
constexpr int kTimeColumn = 48;

}  // namespace

void DayPrintout::Start(const vel::HostPrinter& printer) {
    CalendarPrintout::Start(printer);
    pageDate_ = vel::Midnight(Settings().from);
    loaded_ = false;
    left_.clear();
}

bool DayPrintout::HasNextPage() const {
    // The page date is a midnight, so an end at any time of day still includes its own date. A
    // zero page date, as before Start, means no pages.
    return pageDate_ != 0 && pageDate_ <= Settings().to;
}

void DayPrintout::PrintPage(vel::HostPort& port) {
    // A continued page must not load again, or the lines already printed would come back.
    if (!loaded_) {
        left_ = LoadDate(pageDate_);
        loaded_ = true;
    }
    BeginPage(port);
    DrawHeader(port, pageDate_);
    if (DrawBody(port, pageDate_)) {
        pageDate_ += vel::kSecondsPerDay;
        loaded_ = false;
    }
}

void DayPrintout::DrawHeader(vel::HostPort& port, vel::TimeValue date) {
    const vel::Rect header = HeaderRect();
    const vel::Rect inner = vel::MakeRect(header.left + 6, header.top + 18, header.right - 6,
                                          header.bottom - 18);
    vel::DateParts parts;
    vel::SecondsToDateParts(date, parts);
    port.SetForeColour(vel::kBlack);
    port.SetFont(PrintFont(44, kStyleBold));
    const std::string day = std::to_string(parts.day);
    const vel::Rect dayBox = ToDevice(inner);
    port.DrawTextIn(dayBox, day);
    const int dayWidth = port.TextWidth(day);

    // The text area: from beside the number to before the mini month, 64/3 points a line.
    vel::Rect text = ToDevice(vel::MakeRect(inner.left, inner.top, header.right - 68 - 6, inner.bottom));
    // The text starts 6 points after the measured number, so a one-digit day leaves more room for
    // the names than a two-digit one.
    text.left = int16_t(dayBox.left + dayWidth + X(6));
    const int half = Y(64, 3);
    port.SetFont(PrintFont(64 / 3 - 4, kStyleBold));
    // Tries the styles in order and returns the first text that fits the width, or nothing. It
    // measures with the port's current font, so the font must be set before each call.
    const auto longest = [&](auto textOf) {
        for (int style = 0; style < ViewText::kStyles; ++style) {
            const std::string candidate = textOf(style);
            if (port.TextWidth(candidate) <= text.Width()) {
                return std::optional<std::string>(candidate);
            }
        }
        return std::optional<std::string>();
    };
    // Indexed by the style number that longest counts up to ViewText::kStyles, so that count must
    // not exceed the three entries here.
    const vel::NameForm forms[] = {vel::NameForm::kFull, vel::NameForm::kShort,
                                   vel::NameForm::kLetter};
    const std::optional<std::string> weekday =
        longest([&](int style) { return vel::WeekdayName(parts.weekday, forms[style]); });
    port.DrawTextIn(vel::MakeRect(text.left, text.top, text.right, text.top + half),
                    weekday.value_or(vel::WeekdayName(parts.weekday, vel::NameForm::kLetter)));
    port.SetFont(PrintFont(64 / 3 - 6));
    const vel::Rect lower = vel::MakeRect(text.left, text.top + half, text.right, text.top + 2 * half);
    if (const std::optional<std::string> month =
            longest([&](int style) { return ViewText::MonthTitle(date, style); })) {
        port.DrawTextIn(lower, *month);
    } else {
        // Not even the shortest form fits: the month above its year.
        port.DrawTextIn(lower, vel::MonthName(parts.month, vel::NameForm::kShort));
        port.DrawTextIn(vel::OffsetRect(lower, 0, port.FontHeight()), std::to_string(parts.year));
    }
    // The range ends one second before the next midnight, so only this date is covered.
    DrawMiniMonth(port, header, date, date + vel::kSecondsPerDay - 1);
}

bool DayPrintout::DrawBody(vel::HostPort& port, vel::TimeValue /*date*/) {
    const vel::Rect body = vel::InsetRect(BodyRect(), 6, 6);
    vel::Rect rect = ToDevice(vel::MakeRect(body.left + kTimeColumn, body.top, body.right, body.bottom));
    port.SetFont(PrintFont(8));
    PrintColumn column(rect, PrintFont(8), PrintFont(8), port.FontHeight());
    // A rule under the header, so the page reads as an organizer's.
    port.SetForeColour(vel::kGrey);
    port.FillRect(ToDevice(vel::MakeRect(body.left, body.top - 3, body.right, body.top - 2)));
    port.SetForeColour(vel::kBlack);
    size_t printed = 0;
    for (; printed < left_.size(); ++printed) {
        const Occurrence& line = left_[printed];
        // WrapText measures with the current font, which must be the one PrintLine draws with, or
        // the line count here would not match the printed height.
        port.SetFont(column.TextFont());
        const int lines = IsBanner(line)
                              ? 1
                              : std::max<int>(1, int(port.WrapText(TextOf(line), rect.Width()).size()));
        // What does not fit goes on the next page, except an entry too long for a whole
        // page, which is printed as far as the page goes.
        const bool alone = printed == 0 && column.Fits(1);
        // With 5 lines free, an entry of 7 lines stays in left_ and opens the next page. If it is
        // the first on its page it is printed anyway and cut at the body's bottom, as waiting
        // would never give it more room.
        if (!column.Fits(lines) && !alone) {
            break;
        }
        PrintLine(port, column, line);
    }
    // A body lower than one line still moves on, so the job ends.
    if (printed == 0 && !left_.empty()) {
        printed = 1;
    }
    left_.erase(left_.begin(), left_.begin() + std::ptrdiff_t(printed));
    return left_.empty();
}

// Draws one entry at the column's current line and then advances the column by the lines used. A
// banner takes exactly one line, matching the count DrawBody made for it.
void DayPrintout::PrintLine(vel::HostPort& port, PrintColumn& column, const Occurrence& line) {
    const vel::Rect rect = column.Rect();
    port.SetFont(column.TextFont());
    port.SetForeColour(vel::kBlack);
    if (IsBanner(line)) {
        const vel::Rect bar = column.Next();
        port.FillRect(bar, vel::kLightGrey);
        port.DrawTextIn(bar, TextOf(line), vel::HostPort::Align::kCentre);
        column.Advance();
        return;
    }
    const vel::Rect first = column.Next();
    if (IsTimed(line)) {
        port.SetFont(column.TimeFont());
        // Times are right-aligned to end 12 points before the text. The marks go into that gap,
        // ending 1 point before the text.
        const int right = rect.left - X(12);
        port.DrawTextIn(vel::MakeRect(right - X(72), first.top, right, first.bottom),
                        vel::FormatTime(line.start), vel::HostPort::Align::kRight);
        port.SetFont(column.TextFont());
    }
    DrawMarks(port, line, rect.left - X(1), first.top, column.LineHeight());
    // Wrapped, and never past the body's bottom.
    const vel::Rect box = vel::MakeRect(rect.left, first.top, rect.right, rect.bottom);
    const int height = port.DrawWrappedText(box, TextOf(line));
    // Rounds the drawn height up to whole lines: 25 pixels at a line height of 12 give (25 + 11) /
    // 12 = 3. An empty text still takes one line, so the next entry cannot land on top of it.
    column.Advance(std::max(1, (height + column.LineHeight() - 1) / column.LineHeight()));
}

}  // namespace cal
