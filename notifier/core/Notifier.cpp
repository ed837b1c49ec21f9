/*
 * Runs the life of an alarm from the calendar's message to the user's answer. HandleMessage checks
 * a set or remove message and puts the change on disk before the schedule in memory; RingDue takes
 * what is due out of the schedule, hands it to the ringer and keeps it in ringing_ under a ring
 * number; Choose looks that number up again and reports back to the calendar. Changes that come
 * from messages fail when the disk does, while those from ringing and snoozing stand and are only
 * logged. LoadSchedule belongs before the first RingDue, since it resets the mark that tells
 * missed alarms from late ones.
 */
#include "notifier/core/Notifier.h"

#include <algorithm>
#include <cstdio>

#include <velcore/AlarmRecord.h>
#include <velcore/Clock.h>
#include <velcore/DateText.h>

#include "notifier/core/NextRingTime.h"
#include "rules/EventFields.h"

namespace vel::notify {
namespace {

// At least four hex digits, so window 0x2A reads "002A"; a longer handle is cut at seven digits by
// the buffer.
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

// The log, ringer and store are held by reference and must outlive the notifier. The mark starts
// at the present, so without LoadSchedule an alarm whose ring time lies before the start counts as
// late, not missed.
Notifier::Notifier(NotifierLog& log, Ringer& ringer, ScheduleStore& store, TimeValue snoozeSeconds)
    : log_(log),
      ringer_(ringer),
      store_(store),
      snoozeSeconds_(snoozeSeconds),
      watchedUntil_(GetNowSeconds()) {}

const char* Notifier::ChoiceName(Choice choice) {
    switch (choice) {
        case Choice::kDismiss:
            return "dismiss";
        case Choice::kSnooze:
            return "snooze";
        case Choice::kEdit:
            return "edit";
    }
    // Reached only by a value outside the enumeration.
    return "";
}

std::string Notifier::Describe(const AlarmEntry& alarm) {
    const AlarmRecord& record = alarm.record;
    const TimeValue start = alarm.OccurrenceStart();
    // The record's own wording of the time wins; the formatted start stands in when it has none.
    const std::string time = record.timeText.empty() ? FormatTime(start) : record.timeText;
    return "id " + std::to_string(record.recordId) + " " + NotifierLog::Quoted(record.text) +
           " for " + DayNameOfDate(start, NameForm::kShort) + " " + FormatDate(start) + " " +
           NotifierLog::Quoted(time) + " in " + NotifierLog::Quoted(record.path);
}

void Notifier::LoadSchedule() {
    // With the mark at 0, each alarm read from disk counts as having come due unwatched, whatever
    // its ring time, until RingDue moves the mark on.
    watchedUntil_ = 0;
    std::string error;
    ScheduleFile& file = store_.File();
    const ScheduleFile::Status status = file.Load(schedule_, error);
    if (status == ScheduleFile::Status::kDamaged) {
        const std::string kept = file.KeepDamaged();
        log_.Write("refused", "the schedule file " + file.Path() + ": " + error + "; kept as " +
                                  (kept.empty() ? "it was" : kept) +
                                  ", starting without its alarms");
    }
    ScheduleJournal& journal = store_.Journal();
    // Replayed on top of whatever the file gave, even when the file was missing or damaged, so
    // changes in the journal survive the loss of the file.
    const ScheduleJournal::Replayed replayed = journal.Replay(schedule_);
    using Replay = ScheduleJournal::Replayed::Status;
    if (replayed.status == Replay::kDamaged) {
        const std::string kept = journal.KeepDamaged();
        log_.Write("refused", "the journal " + journal.Path() + ": " + replayed.error +
                                  "; the changes before it are kept, and it is kept as " +
                                  (kept.empty() ? "it was" : kept));
        // With the journal aside, only the file can hold the changes that read.
        if (!store_.Compact(schedule_, error)) {
            log_.Write("unsaved", "the schedule: " + error);
        }
    }
    // Nothing was read from either place, so there is no "loaded" line; a damaged file has had its
    // own line above.
    if (status != ScheduleFile::Status::kLoaded && replayed.status == Replay::kMissing) {
        return;
    }
    const std::string changes = std::to_string(replayed.changes) + " changes";
    std::string line = std::to_string(schedule_.Size()) + " alarms from ";
    if (status == ScheduleFile::Status::kLoaded) {
        line += file.Path();
        if (replayed.status != Replay::kMissing) {
            line += " and " + changes + " of its journal " + journal.Path();
        }
    } else {
        line += changes + " of the journal " + journal.Path();
    }
    if (replayed.cutShort) {
        line += " (a last change, cut short, is left out)";
    }
    log_.Write("loaded", line);
}

// Starting and registering answer 1, and a message refused here answers 0; set and remove answer
// with the AlarmRecord codes instead.
int32_t Notifier::HandleMessage(WindowMessage& message) {
    switch (message.Command()) {
        case AlarmRecord::kNotifierStarted:
            log_.Write("received", From(message) + ": the calendar started the notifier");
            return 1;
        case AlarmRecord::kRegisterHost: {
            const WindowHandle host = message.ParamLow();
            if (!IsWindow(host)) {
                return Refuse(message, "window " + HandleText(host) + " is not running", 0);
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
            return Refuse(message, "the command is not one of the notifier's", 0);
    }
}

// Returns the answer it is given, so that a caller can log and leave in one statement.
int32_t Notifier::Refuse(const WindowMessage& message, const std::string& reason, int32_t answer) {
    log_.Write("refused", From(message) + ": " + reason);
    return answer;
}

bool Notifier::Fits(const ScheduleChange& change, std::string& reason) const {
    // Both sizes are worked out from the schedule as it stands, so this has to run before the
    // change is applied. With 900 entry bytes now and 880 after, the change passes even if the
    // file is over its limit; with 920 after, the limit decides.
    const size_t after = change.EntryBytesAfter(schedule_);
    const size_t bytes = ScheduleFile::EncodedBytes(after);
    // A change that does not grow the schedule is taken even past the limit, so that
    // one read from an older file can shrink.
    if (bytes <= ScheduleFile::kMaxFileBytes || after <= schedule_.EntryBytes()) {
        return true;
    }
    reason = "the schedule would take " + std::to_string(bytes) + " bytes, past its limit of " +
             std::to_string(ScheduleFile::kMaxFileBytes);
    return false;
}

bool Notifier::Keep(const ScheduleChange& change, std::string& error) {
    // The order matters: if memory were changed first, a failed write would leave an alarm
    // scheduled that the calendar was told is refused.
    if (!store_.Record(schedule_, {&change, 1}, error)) {
        return false;
    }
    change.ApplyTo(schedule_);
    return true;
}

void Notifier::Note(std::span<const ScheduleChange> changes) {
    std::string error;
    // A look at the clock that finds nothing due gives an empty list and leaves the store alone.
    if (!changes.empty() && !store_.Record(schedule_, changes, error)) {
        log_.Write("unsaved", "the schedule: " + error);
    }
}

// The tests run in order: the message's form, the refuse switch, the calendar file, the room, the
// disk. Only Keep changes anything, so a return before it leaves the schedule and the journal as
// they were. Each refusal has its own code for the calendar.
int32_t Notifier::SetAlarm(const WindowMessage& message) {
    std::string error;
    std::vector<AlarmRecord::Exception> exceptions;
    std::optional<AlarmRecord> record =
        AlarmRecord::FromMessage(message, AlarmRecord::Use::kSet, error, &exceptions);
    if (!record) {
        return Refuse(message, error, AlarmRecord::kRefusedMalformed);
    }
    AlarmEntry entry;
    entry.record = std::move(*record);
    if (entry.record.kind == cal::kRepeatingEvent) {
        entry.exceptions = std::move(exceptions);
    }
    // From here on the exceptions live in the entry alone. The count follows the vector, so an
    // event that does not repeat gets 0 whatever its message carried.
    entry.record.exceptionBlock = 0;
    entry.record.exceptionCount = uint16_t(entry.exceptions.size());
    entry.ringAt = entry.record.alarmTime;
    if (refuseAlarms_) {
        return Refuse(message, Describe(entry) + ": told to refuse every alarm (--refuse-alarms)",
                      AlarmRecord::kRefusedOnRequest);
    }
    if (!calendars_.Check(entry.record.path, error)) {
        return Refuse(message, error + "; no alarm is taken for it",
                      AlarmRecord::kRefusedNotCalendar);
    }
    // A new alarm for an event replaces the old one, and a snooze of it.
    const ScheduleChange change = ScheduleChange::Set(std::move(entry));
    // The entry has moved into the change, so the description and the log lines below read it from
    // there.
    if (!Fits(change, error)) {
        return Refuse(message, Describe(change.entry) + ": " + error + "; the alarm is not taken",
                      AlarmRecord::kRefusedFull);
    }
    if (!Keep(change, error)) {
        return Refuse(message,
                      Describe(change.entry) + ": the schedule cannot be saved (" + error +
                          "); the alarm is not taken",
                      AlarmRecord::kRefusedUnsaved);
    }
    log_.Write("received", From(message) + ": " + Describe(change.entry));
    Scheduled(change.entry, "");
    return AlarmRecord::kTaken;
}

// An alarm can be waiting in the schedule, be ringing, or both, as when a repeating event rings
// while its next occurrence is already scheduled. Both places are cleared. If the disk fails,
// neither is touched, so the calendar can ask again.
int32_t Notifier::RemoveAlarm(const WindowMessage& message) {
    std::string error;
    const std::optional<AlarmRecord> record =
        AlarmRecord::FromMessage(message, AlarmRecord::Use::kRemove, error);
    if (!record) {
        return Refuse(message, error, AlarmRecord::kRefusedMalformed);
    }
    if (!calendars_.Check(record->path, error)) {
        return Refuse(message, error + "; nothing is withdrawn for it",
                      AlarmRecord::kRefusedNotCalendar);
    }
    const std::string event = "id " + std::to_string(record->recordId) + " " +
                              NotifierLog::Quoted(record->text) + " in " +
                              NotifierLog::Quoted(record->path);
    // Looked up under both values of the key's flag, since either entry is reason enough to record
    // the removal. With neither there, nothing is written, and the answer is still kTaken.
    const bool scheduled = schedule_.Find({record->path, record->recordId, false}) != nullptr ||
                           schedule_.Find({record->path, record->recordId, true}) != nullptr;
    if (scheduled && !Keep(ScheduleChange::Remove(record->path, record->recordId), error)) {
        return Refuse(
            message, event + ": the schedule cannot be saved (" + error + "); nothing is withdrawn",
            AlarmRecord::kRefusedUnsaved);
    }
    // A withdrawn alarm stops ringing as well.
    for (auto it = ringing_.begin(); it != ringing_.end();) {
        if (it->second.record.recordId == record->recordId &&
            it->second.record.path == record->path) {
            // Silenced before the erase, which ends the life of the iterator and its ring number;
            // erase then gives the next one to look at.
            ringer_.Silence(it->first);
            it = ringing_.erase(it);
        } else {
            ++it;
        }
    }
    log_.Write("withdrawn", event + (scheduled ? "" : " (no alarm of it was scheduled)"));
    return AlarmRecord::kTaken;
}

void Notifier::Scheduled(const AlarmEntry& entry, const char* why) {
    log_.Write("scheduled",
               Describe(entry) + " to ring at " + NotifierLog::Stamp(entry.ringAt) + why);
}

// Both conditions are needed. With the mark at 1000, an alarm for 1100 looked at by 1161 is 61
// seconds late and missed, while at 1160 it still rings. One for 900, handed over after the mark
// had passed it, rings at any lateness.
bool Notifier::WasMissed(const AlarmEntry& alarm, TimeValue now) const {
    return alarm.ringAt > watchedUntil_ && now - alarm.ringAt > kMissedAfterSeconds;
}

// One reading of the clock serves the whole pass, so all alarms are judged against the same
// moment. The changes are gathered and recorded together at the end, after the mark has moved;
// WasMissed must see the old mark for each alarm in the loop.
int Notifier::RingDue() {
    const TimeValue now = GetNowSeconds();
    std::vector<AlarmEntry> due = schedule_.TakeDue(now);
    std::vector<ScheduleChange> changes;
    std::map<uint32_t, AlarmEntry> missed;
    int rung = 0;
    for (AlarmEntry& alarm : due) {
        // Missed alarms take a number and a place in ringing_ too, so the user can answer them
        // through Choose like the ones that rang.
        const uint32_t ring = nextRing_++;
        const bool wasMissed = WasMissed(alarm, now);
        // The alarm is moved away here, so the rest of the loop uses the reference, which stays
        // valid as more entries join the map.
        const AlarmEntry& ringing = ringing_.emplace(ring, std::move(alarm)).first->second;
        const std::string snoozed = ringing.snoozed ? " after a snooze" : "";
        if (wasMissed) {
            log_.Write("missed", Describe(ringing) + snoozed + ": it was to ring at " +
                                     NotifierLog::Stamp(ringing.ringAt));
            missed.emplace(ring, ringing);
        } else {
            const std::string reached = ringer_.Ring(ring, ringing);
            log_.Write("rang", Describe(ringing) + snoozed + " (" + reached + ")");
            ++rung;
        }
        MoveOn(ringing, now, changes);
    }
    // A clock set back leaves the mark where it was: what falls due again is rung.
    watchedUntil_ = std::max(watchedUntil_, now);
    Note(changes);
    if (!missed.empty()) {
        const std::string reached = ringer_.ListMissed(missed, now);
        log_.Write("listed", std::to_string(missed.size()) + " missed alarm" +
                                 (missed.size() == 1 ? "" : "s") + " (" + reached + ")");
    }
    return rung;
}

void Notifier::MoveOn(const AlarmEntry& alarm, TimeValue now,
                      std::vector<ScheduleChange>& changes) {
    // A snoozed alarm has no next occurrence to look for: the series moved on when the alarm first
    // rang, and doing so again would go over an occurrence already scheduled.
    const TimeValue next =
        alarm.snoozed || alarm.record.kind != cal::kRepeatingEvent ? 0 : NextRingTime(alarm, now);
    if (next == 0) {
        // Only the record for the disk; in memory, TakeDue has already handed the alarm out.
        changes.push_back(ScheduleChange::Drop(AlarmSchedule::KeyOf(alarm)));
        if (!alarm.snoozed && alarm.record.kind == cal::kRepeatingEvent) {
            log_.Write("ended", Describe(alarm) + ": the series has no further occurrence");
        }
        return;
    }
    // Both times move to the new occurrence. A snooze, by contrast, changes ringAt alone, so its
    // record still names the occurrence that rang.
    AlarmEntry following = alarm;
    following.record.alarmTime = next;
    following.ringAt = next;
    // In the place the alarm that rang had: the same size, so it always fits.
    changes.push_back(ScheduleChange::Put(following));
    schedule_.Put(following);
    Scheduled(following, " (the next occurrence)");
}

// A number that is no longer in ringing_, because the alarm was answered or withdrawn meanwhile,
// is ignored, so a second answer does nothing. Otherwise the alarm leaves ringing_ and falls
// silent before the choice is looked at, whichever it is.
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
            // Counted from the moment of the answer, not from the ring time: with 300 seconds, an
            // alarm for 09:00 answered at 09:04 comes back at 09:09.
            later.ringAt = GetNowSeconds() + snoozeSeconds_;
            const ScheduleChange change = ScheduleChange::Put(std::move(later));
            std::string error;
            if (!Fits(change, error)) {
                log_.Write("refused", "to snooze " + Describe(alarm) + ": " + error +
                                          "; the alarm is dismissed");
            } else {
                // Applied before it is recorded, the reverse of Keep, so the snooze holds for this
                // run even when the disk refuses it.
                change.ApplyTo(schedule_);
                Note({&change, 1});
                log_.Write("snoozed",
                           Describe(alarm) + " until " + NotifierLog::Stamp(change.entry.ringAt));
            }
            // Sent even when the snooze did not fit, and with the alarm as it rang, not the
            // snoozed copy.
            TellHost(AlarmRecord::kAlarmChanged, alarm);
            return;
        }
        case Choice::kEdit:
            log_.Write("edit", Describe(alarm));
            TellHost(AlarmRecord::kEditEvent, alarm);
            return;
    }
}

// Uses the registered window while it exists and otherwise looks for a running calendar by name,
// keeping what it finds for the next call. A failure is only logged: the message is not kept for a
// later try, and the user's choice stands.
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

void Notifier::Compact() {
    // Without a journal there is nothing to fold in, so the file is not written again.
    if (!store_.HasJournal()) {
        return;
    }
    std::string error;
    if (!store_.Compact(schedule_, error)) {
        log_.Write("unsaved", "the schedule: " + error);
    }
}

}  // namespace vel::notify
