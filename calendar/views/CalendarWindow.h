#pragma once

#include <velcore/Geometry.h>
#include <velcore/HostView.h>
#include <velcore/RecordData.h>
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

    // The steps of the document's reload, in this order: let go of the records shown,
    // show the store's records again, lay the window out in its current frame. This
    // window shows no records of its own, so the first two have nothing to do.
    virtual void DropRecords() {}
    virtual void RebuildBody() {}
    virtual void Relayout() { Resized(); }

    // The record the window shows selected; 0 for none.
    virtual void SelectRecord(vel::RecordId id) { selected_ = id; }
    vel::RecordId SelectedRecord() const { return selected_; }

private:
    vel::TimeValue date_;
    vel::RecordId selected_ = 0;
};

}  // namespace cal
