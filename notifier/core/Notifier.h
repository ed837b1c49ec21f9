#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>

#include <velcore/Messaging.h>
#include <velcore/WindowMessage.h>

#include "notifier/core/AlarmSchedule.h"
#include "notifier/core/CalendarFileCache.h"
#include "notifier/core/NotifierLog.h"
#include "notifier/core/Ringer.h"
#include "notifier/core/ScheduleChange.h"
#include "notifier/core/ScheduleStore.h"

namespace vel::notify {

// The alarm notifier: takes the calendar's commands (500, 1002, 1000, 1001), keeps
// the schedule of every calendar file on disk, rings what is due, and answers the
// host's main window with 1004 (edit the event) and 1005 (its alarm changed).
// Toolkit-free; the front end polls the messages, runs the clock and rings.
//
// An alarm found due more than kMissedAfterSeconds after its ring time, that came
// due while nobody watched (the notifier was down, or the clock jumped forward while
// the machine slept), is missed: it is not rung but listed with the others missed at
// the same look, and logged as "missed". A repeating event's missed alarm moves on
// to its next occurrence as a rung one does. An alarm the calendar hands over when
// its ring time has already passed rings, however late.
//
// A set or remove message is answered with AlarmRecord::kTaken once the change is
// in the journal, or with the code of the refusal; a refused message changes
// nothing. The schedule never grows past what its file may hold
// (ScheduleFile::kMaxFileBytes), so that what was taken is read again at the next
// start.
class Notifier {
public:
    enum class Choice { kDismiss, kSnooze, kEdit };

    // Past its ring time by more than this, an alarm that came due unwatched is missed.
    static constexpr TimeValue kMissedAfterSeconds = 60;

    Notifier(NotifierLog& log, Ringer& ringer, ScheduleStore& store, TimeValue snoozeSeconds);

    // For tests of the calendar's side: every set message is refused
    // (AlarmRecord::kRefusedOnRequest); removes still work.
    void SetRefuseAlarms(bool refuse) { refuseAlarms_ = refuse; }

    // Reads the schedule kept on disk with the changes of its journal, which the front
    // end folds into it soon after (HasJournal); a damaged file or journal is set
    // aside and logged. Its alarms came due unwatched: the first RingDue lists those
    // more than kMissedAfterSeconds late as missed.
    void LoadSchedule();
    // The handler of the window "NOTIFY".
    int32_t HandleMessage(WindowMessage& message);
    // Rings every alarm due at the host's clock, and lists the missed ones; a
    // repeating event's alarm moves on to its next occurrence. Returns the number
    // rung (missed ones are not).
    int RingDue();
    std::optional<TimeValue> NextRing() const { return schedule_.NextRing(); }
    // The user's answer to a ringing or missed alarm.
    void Choose(uint32_t ring, Choice choice);

    // The journal's changes, folded into the schedule file: by the front end when
    // CompactionDue(), shortly after ChangeCount() stops moving, and at exit.
    bool CompactionDue() const { return store_.CompactionDue(schedule_); }
    uint64_t ChangeCount() const { return store_.ChangeCount(); }
    bool HasJournal() const { return store_.HasJournal(); }
    void Compact();

    const AlarmSchedule& Schedule() const { return schedule_; }
    size_t RingingCount() const { return ringing_.size(); }
    WindowHandle HostWindow() const { return hostWindow_; }

    static const char* ChoiceName(Choice choice);

private:
    int32_t SetAlarm(const WindowMessage& message);
    int32_t RemoveAlarm(const WindowMessage& message);
    int32_t Refuse(const WindowMessage& message, const std::string& reason, int32_t answer);
    // Whether the schedule with the change still fits its file; the reason otherwise.
    bool Fits(const ScheduleChange& change, std::string& reason) const;
    // A change a message asked for: on disk first, then in the schedule; false with the
    // reason when it could not be kept, and the schedule stays as it was.
    bool Keep(const ScheduleChange& change, std::string& error);
    // Changes the notifier makes itself (rings, snoozes) hold whatever the disk says;
    // a failure to keep them is logged.
    void Note(std::span<const ScheduleChange> changes);
    void Scheduled(const AlarmEntry& entry, const char* why);
    bool WasMissed(const AlarmEntry& alarm, TimeValue now) const;
    // After an alarm rang or was missed: a repeating event's goes on to its next
    // occurrence, any other leaves the schedule.
    void MoveOn(const AlarmEntry& alarm, TimeValue now, std::vector<ScheduleChange>& changes);
    // Posts command with the alarm's record to the host's main window.
    void TellHost(uint16_t command, const AlarmEntry& alarm);
    static std::string Describe(const AlarmEntry& alarm);

    NotifierLog& log_;
    Ringer& ringer_;
    ScheduleStore& store_;
    TimeValue snoozeSeconds_;
    bool refuseAlarms_ = false;
    AlarmSchedule schedule_;
    CalendarFileCache calendars_;
    std::map<uint32_t, AlarmEntry> ringing_;
    uint32_t nextRing_ = 1;
    // Every alarm due by this time has been rung or listed as missed; 0 before the
    // alarms read at start have been looked at.
    TimeValue watchedUntil_;
    WindowHandle hostWindow_ = 0;
};

}  // namespace vel::notify
