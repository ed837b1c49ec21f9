#include "views/MonthWindow.h"

#include <velcore/Clock.h>
#include <velcore/DateParts.h>
#include <velcore/HostLook.h>
#include <velcore/RectMath.h>

#include "core/CalendarDocument.h"
#include "core/CalendarIds.h"
#include "views/MonthGrid.h"
#include "views/ViewHeader.h"
#include "views/ViewText.h"

namespace cal {
namespace {

vel::TimeValue Today() {
    return vel::Midnight(vel::GetNowSeconds());
}

}  // namespace

MonthWindow::MonthWindow(CalendarDocument& document, vel::Rect savedFrame, vel::TimeValue date)
    : CalendarWindow(document, kMonthWindow, savedFrame, 0), span_(date != 0 ? date : Today()) {
    auto& heading = MakePane<ViewHeader>(Module(), ViewHeader::Options{true, false});
    const vel::Rect client = ClientRect();
    grid_ = &MakePane<MonthGrid>(vel::MakeRect(0, heading.Height(), client.right, client.bottom),
                                 document, span_);
    SetParts(heading, *grid_, *grid_);
    heading.onStep = [this](int direction, int repeatCount) { Step(direction, repeatCount); };
    heading.onTitle = [this] { ShowToday(); };
    heading.onAlarm = [this] { ToggleAlarm(); };
    heading.onPencil = [this](bool on) { grid_->SetPencilOn(on); };
    grid_->onPencilUsed = [this] {
        if (vel::HostPictureButton* pencil = Heading()->PencilButton()) {
            pencil->SetOn(false);
        }
    };
    SetViewDate(span_.FirstOfMonth());
    RefreshTitle();
    grid_->Build();
}

void MonthWindow::ShowDate(vel::TimeValue date) {
    if (date == 0 || span_.InMonth(date)) {
        return;
    }
    span_ = MonthSpan(date);
    SpanChanged();
}

void MonthWindow::Step(int direction, int repeatCount) {
    const int months = repeatCount > kRepeatsBeforeYears ? 12 : 1;
    if (span_.Step(direction * months)) {
        SpanChanged();
    }
}

void MonthWindow::ShowToday() {
    ShowDate(Today());
}

void MonthWindow::SpanChanged() {
    SetViewDate(span_.FirstOfMonth());
    MarkForRebuild();
}

bool MonthWindow::EndEdit() {
    if (grid_ != nullptr) {
        grid_->EndEdit();
    }
    return CalendarWindow::EndEdit();
}

void MonthWindow::DayChanged() {
    const vel::TimeValue today = Today();
    // The view follows the clock from its month into the next one.
    if (span_.InMonth(today)) {
        Invalidate();  // today's marks move
        return;
    }
    if (span_.InMonth(today - vel::kSecondsPerDay)) {
        span_ = MonthSpan(today);
        SpanChanged();
    }
}

void MonthWindow::RefreshTitle() {
    std::vector<std::string> titles;
    std::vector<std::string> widest;
    const vel::HostFont font = Heading()->ScaledTitleFont();
    for (int style = 0; style < ViewText::kStyles; ++style) {
        titles.push_back(ViewText::MonthTitle(span_.Reference(), style));
        // The widest month of the year in this style.
        std::string wide;
        for (int month = 0; month < 12; ++month) {
            vel::DateParts parts;
            vel::SecondsToDateParts(span_.FirstOfMonth(), parts);
            parts.month = int16_t(month);
            vel::TimeValue first = 0;
            if (!vel::DatePartsToSeconds(parts, first)) {
                continue;
            }
            const std::string text = ViewText::MonthTitle(first, style);
            if (vel::TextWidth(font, text) > vel::TextWidth(font, wide)) {
                wide = text;
            }
        }
        widest.push_back(wide);
    }
    Heading()->SetTitles(std::move(titles), std::move(widest));
}

int MonthWindow::NameFormat() const {
    return kStringMonthName;
}

std::string MonthWindow::NameDate() const {
    return ViewText::MonthTitle(span_.FirstOfMonth(), 0);
}

}  // namespace cal
