#include "core/Notifier.h"

#include <cstdio>

#include <velcore/AlarmRecord.h>
#include <velcore/Clock.h>
#include <velcore/DateText.h>

#include "core/CalendarFileCheck.h"
#include "core/CalendarIds.h"
#include "core/NextRingTime.h"

namespace vel::notify {
namespace {

std::string HandleText(WindowHandle window) {
    char text[8];
    std::snprintf(text, sizeof text, "%04X", unsigned(window));
    return text;
}

std::string From(const WindowMessage& message) {
    return std::to_string(message.Command()) + " from process " +
           std::to_string(message.SenderProcess());
}

}  // namespace

Notifier::Notifier(NotifierLog& log, Ringer& ringer, ScheduleFile file, TimeValue snoozeSeconds)
    : log_(log), ringer_(ringer), file_(std::move(file)), snoozeSeconds_(snoozeSeconds) {}

const char* Notifier::ChoiceName(Choice choice) {
    switch (choice) {
        case Choice::kDismiss:
            return "dismiss";
        case Choice::kSnooze:
            return "snooze";
        case Choice::kEdit:
            return "edit";
    }
    return "";
}

std::string Notifier::Describe(const AlarmEntry& alarm) {
    const AlarmRecord& record = alarm.record;
    const TimeValue start = alarm.OccurrenceStart();
    const std::string time = record.timeText.empty() ? FormatTime(start) : record.timeText;
    return "id " + std::to_string(record.recordId) + " " + NotifierLog::Quoted(record.text) +
           " for " + DayNameOfDate(start, NameForm::kShort) + " " + FormatDate(start) + " " + time +
           " in " + record.path;
}

void Notifier::LoadSchedule() {
    std::string error;
    switch (file_.Load(schedule_, error)) {
        case ScheduleFile::Status::kLoaded:
            log_.Write("loaded", std::to_string(schedule_.Size()) + " alarms from " + file_.Path());
            return;
        case ScheduleFile::Status::kMissing:
            return;
        case ScheduleFile::Status::kDamaged: {
            const std::string kept = file_.KeepDamaged();
            log_.Write("refused", "the schedule file " + file_.Path() + ": " + error +
                                      "; kept as " + (kept.empty() ? "it was" : kept) +
                                      ", starting with no alarms");
            return;
        }
    }
}

int32_t Notifier::HandleMessage(WindowMessage& message) {
    switch (message.Command()) {
        case AlarmRecord::kNotifierStarted:
            log_.Write("received", From(message) + ": the calendar started the notifier");
            return 1;
        case AlarmRecord::kRegisterHost: {
            const WindowHandle host = message.ParamLow();
            if (!IsWindow(host)) {
                Refuse(message, "window " + HandleText(host) + " is not running");
                return 0;
            }
            hostWindow_ = host;
            log_.Write("received", From(message) + ": answers go to window " + HandleText(host));
            return 1;
        }
        case AlarmRecord::kSetAlarm:
            return SetAlarm(message);
        case AlarmRecord::kRemoveAlarm:
            return RemoveAlarm(message);
        default:
            Refuse(message, "the command is not one of the notifier's");
            return 0;
    }
}

void Notifier::Refuse(const WindowMessage& message, const std::string& reason) {
    log_.Write("refused", From(message) + ": " + reason);
}

int32_t Notifier::SetAlarm(const WindowMessage& message) {
    std::string error;
    std::vector<AlarmRecord::Exception> exceptions;
    std::optional<AlarmRecord> record =
        AlarmRecord::FromMessage(message, AlarmRecord::Use::kSet, error, &exceptions);
    if (!record) {
        Refuse(message, error);
        return 0;
    }
    if (!IsCalendarFile(record->path, error)) {
        Refuse(message, error + "; no alarm is taken for it");
        return 0;
    }
    AlarmEntry entry;
    entry.record = std::move(*record);
    if (entry.record.kind == cal::kRepeatingEvent) {
        entry.exceptions = std::move(exceptions);
    }
    entry.record.exceptionBlock = 0;
    entry.record.exceptionCount = uint16_t(entry.exceptions.size());
    entry.ringAt = entry.record.alarmTime;
    log_.Write("received", From(message) + ": " + Describe(entry));
    // A new alarm for an event replaces the old one, and a snooze of it.
    schedule_.Remove(entry.record.path, entry.record.recordId);
    schedule_.Set(entry);
    Save();
    Scheduled(entry, "");
    return 1;
}

int32_t Notifier::RemoveAlarm(const WindowMessage& message) {
    std::string error;
    const std::optional<AlarmRecord> record =
        AlarmRecord::FromMessage(message, AlarmRecord::Use::kRemove, error);
    if (!record) {
        Refuse(message, error);
        return 0;
    }
    const size_t removed = schedule_.Remove(record->path, record->recordId);
    // A withdrawn alarm stops ringing as well.
    for (auto it = ringing_.begin(); it != ringing_.end();) {
        if (it->second.record.recordId == record->recordId &&
            it->second.record.path == record->path) {
            ringer_.Silence(it->first);
            it = ringing_.erase(it);
        } else {
            ++it;
        }
    }
    if (removed > 0) {
        Save();
    }
    log_.Write("withdrawn", "id " + std::to_string(record->recordId) + " " +
                                NotifierLog::Quoted(record->text) + " in " + record->path +
                                (removed > 0 ? "" : " (no alarm of it was scheduled)"));
    return 1;
}

void Notifier::Scheduled(const AlarmEntry& entry, const char* why) {
    log_.Write("scheduled",
               Describe(entry) + " to ring at " + NotifierLog::Stamp(entry.ringAt) + why);
}

int Notifier::RingDue() {
    const TimeValue now = GetNowSeconds();
    std::vector<AlarmEntry> due = schedule_.TakeDue(now);
    for (AlarmEntry& alarm : due) {
        const uint32_t ring = nextRing_++;
        const AlarmEntry& ringing = ringing_.emplace(ring, std::move(alarm)).first->second;
        const std::string reached = ringer_.Ring(ring, ringing);
        log_.Write("rang", Describe(ringing) + (ringing.snoozed ? " after a snooze" : "") + " (" +
                               reached + ")");
        if (ringing.snoozed || ringing.record.kind != cal::kRepeatingEvent) {
            continue;
        }
        const TimeValue next = NextRingTime(ringing, now);
        if (next == 0) {
            log_.Write("ended", Describe(ringing) + ": the series has no further occurrence");
            continue;
        }
        AlarmEntry following = ringing;
        following.record.alarmTime = next;
        following.ringAt = next;
        schedule_.Set(following);
        Scheduled(following, " (the next occurrence)");
    }
    if (!due.empty()) {
        Save();
    }
    return int(due.size());
}

void Notifier::Choose(uint32_t ring, Choice choice) {
    const auto it = ringing_.find(ring);
    if (it == ringing_.end()) {
        return;
    }
    const AlarmEntry alarm = std::move(it->second);
    ringing_.erase(it);
    ringer_.Silence(ring);
    switch (choice) {
        case Choice::kDismiss:
            log_.Write("dismissed", Describe(alarm));
            TellHost(AlarmRecord::kAlarmChanged, alarm);
            return;
        case Choice::kSnooze: {
            AlarmEntry later = alarm;
            later.snoozed = true;
            later.ringAt = GetNowSeconds() + snoozeSeconds_;
            schedule_.Set(later);
            Save();
            log_.Write("snoozed", Describe(alarm) + " until " + NotifierLog::Stamp(later.ringAt));
            TellHost(AlarmRecord::kAlarmChanged, alarm);
            return;
        }
        case Choice::kEdit:
            log_.Write("edit", Describe(alarm));
            TellHost(AlarmRecord::kEditEvent, alarm);
            return;
    }
}

void Notifier::TellHost(uint16_t command, const AlarmEntry& alarm) {
    if (!IsWindow(hostWindow_)) {
        // The calendar that registered has gone; another may run without having said so.
        hostWindow_ = FindWindow("VELCORE");
    }
    const std::string what = std::to_string(command) + " for " + Describe(alarm);
    if (hostWindow_ == 0) {
        log_.Write("unsent", what + ": no calendar is running");
        return;
    }
    // The record goes back as it came, without the exception block, which stays here.
    if (!PostMessage(hostWindow_, alarm.record.ToMessage(command))) {
        log_.Write("unsent", what + ": window " + HandleText(hostWindow_) + " did not take it");
        return;
    }
    log_.Write("sent", std::to_string(command) + " to window " + HandleText(hostWindow_) + ": " +
                           Describe(alarm));
}

void Notifier::Save() {
    std::string error;
    if (!file_.Save(schedule_, error)) {
        log_.Write("unsaved", "the schedule: " + error);
    }
}

}  // namespace vel::notify
