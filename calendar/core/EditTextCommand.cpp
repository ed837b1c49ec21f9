/*
 * Applies the text typed on a day-cell line, taking a leading start time and an optional end time
 * out of it. The constructor keeps the event's old values and Parse works out the new ones, so
 * that Do and Undo only have to store one set or the other. Banners and one-time events are
 * changed in place. A series edit yields an edited record and a copy, and its undo carries on with
 * the copy as the event.
 */
#include "core/EditTextCommand.h"

#include <string_view>
#include <utility>

#include <velcore/DateText.h>
#include <velcore/RecordData.h>
#include <velcore/TimeConstants.h>

#include "core/Alarms.h"
#include "core/CalendarApp.h"
#include "core/CommandSupport.h"
#include "core/RecurrenceDialogs.h"
#include "rules/EventAccessor.h"
#include "rules/EventFields.h"

namespace cal {
namespace {

bool AlarmedEvents() {
    const CalendarApp* app = CalendarApp::Loaded();
    return app != nullptr && app->AlarmedEvents() != 0;
}

vel::TimeValue DefaultDurationSeconds() {
    const CalendarApp* app = CalendarApp::Loaded();
    const int minutes = app != nullptr ? app->DefaultDuration() : 60;
    // A preference of 0 or less gives no duration; without an application the 60 minutes become
    // 3600 seconds.
    return minutes > 0 ? vel::TimeValue(minutes) * vel::kSecondsPerMinute : 0;
}

}  // namespace

EditTextCommand::EditTextCommand(vel::RecordPtr event, vel::TimeValue occurrenceDate,
                                 std::string newText, bool showsEndTimes)
    : vel::UndoableCommand("Edit Text"), event_(std::move(event)) {
    const EventAccessor fields(event_);
    kind_ = fields.Kind();
    date_ = vel::Midnight(occurrenceDate);
    oldStart_ = fields.Start();
    oldDuration_ = fields.Duration();
    hadDuration_ = fields.HasDuration();
    oldTimed_ = fields.IsTimed();
    alarmAtCreation_ = fields.Alarm();
    hadText_ = fields.HasField(vel::kTextTag);
    oldText_ = fields.GetRecordText();
    Parse(std::move(newText), showsEndTimes);
}

// For "9:00-10:30 Standup", with times read as 32400 and 37800 and lengths of 4 and 5, the start
// is date_ + 32400, the duration 5400, and used ends at 4 + 1 + 5 = 10, so the text is what
// follows the end time.
void EditTextCommand::Parse(std::string text, bool showsEndTimes) {
    newStart_ = oldStart_;
    newDuration_ = oldDuration_;
    newTimed_ = oldTimed_;
    // A banner's text is taken whole, even when it begins with a time.
    if (kind_ == kBannerEvent) {
        newText_ = std::move(text);
        return;
    }
    const vel::LeadingTime start = vel::ParseLeadingTime(text, kParsedChars);
    // Without a leading time the event becomes untimed at the midnight of its date, but its old
    // duration is kept.
    if (!start.found) {
        newTimed_ = false;
        newStart_ = date_;
        newText_ = std::move(text);
        return;
    }
    newTimed_ = true;
    newStart_ = date_ + start.secondsOfDay;
    // When the line shows end times, the typed text decides the duration, so leaving out the end
    // clears the old one. When they are hidden, the old duration stays unless an end is typed.
    if (showsEndTimes) {
        newDuration_ = 0;
    }
    size_t used = start.length;
    bool endGiven = false;
    // The dash must directly follow the start time, and the search stays within the first
    // kParsedChars characters. If no time follows the dash, used does not move and the dash
    // remains in the text.
    if (used < text.size() && text[used] == '-' && used + 1 < kParsedChars) {
        const std::string_view afterDash = std::string_view(text).substr(used + 1);
        const vel::LeadingTime end = vel::ParseLeadingTime(afterDash, kParsedChars - used - 1);
        if (end.found) {
            endGiven = true;
            const vel::TimeValue endsAt = date_ + end.secondsOfDay;
            // An end at or before the start gives 0 and is not carried into the next day:
            // 23:00-01:00 has no length.
            newDuration_ = endsAt > newStart_ ? endsAt - newStart_ : 0;
            used += 1 + end.length;
        }
    }
    // The default is for events that never had a duration field. A typed end that came to 0 stays
    // 0.
    if (!endGiven && newDuration_ == 0 && !hadDuration_) {
        newDuration_ = DefaultDurationSeconds();
    }
    newText_ = text.substr(used);
}

bool EditTextCommand::ChangesTimes() const {
    return newStart_ != oldStart_ || newTimed_ != oldTimed_ || newDuration_ != oldDuration_;
}

bool EditTextCommand::SchedulesEdited() const {
    return alarmAtCreation_ != 0 || AlarmedEvents();
}

void EditTextCommand::Do() {
    if (kind_ == kRepeatingEvent) {
        DoSeries();
        return;
    }
    DoOneTime();
}

void EditTextCommand::Undo() {
    if (kind_ == kRepeatingEvent) {
        UndoSeries();
        return;
    }
    UndoOneTime();
}

void EditTextCommand::StoreNew(const vel::RecordPtr& record, bool withStart) const {
    EventAccessor fields(record);
    fields.SetFieldText(vel::kTextTag, newText_);
    if (kind_ == kBannerEvent) {
        return;
    }
    if (withStart) {
        fields.SetStart(newStart_);
    }
    fields.SetTimed(newTimed_);
    // An event without a duration gets one only when it has a length now.
    if (hadDuration_ || newDuration_ != 0) {
        fields.SetDuration(newDuration_);
    }
}

void EditTextCommand::StoreOld(const vel::RecordPtr& record) const {
    EventAccessor fields(record);
    // A field that the event lacked is removed, not stored as empty or zero, because HasField and
    // HasDuration tell the two apart.
    if (hadText_) {
        fields.SetFieldText(vel::kTextTag, oldText_);
    } else {
        fields.RemoveField(vel::kTextTag);
    }
    if (kind_ == kBannerEvent) {
        return;
    }
    fields.SetStart(oldStart_);
    fields.SetTimed(oldTimed_);
    if (hadDuration_) {
        fields.SetDuration(oldDuration_);
    } else {
        fields.RemoveField(kDurationTag);
    }
}

void EditTextCommand::DoOneTime() {
    StoreNew(event_, true);
    if (kind_ != kBannerEvent && SchedulesEdited()) {
        // An event that lost its time passes 0, which withdraws its alarm.
        Alarms::ScheduleAlarm(event_, newTimed_ ? newStart_ : 0, false);
    }
    CommitEvent(event_);
}

void EditTextCommand::UndoOneTime() {
    StoreOld(event_);
    if (kind_ != kBannerEvent) {
        if (alarmAtCreation_ != 0) {
            Alarms::ScheduleAlarm(event_, oldStart_, false);
        } else {
            // An alarm the edit gave it (while "Alarmed Events" is on) goes again.
            Alarms::ScheduleAlarm(event_, 0, false);
        }
    }
    CommitEvent(event_);
}

void EditTextCommand::DoSeries() {
    // The answer is kept in answer_, so a redo does not ask again.
    if (answer_ == kNotAsked) {
        answer_ = RecurrenceDialogs::AskChange();
    }
    const vel::TimeValue timeOfDay = newTimed_ ? vel::TimeOfDay(newStart_) : 0;
    applied_ = SeriesEdits::ApplyLineEdit(event_, date_, timeOfDay, answer_);
    if (!applied_.done) {
        SetNotDone();
        return;
    }
    copy_ = applied_.made;
    // The series edit has placed the edited record's start already.
    StoreNew(applied_.edited, false);
    if (SchedulesEdited()) {
        // A one-time event rings for its start; the future series for its next
        // occurrence.
        const vel::TimeValue when = !newTimed_ ? 0 : answer_ == kAnswerThis ? date_ + timeOfDay : 1;
        Alarms::ScheduleAlarm(applied_.edited, when, false);
    }
    // The copy carries the series' alarm; it rings for its own next occurrence.
    if (alarmAtCreation_ != 0) {
        Alarms::ScheduleAlarm(copy_, 1, false);
    }
    SeriesEdits::Commit(applied_);
}

void EditTextCommand::UndoSeries() {
    // Done first, while applied_ still names the edited record.
    Alarms::ScheduleAlarm(applied_.edited, 0, false);
    const SeriesResult undone = SeriesEdits::UndoLineEdit(applied_);
    // The series lives on in the copy, so the old alarm value goes there and not to event_.
    if (alarmAtCreation_ != 0) {
        EventAccessor(copy_).SetAlarm(alarmAtCreation_);
        Alarms::ScheduleAlarm(copy_, 1, false);
    }
    SeriesEdits::Commit(undone);
    // The copy holds the whole series again; a redo edits it.
    event_ = copy_;
    // Cleared for the next Do to fill; the parsed values and answer_ stay, since a redo needs
    // them.
    copy_ = nullptr;
    applied_ = {};
}

}  // namespace cal
