#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <velcore/Geometry.h>
#include <velcore/HostRecord.h>
#include <velcore/TimeValue.h>

#include "core/SeriesEdits.h"
#include "views/CalendarWindow.h"

namespace cal {

class EventPanel;

// The window that edits one event in full (template 2003): its text, date, start and
// end, alarm and lead, repeat rule and privacy. Everything is collected in the window
// and stored when it closes; a change to an occurrence of a repeating event then
// goes through the series rules, asking "Change This" or "This && Future" where the
// change needs it. A new event is made in the calendar's store when the window opens
// and goes again when it closes with neither text nor time.
//
// The text editor shows a timed event's start in front of its text; typing a time
// there, in the start field or with the time bar's handles moves the start, and the
// other places follow. The window's times are times of day (0-86400) on its date.
class EventWindow : public CalendarWindow {
public:
    // Where a change of the start, the end or the date came from: a place that
    // caused the change is not rewritten.
    enum class Source : uint8_t {
        kLoad,
        kTextEditor,
        kStartField,
        kEndField,
        kDateField,
        kBar,
        kCalendar,
        kWindow,
    };
    // The items of the alarm popup (menu 1010).
    enum AlarmItem : int { kAlarmOff = 1, kAlarmOn, kMinutes, kHours, kDays, kWeeks };
    // What the text editor reads of its text for the leading time.
    static constexpr size_t kLeadingTimeChars = 39;

    // The window of event on its occurrence on date, or of a new event starting at
    // date (a midnight, or a date and time) when event is null. The calendar document
    // opens it (CalendarDocument::ShowEvent).
    EventWindow(CalendarDocument& document, vel::Rect savedFrame, vel::RecordPtr event,
                vel::TimeValue date);
    ~EventWindow() override;

    EventPanel& Panel() const { return *panel_; }
    const vel::RecordPtr& Event() const { return event_; }
    vel::TimeValue Occurrence() const { return occurrence_; }
    bool IsNew() const { return isNew_; }

    // ---- What the window holds now ----
    vel::TimeValue EventDate() const { return date_; }
    vel::TimeValue StartTime() const { return startTime_; }
    vel::TimeValue EndTime() const { return endTime_; }
    vel::TimeValue Duration() const { return duration_; }
    bool IsTimed() const { return timed_; }
    bool HasDuration() const { return hasDuration_; }
    bool AlarmOn() const { return alarmOn_; }
    bool IsPrivate() const { return private_; }
    // The type the repeat popup shows (1-11), and the lead the alarm popup gives.
    int16_t RepeatType() const;
    vel::TimeValue AlarmLead() const;

    // ---- The edits ----
    // The event becomes timed with this start; the places other than source follow.
    void SetStartTime(vel::TimeValue start, Source source);
    // The end: before the start it is taken as twelve hours later; still before the
    // start, or past the end of the day, it is refused with the host's beep and the
    // start is taken. 0 shows a timed event's end again.
    void SetEndTime(vel::TimeValue end, Source source);
    void SetEventDate(vel::TimeValue date, Source source);
    // The event becomes untimed: the text loses its leading time, and the time fields
    // other than source empty.
    void ClearTimes(Source source);
    // Applies the field that has the focus: on Tab, Enter, a move of the focus, and
    // before closing; a start or end taken from its field is then shown in the host's
    // time format.
    void CommitField();
    // Applies the focused field as the timer does while the user types: the field's
    // text stays as typed.
    void ApplyTyping();
    void ChooseAlarm(int item);
    // The private switch: making the event private needs a privacy password.
    void TogglePrivate();
    void FollowEventLink();
    // New Event from this window: a new event on its date.
    void NewEventHere();

    // The window of a new event makes its record in the calendar's store, starting at
    // date, with the alarm and lead that the preferences give new events.
    static vel::RecordPtr NewEventRecord(CalendarDocument& document, vel::TimeValue date);

    // Applies the focused field and stores the changes (once; false when the change
    // question was cancelled or nothing could be stored).
    bool Finish();

    // ---- Host notices ----
    std::string WindowName(bool fileForm) const override;
    void Activated() override;
    bool QueryClose() override;
    bool EndEdit() override;
    void RecordChanged(vel::HostRecord& record, vel::RecordChange change) override;
    int16_t MinimumWidth() const override { return 297; }
    int16_t MinimumHeight() const override { return 222; }

protected:
    bool UnhandledEvent(const vel::HostEvent& event) override;

private:
    void Wire();
    void Load();
    void LoadAlarm();
    void RefreshRepeat();
    void CommitField(int field, bool reshow = true);
    void MoveFocus(int direction);
    void BindEventItems();
    // The text editor's text without its leading time, and with another one.
    std::string TextWithoutTime() const;
    void PutLeadingTime(const std::string& time);
    bool TextChanged() const;
    bool Store();
    // Puts the window's text, flags, duration and alarm lead into record.
    void StoreFields(const vel::RecordPtr& record) const;
    void ScheduleEdited(const vel::RecordPtr& edited) const;

    EventPanel* panel_ = nullptr;
    vel::RecordPtr event_;
    vel::TimeValue occurrence_ = 0;
    bool isNew_ = false;
    bool commitOnClose_ = false;
    bool finished_ = false;

    bool alarmOn_ = false;
    bool private_ = false;
    vel::TimeValue startTime_ = 0;
    vel::TimeValue endTime_ = 0;
    vel::TimeValue date_ = 0;
    vel::TimeValue duration_ = 0;
    bool timed_ = false;
    bool hasDuration_ = false;
    bool barMovedStart_ = false;

    // As loaded.
    std::string loadText_;
    vel::TimeValue loadStart_ = 0;
    vel::TimeValue loadEnd_ = 0;
    vel::TimeValue loadDuration_ = 0;
    bool loadHasDuration_ = false;
    int16_t loadType_ = 1;
    bool loadTimed_ = false;
    // The repeat popup's captions as the menu has them, for GetRecurrenceText.
    std::vector<std::string> repeatCaptions_;
};

}  // namespace cal
