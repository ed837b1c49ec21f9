#pragma once

#include <array>

#include <velcore/DateText.h>
#include <velcore/HostFont.h>
#include <velcore/HostViewPane.h>
#include <velcore/TimeValue.h>

#include "views/CalendarBody.h"
#include "views/WeekLayout.h"

namespace cal {

class CalendarDocument;
class DayCell;

// The body of the week window: seven day boxes, Monday first, each under a caption
// with its weekday and day number, ruled at the height of a line, with a day cell
// that lists the date's events, banners first. A press on a caption opens the day
// view of its date; the selected cell is the one the user last pressed or typed in.
class WeekBody : public vel::HostViewPane, public CalendarBody {
public:
    // The space the page keeps from the window's edges.
    static constexpr int kPageInset = 4;

    WeekBody(vel::HostView& view, vel::Rect frame, CalendarDocument& document,
             vel::TimeValue weekStart);
    ~WeekBody() override;

    CalendarDocument& Document() const { return document_; }
    vel::TimeValue WeekStart() const { return weekStart_; }
    // The week shown from the next Build.
    void SetWeekStart(vel::TimeValue weekStart) { weekStart_ = weekStart; }
    vel::TimeValue DateOf(int day) const {
        return weekStart_ + vel::TimeValue(day) * vel::kSecondsPerDay;
    }

    // ---- Parts ----
    const WeekLayout& Layout() const { return layout_; }
    DayCell* CellAt(int day) const;
    DayCell* CellOfDate(vel::TimeValue date) const override;
    // The caption font: the look's weekday font.
    static vel::HostFont CaptionFont();
    // The forms of the weekday names in the captions, for the boxes as laid out now.
    vel::NameForm WeekdayForm() const { return weekdayForm_; }
    vel::NameForm WeekendForm() const { return weekendForm_; }

    // ---- Selection ----
    void SelectCell(DayCell* cell);
    // A press is about to reach the window: the cell under it takes the selection.
    void NotePress(vel::Point point);

    // ---- CalendarBody ----
    void Build() override;
    void DropRecords() override;
    DayCell* SelectedCell() const override { return selected_; }
    void CellChosen(DayCell& cell) override;
    void RecordChanged(const vel::RecordPtr& record, vel::RecordChange change) override;
    bool SelectRecord(vel::RecordId id) override;
    void DrawOver(vel::HostPort& port) override;

    // ---- Pane ----
    void Draw(vel::HostPort& port, vel::Rect area) override;
    bool Press(const vel::HostEvent& event) override;
    bool Key(const vel::HostEvent& event) override;

protected:
    void FrameChanged(vel::Rect oldFrame) override;

private:
    WeekLayout MakeLayout() const;
    void PlaceCells();
    void Fill();
    void DrawCaption(vel::HostPort& port, int day) const;

    CalendarDocument& document_;
    vel::TimeValue weekStart_;
    WeekLayout layout_;
    std::array<DayCell*, WeekLayout::kDays> cells_{};
    DayCell* selected_ = nullptr;
    vel::NameForm weekdayForm_ = vel::NameForm::kFull;
    vel::NameForm weekendForm_ = vel::NameForm::kFull;
};

}  // namespace cal
