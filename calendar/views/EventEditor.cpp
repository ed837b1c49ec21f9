/*
 * Fills a dialog from an event, reads the fields back on OK and stores them by one of three
 * routes: a new record, a direct change of an event that does not repeat, or a change that passes
 * through the series rules. Nothing is written until Read has accepted the fields. The routes
 * share StoreFields and RescheduleAlarm, and the commit comes after them so that the store
 * receives the finished record. date_ is the midnight of the occurrence being edited.
 */
#include "views/EventEditor.h"

#include <utility>

#include <velcore/DateText.h>
#include <velcore/HostDialogs.h>
#include <velcore/LayoutPage.h>

#include "core/Alarms.h"
#include "core/CalendarApp.h"
#include "core/CalendarDocument.h"
#include "core/CalendarIds.h"
#include "core/CalendarStore.h"
#include "core/EventAccessor.h"
#include "core/Recurrence.h"
#include "core/RecurrenceDialogs.h"
#include "core/SeriesEdits.h"
#include "views/ViewText.h"

namespace cal {
namespace {

constexpr int kTitle = 5019;        // "Event: %s"
constexpr int kBadDate = 5020;      // the date field holds no date
constexpr int kBadStart = 5021;     // the start field holds no time
constexpr int kBadEnd = 5022;       // the end field holds no time
constexpr int kEndTooEarly = 5023;  // the end lies before the start

std::string Trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) {
        return {};
    }
    const size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// A whole field that is one time of day.
bool ReadTime(const std::string& text, vel::TimeValue& out) {
    const vel::LeadingTime time = vel::ParseLeadingTime(text, text.size());
    // The time must use up the whole text: "9:30" passes, but "9:30 lunch" leaves characters over
    // and is refused.
    if (!time.found || time.length != text.size()) {
        return false;
    }
    out = time.secondsOfDay;
    return true;
}

}  // namespace

EventEditor::EventEditor(CalendarDocument& document, vel::RecordPtr event, vel::TimeValue date)
    : vel::HostLayoutDialog(document.App().Module(), kEventWindow, kLayout),
      document_(document),
      event_(std::move(event)),
      date_(vel::Midnight(date)) {
    SetTitle(ViewText::Fill(vel::LoadResString(Module(), kTitle),
                            vel::DayNameOfDate(date_, vel::NameForm::kFull)));
    Fill();
}

void EventEditor::Fill() {
    vel::SetEditText(Control(kDateField), vel::FormatDate(date_));
    if (!event_) {
        SetFocus(kTextField);
        return;
    }
    const EventAccessor event(event_);
    vel::SetEditText(Control(kTextField), event.GetRecordText());
    if (event.IsTimed() && event.Kind() != kBannerEvent) {
        // The time of day is put on the date being edited, because a repeating event's own start
        // can lie on another date.
        const vel::TimeValue start = date_ + vel::TimeOfDay(event.Start());
        vel::SetEditText(Control(kStartField), vel::FormatTime(start));
        if (event.HasDuration()) {
            vel::SetEditText(Control(kEndField), vel::FormatTime(start + event.Duration()));
        }
    }
    SetFocus(kTextField);
}

// Checks the fields in order and stops at the first bad one with its message. By then out may be
// partly filled, so it is only fit for use after true.
bool EventEditor::Read(Values& out) const {
    auto text = [this](int number) {
        return Trimmed(vel::GetEditText(const_cast<EventEditor*>(this)->Control(number)));
    };
    auto refuse = [this](int message) {
        vel::ShowMessageText(vel::LoadResString(Module(), message));
        return false;
    };
    out.text = vel::GetEditText(const_cast<EventEditor*>(this)->Control(kTextField));
    if (!vel::ParseDate(text(kDateField), out.date)) {
        return refuse(kBadDate);
    }
    const std::string start = text(kStartField);
    const std::string end = text(kEndField);
    // An empty start makes the event untimed, and whatever the end field holds is then ignored.
    out.timed = !start.empty();
    if (out.timed && !ReadTime(start, out.start)) {
        return refuse(kBadStart);
    }
    out.hasEnd = out.timed && !end.empty();
    if (out.hasEnd && !ReadTime(end, out.end)) {
        return refuse(kBadEnd);
    }
    // An end equal to the start passes and gives a length of zero.
    if (out.hasEnd && out.end < out.start) {
        return refuse(kEndTooEarly);
    }
    return true;
}

void EventEditor::ControlPressed(int number) {
    if (number == kCancelButton) {
        EndDialog(0);
        return;
    }
    if (number != kOkButton) {
        return;
    }
    Values values;
    if (!Read(values)) {
        return;  // the dialog stays for the user to correct the field
    }
    if (!event_) {
        StoreNew(values);
    } else if (EventAccessor(event_).Kind() == kRepeatingEvent) {
        StoreSeriesChange(values);
    } else {
        StoreChange(values);
    }
    EndDialog(int16_t(kOkButton));
}

void EventEditor::StoreFields(const vel::RecordPtr& record, const Values& values,
                              vel::TimeValue start) {
    EventAccessor fields(record);
    fields.SetFieldText(vel::kTextTag, values.text);
    fields.SetStart(start);
    // A banner returns before the timed flag and the length are written, so both stay as they
    // were.
    if (fields.Kind() == kBannerEvent) {
        return;
    }
    fields.SetTimed(values.timed);
    if (values.hasEnd) {
        fields.SetDuration(values.end - values.start);
    }
}

// Works only on a record that already has an alarm; an event without one does not gain it here. An
// untimed event has no moment to ring at, so its alarm is passed on with false instead of a start.
void EventEditor::RescheduleAlarm(const vel::RecordPtr& record, bool timed, vel::TimeValue start) {
    const EventAccessor fields(record);
    if (fields.Alarm() == 0) {
        return;
    }
    if (!timed) {
        Alarms::ScheduleAlarm(record, 0, false);
        return;
    }
    Alarms::ScheduleAlarm(record, fields.Kind() == kRepeatingEvent ? 1 : start, true);
}

void EventEditor::StoreNew(const Values& values) {
    CalendarStore* store = document_.Events();
    if (store == nullptr) {
        return;
    }
    const CalendarApp& app = document_.Calendar();
    const vel::TimeValue start = values.date + (values.timed ? values.start : 0);
    const vel::RecordPtr record = store->NewRecord();
    // The defaults and the application's alarm settings go in first, and StoreFields then writes
    // the user's values over them. The other order would let the defaults win.
    EventAccessor(record).InitNewEvent(start, 0, app.AlarmedEvents() != 0, app.AlarmTimeBefore());
    StoreFields(record, values, start);
    RescheduleAlarm(record, values.timed, start);
    store->CommitRecord(*record);
    stored_ = record;
}

void EventEditor::StoreChange(const Values& values) {
    EventAccessor fields(event_);
    // A banner keeps its time of day and length; its date and text change.
    const bool banner = fields.Kind() == kBannerEvent;
    const vel::TimeValue start =
        values.date + (banner ? vel::TimeOfDay(fields.Start()) : (values.timed ? values.start : 0));
    StoreFields(event_, values, start);
    if (!banner) {
        RescheduleAlarm(event_, values.timed, start);
    }
    if (event_->Store() != nullptr) {
        event_->Store()->CommitRecord(*event_);
    }
    stored_ = event_;
}

void EventEditor::StoreSeriesChange(const Values& values) {
    const EventAccessor fields(event_);
    const vel::TimeValue newStart = values.date + (values.timed ? values.start : 0);
    SeriesChange change;
    change.occurrence = date_;
    change.date = values.date;
    change.timeOfDay = values.timed ? values.start : 0;
    const RecurrenceIterator series(event_);
    // The search starts one second before midnight of the date, so the date itself can be found.
    // For a date the rule does not produce, the result differs from date_.
    const bool onRule = series.RuleNextAfter(date_ - 1) == date_;
    // The type a Repeat popup would show: the rule's own, or "Special" for a moved or
    // an added date.
    change.type = onRule && values.date == date_ ? series.Type() : int16_t(kRepeatSpecial);
    // A changed time counts only while the event is timed; losing the time is caught by the timed
    // comparison below. With a start of 9:00, an end moved from 10:30 to 11:00 gives 7200 seconds
    // against 5400 and makes the change structural.
    const bool timeChanged = values.timed && values.start != vel::TimeOfDay(fields.Start());
    const bool endChanged = values.hasEnd && values.end - values.start != fields.Duration();
    change.structural = values.text != fields.GetRecordText() || values.timed != fields.IsTimed() ||
                        timeChanged || endChanged;
    SeriesAnswer answer = kNotAsked;
    if (SeriesEdits::Classify(event_, change) == ChangeKind::kAsk) {
        answer = RecurrenceDialogs::AskChange();
        // The question comes before anything is applied, so cancelling leaves the series as it was
        // and stored_ null.
        if (answer == kAnswerCancel) {
            return;
        }
    }
    const SeriesResult result = SeriesEdits::ApplyWindowChange(event_, change, answer);
    if (!result.done) {
        return;
    }
    // When the edited record is the event itself and nothing structural changed, its fields stay
    // as the series rules left them. Otherwise the start is read back from the edited record, so
    // the one the rules gave it is kept.
    if (result.edited && (result.edited != event_ || change.structural)) {
        StoreFields(result.edited, values, EventAccessor(result.edited).Start());
        RescheduleAlarm(result.edited, values.timed, newStart);
    }
    if (result.made && result.made != result.edited) {
        RescheduleAlarm(result.made, true, 0);
    }
    // The original series needs its alarm worked out again when the edit went into another record.
    // The 0 goes unused for a repeating event, since RescheduleAlarm passes 1 in its place.
    if (result.edited != event_) {
        RescheduleAlarm(event_, true, 0);
    }
    SeriesEdits::Commit(result);
    stored_ = result.edited;
}

}  // namespace cal
