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
// A set or remove message is answered with AlarmRecord::kTaken once the change is
// in the journal, or with the code of the refusal; a refused message changes
// nothing. The schedule never grows past what its file may hold
// (ScheduleFile::kMaxFileBytes), so that what was taken is read again at the next
// start.
class Notifier {
public:
    enum class Choice { kDismiss, kSnooze, kEdit };

    Notifier(NotifierLog& log, Ringer& ringer, ScheduleStore& store, TimeValue snoozeSeconds);

    // For tests of the calendar's side: every set message is refused
    // (AlarmRecord::kRefusedOnRequest); removes still work.
    void SetRefuseAlarms(bool refuse) { refuseAlarms_ = refuse; }

    // Reads the schedule kept on disk with the changes of its journal, which the front
    // end folds into it soon after (HasJournal); a damaged file or journal is set
    // aside and logged.
    void LoadSchedule();
    // The handler of the window "NOTIFY".
    int32_t HandleMessage(WindowMessage& message);
    // Rings every alarm due at the host's clock; a repeating event's alarm moves on
    // to its next occurrence. Returns the number rung.
    int RingDue();
    std::optional<TimeValue> NextRing() const { return schedule_.NextRing(); }
    // The user's answer to a ringing alarm.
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
    WindowHandle hostWindow_ = 0;
};

}  // namespace vel::notify
