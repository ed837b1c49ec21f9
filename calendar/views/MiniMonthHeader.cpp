/*
 * Computes, hit-tests and paints a title band with a seven-column grid below it. The rectangles
 * are worked out on request from the area stored by Layout, the button frames and the span, so a
 * changed span shows up without further bookkeeping. Layout must run before the other geometry is
 * asked for, because it also places the buttons that bound the title. Drawing and hit tests share
 * the same cell boxes, which keeps a press on the date that is seen there.
 */
#include "views/MiniMonthHeader.h"

#include <velcore/Clock.h>
#include <velcore/DateParts.h>
#include <velcore/DateText.h>
#include <velcore/HostLook.h>
#include <velcore/HostPictureButton.h>
#include <velcore/HostPort.h>
#include <velcore/RectMath.h>

#include "views/MonthSpan.h"
#include "views/ViewText.h"

namespace cal {
namespace {

// The room every title keeps for its year, so that it does not jump between months.
constexpr const char* kYearRoom = " 1900";

vel::TimeValue Today() {
    return vel::Midnight(vel::GetNowSeconds());
}

// Set the port's font first, since its height decides the top edge: an 11-pixel font in a 15-pixel
// box starts 2 pixels down.
void DrawCentred(vel::HostPort& port, vel::Rect box, const std::string& text) {
    const int top = box.top + (box.Height() - port.FontHeight()) / 2;
    port.DrawTextIn(vel::MakeRect(box.left, top, box.right, box.bottom), text,
                    vel::HostPort::Align::kCentre);
}

}  // namespace

MiniMonthHeader::MiniMonthHeader(const MonthSpan& span, vel::HostPictureButton& previous,
                                 vel::HostPictureButton& next)
    : span_(span), previous_(previous), next_(next) {}

vel::HostFont MiniMonthHeader::TitleFont() {
    return vel::TheLook().headerFont.WithStyle(vel::HostFont::kBold);
}

vel::HostFont MiniMonthHeader::NumberFont() {
    return vel::TheLook().entryFont;
}

void MiniMonthHeader::Layout(vel::Rect area) {
    area_ = area;
    const vel::Rect band = TitleBand();
    // Moves a button without changing its size and centres it in the band's height.
    auto place = [&](vel::HostPictureButton& button, int left) {
        const int width = button.Frame().Width();
        const int height = button.Frame().Height();
        const int top = band.top + (band.Height() - height) / 2;
        button.SetFrame(vel::MakeRect(left, top, left + width, top + height));
    };
    place(previous_, area.left + kButtonInset);
    place(next_, area.right - kButtonInset - next_.Frame().Width());
}

vel::Rect MiniMonthHeader::TitleBand() const {
    return vel::MakeRect(area_.left, area_.top, area_.right, area_.top + kTitleHeight);
}

vel::Rect MiniMonthHeader::GridArea() const {
    return vel::MakeRect(area_.left, TitleBand().bottom, area_.right, area_.bottom);
}

int MiniMonthHeader::Rows() const {
    // The extra row holds the weekday letters: five weeks give 6 rows and 42 cells.
    return span_.Weeks() + 1;
}

int MiniMonthHeader::CellCount() const {
    return Rows() * 7;
}

// Cell 16 lies in row 2, column 2, both counted from 0; an index outside the grid gives a default
// box.
vel::Rect MiniMonthHeader::CellRect(int index) const {
    if (index < 0 || index >= CellCount()) {
        return vel::Rect{};
    }
    return vel::TheLook().Grid(GridArea(), Rows(), 7, index / 7, index % 7).outer;
}

int MiniMonthHeader::CellAt(vel::Point point) const {
    if (!GridArea().Contains(point)) {
        return -1;
    }
    for (int index = 0; index < CellCount(); ++index) {
        if (CellRect(index).Contains(point)) {
            return index;
        }
    }
    return -1;
}

vel::Rect MiniMonthHeader::TitleSlot() const {
    const vel::Rect band = TitleBand();
    return vel::MakeRect(previous_.Frame().right, band.top, next_.Frame().left, band.bottom);
}

int MiniMonthHeader::TitleStyle() const {
    const vel::HostFont font = TitleFont();
    const int space = TitleSlot().Width();
    // The year's room is added on top of the title's own width. With 30 pixels for it, room is 40,
    // so a slot of 120 takes titles of up to 80.
    const int room = vel::TextWidth(font, kYearRoom) + 10;
    for (int style = 0; style < 2; ++style) {
        if (vel::TextWidth(font, ViewText::MonthTitle(span_.Reference(), style)) + room <= space) {
            return style;
        }
    }
    // The last style is not measured, so there is a title however narrow the slot.
    return 2;
}

std::string MiniMonthHeader::Title() const {
    return ViewText::MonthTitle(span_.Reference(), TitleStyle());
}

int MiniMonthHeader::TodayCell() const {
    const vel::TimeValue today = Today();
    // IndexOf is asked only for a date inside the span; index 10 then becomes cell 17.
    if (!span_.Contains(today)) {
        return -1;
    }
    return int(span_.IndexOf(today)) + kFirstDateCell;
}

void MiniMonthHeader::Draw(vel::HostPort& port) const {
    const vel::HostLook& look = vel::TheLook();
    port.FillRect(TitleBand(), look.headerStyle.back);
    port.FillRect(GridArea(), look.listColour);
    DrawTitle(port);
    DrawWeekdays(port);
    DrawDays(port);
}

void MiniMonthHeader::DrawTitle(vel::HostPort& port) const {
    port.SetFont(TitleFont());
    port.SetForeColour(vel::TheLook().headerStyle.text);
    DrawCentred(port, TitleSlot(), Title());
}

void MiniMonthHeader::DrawWeekdays(vel::HostPort& port) const {
    const vel::HostLook& look = vel::TheLook();
    // Only the current month marks today's weekday.
    const bool currentMonth = span_.InMonth(Today());
    const int todayWeekday = vel::WeekdayOf(Today());
    port.SetFont(NumberFont());
    for (int day = 0; day < 7; ++day) {
        const vel::Rect cell = vel::InsetRect(CellRect(day), 1, 1);
        if (currentMonth && day == todayWeekday) {
            look.DrawTodayColumnMark(port, cell);
        }
        port.SetForeColour(look.headerStyle.text);
        DrawCentred(port, cell, vel::WeekdayName(day, vel::NameForm::kLetter));
    }
    // The letters stand apart from the dates on a rule.
    const int y = CellRect(0).bottom - 1;
    port.SetPen(vel::HostPort::PenStyle::kSolid, 1);
    port.SetForeColour(look.gridLineColour);
    port.DrawLine(vel::Point{area_.left, int16_t(y)},
                  vel::Point{int16_t(area_.right - 1), int16_t(y)});
}

void MiniMonthHeader::DrawDays(vel::HostPort& port) const {
    const vel::HostLook& look = vel::TheLook();
    port.SetFont(NumberFont());
    for (size_t i = 0; i < span_.DayCount(); ++i) {
        const vel::TimeValue date = span_.DateAt(i);
        vel::DateParts parts;
        vel::SecondsToDateParts(date, parts);
        port.SetForeColour(span_.InMonth(date) ? look.monthNumberColour : look.otherNumberColour);
        DrawCentred(port, vel::InsetRect(CellRect(int(i) + kFirstDateCell), 1, 1),
                    std::to_string(parts.day));
    }
    // Comes after the numbers, and -1 means that today is outside the span.
    if (const int today = TodayCell(); today >= 0) {
        look.DrawTodayMark(port, CellRect(today));
    }
}

}  // namespace cal
