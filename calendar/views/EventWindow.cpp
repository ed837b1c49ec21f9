/*
 * Edits one event in a window and writes it back when the window closes. Load copies the record
 * into the panel and into working members, and keeps a second set of loaded values to compare with
 * at the end. Edits from the text, the fields, the time bar and the calendar all pass through
 * SetStartTime, SetEndTime, SetEventDate or ClearTimes, whose source argument tells them which
 * control to leave alone. Nothing typed or dragged reaches the record until Finish, which applies
 * the focused field and calls Store. Store first settles how a repeating series takes the change,
 * then writes the fields, schedules the alarm and commits.
 */
#include "views/EventWindow.h"

#include <algorithm>
#include <charconv>
#include <utility>

#include <velcore/DateText.h>
#include <velcore/ErrorFrame.h>
#include <velcore/FileRef.h>
#include <velcore/HostDatabaseFile.h>
#include <velcore/HostDesktop.h>
#include <velcore/HostDialogs.h>
#include <velcore/HostMenus.h>
#include <velcore/HostPictureButton.h>
#include <velcore/HostPopupMenu.h>
#include <velcore/HostResources.h>
#include <velcore/HostShell.h>
#include <velcore/HostSound.h>
#include <velcore/RecordLinks.h>
#include <velcore/TimeConstants.h>

#include "core/Alarms.h"
#include "core/CalendarApp.h"
#include "core/CalendarDocument.h"
#include "core/CalendarIds.h"
#include "core/CalendarStore.h"
#include "core/CommandSupport.h"
#include "core/Privacy.h"
#include "core/RecurrenceDialogs.h"
#include "core/RecurrenceText.h"
#include "rules/EventAccessor.h"
#include "rules/EventFields.h"
#include "rules/Recurrence.h"
#include "views/DatePicker.h"
#include "views/EventPanel.h"
#include "views/EventWindowList.h"
#include "views/TimeBar.h"
#include "views/ViewText.h"

namespace cal {
namespace {

using Field = EventPanel::Field;

constexpr vel::TimeValue kHalfDay = vel::kSecondsPerDay / 2;
constexpr vel::TimeValue kWholeDay = vel::kSecondsPerDay;
constexpr vel::TimeValue kMinute = vel::kSecondsPerMinute;
constexpr vel::TimeValue kHour = vel::kSecondsPerHour;
constexpr vel::TimeValue kWeek = vel::kSecondsPerWeek;

bool IsWeekend(vel::TimeValue date) {
    const int weekday = vel::WeekdayOf(date);
    return weekday == 0 || weekday == 6;
}

int16_t DefaultDurationMinutes() {
    const CalendarApp* app = CalendarApp::Loaded();
    // Without a loaded application the length falls back to one hour.
    return app != nullptr ? app->DefaultDuration() : 60;
}

int16_t AlarmTimeBeforeMinutes() {
    const CalendarApp* app = CalendarApp::Loaded();
    return app != nullptr ? app->AlarmTimeBefore() : 0;
}

}  // namespace

vel::RecordPtr EventWindow::NewEventRecord(CalendarDocument& document, vel::TimeValue date) {
    CalendarStore* store = document.Events();
    if (store == nullptr) {
        // The code below uses store without another test, so it counts on this call leaving the
        // function.
        vel::RaiseError(vel::kErrNotOpen, document.App().Instance(), document.Path());
    }
    const vel::RecordPtr record = store->NewRecord();
    const CalendarApp& app = document.Calendar();
    EventAccessor(record).InitNewEvent(date, 0, app.AlarmedEvents() != 0, app.AlarmTimeBefore());
    return record;
}

EventWindow::EventWindow(CalendarDocument& document, vel::Rect savedFrame, vel::RecordPtr event,
                         vel::TimeValue date)
    : CalendarWindow(document, kEventWindow, savedFrame, vel::Midnight(date)),
      event_(std::move(event)),
      occurrence_(vel::Midnight(date)),
      isNew_(!event_) {
    // isNew_ is taken from the member event_, since the parameter has been moved from. Members are
    // initialised in the order of their declaration, so event_ must stay declared ahead of isNew_.
    if (isNew_) {
        event_ = NewEventRecord(document, date);
    }
    panel_ = &MakePane<EventPanel>(ClientRect(), Module(), occurrence_);
    SetBody(panel_);
    vel::HostPopupMenu& repeat = panel_->RepeatPopup();
    // The captions are kept as they come from the resource, before Load runs RefreshRepeat, which
    // overwrites those in the menu. Menu items count from 1 and the vector from 0.
    for (int item = 1; item <= repeat.ItemCount(); ++item) {
        repeatCaptions_.push_back(repeat.ItemAt(item).caption);
    }
    Wire();
    Load();
    // A record whose id is still 0 is neither watched nor selected.
    if (event_->Id() != 0) {
        WatchRecord(*event_);
        // The window shows its event as the one selected.
        SelectRecord(event_->Id());
    }
    panel_->Editor().TakeFocus();
    // Finish skips Store until this is set, so it comes after the panel holds the event's values.
    commitOnClose_ = true;
    EventWindowList::Add(*this);
}

EventWindow::~EventWindow() {
    EventWindowList::Remove(*this);
    // The panes outlive this part of the window: they must not call back into it.
    for (int i = 0; i < EventPanel::kFieldCount; ++i) {
        vel::HostEditField& field = panel_->FieldAt(Field(i));
        field.onCommit = nullptr;
        field.onCancel = nullptr;
    }
    panel_->Editor().onFocus = nullptr;
    for (EventPanel::EditField* field : {&panel_->AmountField(), &panel_->StartField(),
                                         &panel_->EndField(), &panel_->DateField()}) {
        field->onFocus = nullptr;
    }
}

// ---- Building ----

void EventWindow::Wire() {
    // A field is applied as the focus leaves it, and a one-line field on Enter.
    panel_->Editor().onFocus = [this](bool focused) {
        if (!focused) {
            CommitField(int(Field::kText));
        }
    };
    const std::pair<EventPanel::EditField*, Field> fields[] = {
        {&panel_->AmountField(), Field::kAmount},
        {&panel_->StartField(), Field::kStart},
        {&panel_->EndField(), Field::kEnd},
        {&panel_->DateField(), Field::kDate}};
    for (const auto& entry : fields) {
        // Named copies: lambdas cannot capture structured bindings in every compiler.
        EventPanel::EditField* field = entry.first;
        const Field which = entry.second;
        // The callback runs long after the loop has ended, so it holds its own copy of which.
        field->onFocus = [this, which](bool focused) {
            if (!focused) {
                CommitField(int(which));
            }
        };
        field->onCommit = [this, which] { CommitField(int(which)); };
        // Escape in a field closes the window as its close box does.
        field->onCancel = [this] { RequestClose(); };
    }
    panel_->AlarmPopup().onChoose = [this](vel::HostPopupMenu&, int item) { ChooseAlarm(item); };
    panel_->FindLinkButton().onPress = [this](vel::HostPictureButton&) { FollowEventLink(); };
    // A drag updates the times and the start field at once but leaves the editor's leading time as
    // it was. The flag makes the next CommitField bring the text up to date, so the text is not
    // rewritten at each step of the drag.
    panel_->Bar().onStartDragged = [this](vel::TimeValue start) {
        SetStartTime(start, Source::kBar);
        barMovedStart_ = true;
    };
    panel_->Bar().onEndDragged = [this](vel::TimeValue end) { SetEndTime(end, Source::kBar); };
    panel_->Picker().onPick = [this](vel::TimeValue date) {
        SetEventDate(date, Source::kCalendar);
    };
}

void EventWindow::Load() {
    const EventAccessor event(event_);
    panel_->Editor().SetText(event.GetRecordText());
    // The date is set directly, not through SetEventDate, because RefreshRepeat needs loadType_,
    // which is read further down.
    date_ = occurrence_;
    SetViewDate(date_);
    panel_->DateField().SetText(vel::FormatDate(date_));
    panel_->Picker().SetDate(date_);
    loadType_ =
        event.Kind() == kRepeatingEvent ? RecurrenceIterator(event_).Type() : int16_t(kRepeatNone);
    panel_->RepeatPopup().SetChosen(loadType_);
    RefreshRepeat();

    if (event.IsTimed()) {
        // Just the time of day is kept from the record's start. The date comes from the
        // occurrence, which for a repeating event can be a later day than the record's own.
        const vel::TimeValue start = vel::TimeOfDay(event.Start());
        alarmOn_ = Alarms::AlarmStatus(event_, occurrence_ + start, false) != 0;
        // An event without a duration is shown with the default length. hasDuration_ records the
        // difference, so that showing the default does not store it.
        duration_ = event.HasDuration() ? event.Duration()
                                        : vel::TimeValue(DefaultDurationMinutes()) * kMinute;
        // The end has to be in place before SetStartTime, which replaces an end lying before the
        // start with a default one. With endTime_ still 0, a start of 9:00 would do just that.
        endTime_ = start + duration_;
        SetStartTime(start, Source::kLoad);
        // With kLoad the end is taken as stored, even past midnight. A start of 23:00 (82800) with
        // two hours gives 90000, which SetEndTime would refuse from another source.
        SetEndTime(start + duration_, Source::kLoad);
    } else {
        const CalendarApp* app = CalendarApp::Loaded();
        alarmOn_ = isNew_ && app != nullptr && app->AlarmedEvents() != 0;
        panel_->Bar().SetUntimed();
    }
    // SetStartTime above has set this flag because the event had just become timed. The record's
    // own answer has to replace it before the loaded values are saved.
    hasDuration_ = event.HasDuration();
    LoadAlarm();
    panel_->SetAlarmOn(alarmOn_);
    panel_->FindLinkButton().SetEnabled(vel::GetRecordLink(*event_).has_value());
    private_ = event.IsPrivate();

    // The comparison text is read back from the editor after SetStartTime has put the time in
    // front. Taken earlier, it would make an untouched timed event look changed.
    loadText_ = panel_->Editor().Text();
    loadStart_ = startTime_;
    loadEnd_ = endTime_;
    loadDuration_ = duration_;
    loadHasDuration_ = hasDuration_;
    loadTimed_ = timed_;
}

void EventWindow::LoadAlarm() {
    vel::HostPopupMenu& popup = panel_->AlarmPopup();
    vel::HostEditField& amount = panel_->AmountField();
    amount.SetText("");
    if (!alarmOn_) {
        popup.SetChosen(kAlarmOff);
        return;
    }
    vel::TimeValue lead = EventAccessor(event_).AlarmLead();
    // An alarm stored without a lead is shown with the default one. A negative default counts as
    // none.
    if (lead == 0) {
        lead = vel::TimeValue(std::max<int16_t>(AlarmTimeBeforeMinutes(), 0)) * kMinute;
    }
    if (lead == 0) {
        popup.SetChosen(kAlarmOn);
        return;
    }
    // The largest unit that divides the lead exactly.
    const std::pair<int, vel::TimeValue> units[] = {
        {kWeeks, kWeek}, {kDays, kWholeDay}, {kHours, kHour}};
    // The units run from largest to smallest and the first exact fit wins. A lead of 129600
    // seconds leaves a remainder for weeks and for days but is 36 whole hours, so it shows as 36
    // hours. A lead of 5400 fits none of them and falls through to 90 minutes.
    for (const auto& [item, unit] : units) {
        if (lead % unit == 0) {
            popup.SetChosen(item);
            amount.SetText(std::to_string(lead / unit));
            return;
        }
    }
    popup.SetChosen(kMinutes);
    amount.SetText(std::to_string(lead / kMinute));
}

void EventWindow::RefreshRepeat() {
    vel::HostPopupMenu& popup = panel_->RepeatPopup();
    const vel::ResourceModule* module = Module();
    for (int item = 1; item <= popup.ItemCount(); ++item) {
        // Each caption is made from the saved original, not from the menu's present one, which
        // already holds the text for an earlier date.
        popup.SetItemCaption(item, GetRecurrenceText(module, int16_t(item), date_,
                                                     repeatCaptions_[size_t(item - 1)]));
        // All items are enabled first, so that those disabled for a weekend date come back when
        // the date moves to a weekday.
        popup.EnableItem(item, true);
    }
    const bool weekend = IsWeekend(date_);
    if (weekend) {
        popup.EnableItem(kRepeatWeekdays, false);
        popup.EnableItem(kRepeatMwfTth, false);
    }
    // "Special" is what the rules make of a moved or an added date; it is never chosen.
    popup.EnableItem(kRepeatSpecial, false);
    if (loadType_ > kRepeatNone) {
        const vel::TimeValue occurrence = occurrence_;
        // Asking for the first date after one second before the occurrence gives the occurrence
        // itself when the rule produces it. Any other answer means that it stands outside the
        // rule.
        const bool onRule = occurrence != 0 &&
                            RecurrenceIterator(event_).RuleNextAfter(occurrence - 1) == occurrence;
        // For an event loaded as repeating, the menu shows its rule while the date is the loaded
        // occurrence and "Special" once it has moved. Moving the date back brings the rule back.
        popup.SetChosen(onRule && date_ == occurrence_ ? loadType_ : int16_t(kRepeatSpecial));
        return;
    }
    const int chosen = popup.Chosen();
    // A choice made on a weekday must not stay selected once the date is on a weekend and the item
    // is disabled.
    if (weekend && (chosen == kRepeatWeekdays || chosen == kRepeatMwfTth)) {
        popup.SetChosen(kRepeatNone);
    }
}

// ---- What the window holds ----

int16_t EventWindow::RepeatType() const {
    const int chosen = panel_->RepeatPopup().Chosen();
    return chosen > 0 ? int16_t(chosen) : int16_t(kRepeatNone);
}

vel::TimeValue EventWindow::AlarmLead() const {
    const std::string& text = panel_->AmountField().Text();
    vel::TimeValue amount = 0;
    // An empty field leaves amount at 0, so a unit without a number means no lead. With "2" and
    // kDays the result is two days in seconds. The items On and Off give 0 whatever the field
    // holds.
    std::from_chars(text.data(), text.data() + text.size(), amount);
    switch (panel_->AlarmPopup().Chosen()) {
        case kMinutes:
            return amount * kMinute;
        case kHours:
            return amount * kHour;
        case kDays:
            return amount * kWholeDay;
        case kWeeks:
            return amount * kWeek;
        default:
            return 0;
    }
}

std::string EventWindow::TextWithoutTime() const {
    const std::string& text = panel_->Editor().Text();
    // The result is the text unchanged when it does not begin with a time.
    const vel::LeadingTime time = vel::ParseLeadingTime(text, kLeadingTimeChars);
    return time.found ? text.substr(time.length) : text;
}

void EventWindow::PutLeadingTime(const std::string& time) {
    // The old leading time is cut off first, so repeated calls replace the time instead of piling
    // up times.
    panel_->Editor().SetText(time + " " + TextWithoutTime());
}

bool EventWindow::TextChanged() const {
    return panel_->Editor().Text() != loadText_;
}

// ---- The edits ----

void EventWindow::SetStartTime(vel::TimeValue start, Source source) {
    // An untimed event counts as moved even when the new start equals the stored 0, so that
    // midnight can be set as a start.
    const bool moved = !timed_ || start != startTime_;
    timed_ = true;
    const std::string shown = vel::FormatDateTime(start, true, true);
    if (source != Source::kStartField) {
        panel_->StartField().SetText(shown);
    }
    // The editor is skipped when the time was typed there, so the user's own wording stays. It is
    // skipped for the bar too, where CommitField catches up later.
    if (source != Source::kTextEditor && source != Source::kBar) {
        PutLeadingTime(shown);
    }
    // Applying a start again leaves the bar where the user may have scrolled it.
    if (source != Source::kBar && moved) {
        panel_->Bar().SetStart(start);
    }
    startTime_ = start;
    // The end normally stays put and the duration changes: 9:00 to 10:00 with its start moved to
    // 8:00 lasts two hours. Just an end left behind by the start is replaced. startTime_ must be
    // set by now, as SetEndTime checks against it. A start of 23:30 (84600) plus 60 minutes is
    // 88200, beyond the day, so SetEndTime beeps and ends the event at its start.
    if (endTime_ < start) {
        SetEndTime(start + vel::TimeValue(DefaultDurationMinutes()) * kMinute, Source::kWindow);
    }
    duration_ = endTime_ - startTime_;
    if (moved) {
        hasDuration_ = true;
    }
}

void EventWindow::SetEndTime(vel::TimeValue end, Source source) {
    // For a timed event an end of 0 means keeping the end it has.
    if (end == 0 && timed_) {
        end = endTime_;
    }
    bool asTyped = true;
    if (source != Source::kLoad) {
        // An end before the start is first read as the afternoon hour. With a start of 11:00
        // (39600), an end typed as 1:00 (3600) becomes 46800, which is 13:00.
        if (end < startTime_) {
            end += kHalfDay;
            asTyped = false;
        }
        // If half a day more does not help, the end falls back to the start. With a start of 15:00
        // (54000), an end of 2:00 (7200) becomes 50400, still too early. An end of exactly 24:00
        // passes.
        if (end < startTime_ || end > kWholeDay) {
            vel::Beep();
            end = startTime_;
            asTyped = false;
        }
    }
    // The field the user typed in is left alone unless its value was corrected above, when it has
    // to show the correction.
    if (source != Source::kEndField || !asTyped) {
        panel_->EndField().SetText(vel::FormatTime(end));
    }
    if (source != Source::kBar && timed_) {
        panel_->Bar().SetEnd(end);
    }
    // Compared after the corrections, so an end that was refused and landed on the old value does
    // not count as moved.
    const bool moved = end != endTime_;
    endTime_ = end;
    duration_ = endTime_ - startTime_;
    // An end that the user set counts as a real duration even when it equals the default shown
    // before.
    if (moved || source == Source::kEndField || source == Source::kBar) {
        hasDuration_ = true;
    }
}

void EventWindow::SetEventDate(vel::TimeValue date, Source source) {
    date = vel::Midnight(date);
    // The other controls are brought in line before the test for an unchanged date, so they show
    // the date in force even when nothing moved.
    if (source != Source::kDateField) {
        panel_->DateField().SetText(vel::FormatDate(date));
    }
    if (source != Source::kCalendar) {
        panel_->Picker().SetDate(date);
    }
    if (date == date_) {
        return;
    }
    date_ = date;
    SetViewDate(date_);
    // RefreshRepeat reads date_, for the captions as well as for the weekend test, so it runs
    // after the change.
    RefreshRepeat();
}

void EventWindow::ClearTimes(Source source) {
    const std::string text = TextWithoutTime();
    // The editor is written just when there was a leading time to remove.
    if (text != panel_->Editor().Text()) {
        panel_->Editor().SetText(text);
    }
    if (source != Source::kStartField) {
        panel_->StartField().SetText("");
    }
    panel_->EndField().SetText("");
    startTime_ = endTime_ = duration_ = 0;
    panel_->Bar().SetUntimed();
    timed_ = false;
    hasDuration_ = false;
}

void EventWindow::CommitField() {
    // With the focus on a popup or another pane the index is -1, and there is no typing to apply.
    const int field = panel_->FieldIndexOf(Focus());
    if (field >= 0) {
        CommitField(field);
    }
}

void EventWindow::ApplyTyping() {
    const int field = panel_->FieldIndexOf(Focus());
    if (field >= 0) {
        // Without the reshow the values are taken over but a valid time stays as the user typed
        // it, so the edit can go on.
        CommitField(field, false);
    }
}

void EventWindow::CommitField(int field, bool reshow) {
    if (barMovedStart_) {
        // The handle moved the start; the text shows it now.
        barMovedStart_ = false;
        PutLeadingTime(vel::FormatDateTime(startTime_, true, true));
    }
    switch (Field(field)) {
        case Field::kText:
        case Field::kStart: {
            const bool inText = Field(field) == Field::kText;
            const std::string& text = panel_->FieldAt(Field(field)).Text();
            // In the editor a time counts just near the beginning, within kLeadingTimeChars, while
            // the start field is searched over its full length. The result is held in time before
            // SetStartTime rewrites fields, because text refers to the field's own string.
            const vel::LeadingTime time =
                vel::ParseLeadingTime(text, inText ? kLeadingTimeChars : text.size());
            const Source source = inText ? Source::kTextEditor : Source::kStartField;
            if (time.found) {
                SetStartTime(time.secondsOfDay, source);
                // Once taken, a typed start reads as the end does.
                if (!inText && reshow) {
                    panel_->StartField().SetText(vel::FormatDateTime(startTime_, true, true));
                }
            } else if (timed_) {
                // Erasing the time makes the event untimed.
                ClearTimes(source);
            }
            return;
        }
        case Field::kEnd: {
            const vel::LeadingTime time = vel::ParseLeadingTime(panel_->EndField().Text());
            if (time.found) {
                SetEndTime(time.secondsOfDay, Source::kEndField);
                if (reshow) {
                    panel_->EndField().SetText(vel::FormatTime(endTime_));
                }
            } else if (timed_) {
                // An end that is erased or unreadable gives way to the start. The source kWindow
                // makes SetEndTime write the field again.
                SetEndTime(startTime_, Source::kWindow);
            }
            return;
        }
        case Field::kDate: {
            vel::TimeValue date = 0;
            // Text that is not a date changes nothing, and the event keeps its date.
            if (vel::ParseDate(panel_->DateField().Text(), date)) {
                SetEventDate(date, Source::kDateField);
            }
            return;
        }
        case Field::kAmount:
            // The amount needs no applying: AlarmLead reads the field when the event is stored.
            return;
    }
}

void EventWindow::MoveFocus(int direction) {
    const int count = EventPanel::kFieldCount;
    // Adding count before the remainder keeps a step back from going negative: from field 0, (0 -
    // 1 + 5) % 5 is 4, and from field 4 forward it is 0. A focus outside the fields counts as
    // position 0.
    const int current = std::max(panel_->FieldIndexOf(Focus()), 0);
    vel::HostEditField& next = panel_->FieldAt(Field((current + direction + count) % count));
    // The field left is applied as it loses the focus.
    next.TakeFocus();
    next.SelectAll();
}

void EventWindow::ChooseAlarm(int item) {
    const bool wasOn = alarmOn_;
    alarmOn_ = item != kAlarmOff;
    vel::HostEditField& amount = panel_->AmountField();
    // On and Off carry no lead, so a number left from an earlier unit is removed.
    if (item == kAlarmOff || item == kAlarmOn) {
        amount.SetText("");
    }
    const int16_t before = AlarmTimeBeforeMinutes();
    // Choosing minutes offers the default lead, but a number already typed is kept.
    if (item == kMinutes && amount.Text().empty() && before > 0) {
        amount.SetText(std::to_string(before));
    }
    // This relies on the unit items having higher numbers than On and Off. Each unit needs an
    // amount, so the focus goes there with the old number selected for overtyping.
    if (item >= kMinutes) {
        amount.TakeFocus();
        amount.SelectAll();
    }
    if (alarmOn_ != wasOn) {
        panel_->SetAlarmOn(alarmOn_);
    }
}

void EventWindow::TogglePrivate() {
    // Setting the flag requires a privacy password to exist; taking it off does not. The flag
    // stays in the window until StoreFields writes it.
    if (!private_ && !vel::TheShell().HasPrivacyPassword()) {
        vel::ShowMessageText(
            vel::LoadResString(vel::TheShell().Module(), vel::hostres::kTextNoPassword));
        return;
    }
    private_ = !private_;
    if (vel::TheMenus().FindMenu(kCalendarMenu) != nullptr) {
        vel::TheMenus().SetMenuItemCaption(
            kCalendarMenu, kPrivacyFlagItem,
            CalendarString(private_ ? kStringRemoveFlag : kStringSetFlag));
    }
}

void EventWindow::FollowEventLink() {
    if (vel::GetRecordLink(*event_)) {
        vel::FollowLink(*event_);
    }
}

void EventWindow::NewEventHere() {
    Calendar().ShowEvent(nullptr, date_, nullptr);
}

// ---- Closing ----

bool EventWindow::Finish() {
    if (finished_) {
        return false;
    }
    // Set before anything else runs, so a second call, even one arising during the commit or the
    // question below, stores nothing.
    finished_ = true;
    // The focused field may hold typing that no focus change has applied yet, so it is taken over
    // before Store reads the values.
    CommitField();
    if (!commitOnClose_) {
        return false;
    }
    bool stored = false;
    // An error raised while storing is caught here and reported, and Finish returns false instead
    // of letting it out into the closing of the window.
    const bool failed = vel::Guarded(Calendar().App().Instance(), [&] { stored = Store(); });
    if (failed) {
        vel::ReportError();
        return false;
    }
    return stored;
}

bool EventWindow::Store() {
    SeriesChange change;
    change.occurrence = occurrence_;
    change.date = date_;
    change.timeOfDay = timed_ ? startTime_ : 0;
    change.type = RepeatType();
    // An edit to the text or the times counts as structural. The alarm, its lead and the private
    // flag are not part of this test and are written by StoreFields all the same.
    change.structural =
        TextChanged() || startTime_ != loadStart_ || endTime_ != loadEnd_ || timed_ != loadTimed_;
    SeriesAnswer answer = kNotAsked;
    // The question comes before any write, so that Cancel leaves the record as it was.
    if (SeriesEdits::Classify(event_, change) == ChangeKind::kAsk) {
        answer = RecurrenceDialogs::AskChange();
        if (answer == kAnswerCancel) {
            return false;
        }
    }
    SeriesResult result = SeriesEdits::ApplyWindowChange(event_, change, answer);
    if (!result.done) {
        return false;
    }
    // The change may belong in a record other than event_, when one occurrence is split from its
    // series. What follows must write to edited, not to event_.
    const vel::RecordPtr edited = result.edited;
    StoreFields(edited);
    vel::HostDatabaseFile* store = edited->Store();
    // Emptiness can be judged just after StoreFields has written the text and times. A record with
    // id 0 has nothing in the store to delete.
    if (isNew_ && edited->IsEmpty()) {
        // A new event left without text and time goes.
        if (edited->Id() != 0 && store != nullptr) {
            store->DeleteRecord(*edited);
        }
        return false;
    }
    ScheduleEdited(edited);
    // A series that gave an occurrence to another record hands its next alarm over.
    if (edited != event_ && EventAccessor(event_).Alarm() != 0) {
        Alarms::ScheduleAlarm(event_, 1, false);
    }
    // Commit works from the result's lists, so the edited record must be in one of them. The test
    // keeps it from being added twice.
    const bool listed =
        edited == result.made ||
        std::find(result.changed.begin(), result.changed.end(), edited) != result.changed.end();
    if (!listed) {
        result.changed.push_back(edited);
    }
    SeriesEdits::Commit(result);
    return true;
}

void EventWindow::StoreFields(const vel::RecordPtr& record) const {
    EventAccessor fields(record);
    // Fields are written where they differ from what was loaded or what the record holds, which
    // leaves the rest of the record untouched.
    if (TextChanged()) {
        // For a timed event the time at the front of the editor is display, so it is cut off
        // before the text is stored. An untimed event keeps its whole text.
        fields.SetFieldText(vel::kTextTag, timed_ ? TextWithoutTime() : panel_->Editor().Text());
    }
    if (fields.IsPrivate() != private_) {
        fields.SetPrivate(private_);
    }
    if (!timed_) {
        if (fields.HasDuration()) {
            fields.RemoveField(kDurationTag);
        }
    } else if (duration_ != loadDuration_ || hasDuration_ != loadHasDuration_) {
        fields.SetDuration(duration_);
    }
    if (fields.IsTimed() != timed_) {
        fields.SetTimed(timed_);
    }
    const vel::TimeValue lead = AlarmLead();
    if (fields.AlarmLead() != lead) {
        fields.SetAlarmLead(lead);
    }
}

void EventWindow::ScheduleEdited(const vel::RecordPtr& edited) const {
    if (alarmOn_ && timed_) {
        // The time passed is that of the event itself, its date plus its time of day. The lead has
        // been written to the record by StoreFields, which therefore has to run first.
        Alarms::ScheduleAlarm(edited, date_ + startTime_, true);
        return;
    }
    // An alarm needs a time. An existing event that has none gets a message that its alarm is not
    // scheduled, while a new one goes without.
    if (alarmOn_ && !isNew_) {
        if (CalendarApp* app = CalendarApp::Loaded()) {
            app->ShowMessage(kAlarmMessages, int16_t(kStringUnscheduled - kAlarmMessages));
        }
    }
    Alarms::ScheduleAlarm(edited, 0, false);
}

// ---- Host notices ----

std::string EventWindow::WindowName(bool fileForm) const {
    if (fileForm && !Document().Path().empty()) {
        return vel::FileNameOfPath(Document().Path());
    }
    return ViewText::Fill(vel::LoadResString(Module(), kStringEventTitle),
                          vel::DayNameOfDate(date_, vel::NameForm::kFull));
}

void EventWindow::Activated() {
    CalendarWindow::Activated();
    // The menus are shared between windows, so each activation binds the items to this window
    // again, after the base class has bound its own.
    BindEventItems();
}

void EventWindow::BindEventItems() {
    vel::HostMenus& menus = vel::TheMenus();
    BindCommand(kCalendarMenu, kNewEventItem, &EventWindow::NewEventHere);
    BindCommand(kCalendarMenu, kPrivacyFlagItem, &EventWindow::TogglePrivate);
    if (menus.FindMenu(kCalendarMenu) != nullptr) {
        // The caption has to follow this window's flag, as another window may have left it the
        // other way.
        menus.SetMenuItemCaption(kCalendarMenu, kPrivacyFlagItem,
                                 CalendarString(private_ ? kStringRemoveFlag : kStringSetFlag));
    }
    if (vel::GetRecordLink(*event_)) {
        BindCommand(vel::HostMenus::kEditMenu, vel::hostres::kFollowLinkItem,
                    &EventWindow::FollowEventLink);
    }
}

bool EventWindow::QueryClose() {
    // The result is ignored: the window closes even when storing failed, was cancelled or was not
    // needed.
    Finish();
    return true;
}

bool EventWindow::EndEdit() {
    CommitField();
    return true;
}

void EventWindow::RecordChanged(vel::HostRecord& record, vel::RecordChange change) {
    // An event deleted elsewhere leaves nothing to store.
    if (&record == event_.get() && change == vel::RecordChange::kDeleted) {
        commitOnClose_ = false;
    }
}

bool EventWindow::UnhandledEvent(const vel::HostEvent& event) {
    if (event.kind != vel::HostEvent::Kind::kKey) {
        return CalendarWindow::UnhandledEvent(event);
    }
    // Tab is accepted by key code or by character. Shift reverses the direction.
    if (event.keyCode == vel::HostEvent::kKeyTab || event.character == vel::HostEvent::kCharTab) {
        MoveFocus(event.Has(vel::HostEvent::kShift) ? -1 : 1);
        return true;
    }
    if (event.character == vel::HostEvent::kCharCommit) {
        CommitField();
        return true;
    }
    // Escape is the close box: the changes are stored as on any close. (A popup menu
    // that is open takes its Escape itself.)
    if (event.IsEscape()) {
        RequestClose();
        return true;
    }
    return CalendarWindow::UnhandledEvent(event);
}

}  // namespace cal
