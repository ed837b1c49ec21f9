#pragma once

#include <cstdint>
#include <string>

#include <velcore/HostLayoutDialog.h>
#include <velcore/HostRecord.h>
#include <velcore/TimeValue.h>

namespace cal {

class CalendarDocument;

// A plain dialog that edits one event's text, date, start and end time, or makes a
// new event: what New Event and Edit Event open. It is built from the Event Window's
// template (2003) and layout 3010. A changed occurrence of a repeating event goes
// through the series rules (asking "Change This" or "This && Future" when the change
// needs it); the event's alarm follows its new start.
class EventEditor : public vel::HostLayoutDialog {
public:
    static constexpr uint16_t kLayout = 3010;
    // The items of layout 3010.
    static constexpr int kTextField = 2;
    static constexpr int kDateField = 4;
    static constexpr int kStartField = 6;
    static constexpr int kEndField = 8;
    static constexpr int kOkButton = 11;
    static constexpr int kCancelButton = 12;

    // event null: a new event on date; otherwise the event's occurrence on date.
    EventEditor(CalendarDocument& document, vel::RecordPtr event, vel::TimeValue date);

    // After Run: the event made or changed; null when nothing was stored.
    const vel::RecordPtr& Stored() const { return stored_; }

protected:
    void ControlPressed(int number) override;

private:
    // What the fields hold, read and checked.
    struct Values {
        std::string text;
        vel::TimeValue date = 0;
        bool timed = false;
        vel::TimeValue start = 0;  // time of day
        bool hasEnd = false;
        vel::TimeValue end = 0;  // time of day
    };
    bool Read(Values& out) const;
    void Fill();
    void StoreNew(const Values& values);
    void StoreChange(const Values& values);
    void StoreSeriesChange(const Values& values);
    // Puts the text, the timed flag and the end into record; start is its new start.
    static void StoreFields(const vel::RecordPtr& record, const Values& values,
                            vel::TimeValue start);
    static void RescheduleAlarm(const vel::RecordPtr& record, bool timed, vel::TimeValue start);

    CalendarDocument& document_;
    vel::RecordPtr event_;
    vel::TimeValue date_;
    vel::RecordPtr stored_;
};

}  // namespace cal
