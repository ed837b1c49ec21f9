#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include <velcore/Messaging.h>
#include <velcore/WindowMessage.h>

#include "core/AlarmSchedule.h"
#include "core/NotifierLog.h"
#include "core/Ringer.h"
#include "core/ScheduleFile.h"

namespace vel::notify {

// The alarm notifier: takes the calendar's commands (500, 1002, 1000, 1001), keeps
// the schedule of every calendar file on disk, rings what is due, and answers the
// host's main window with 1004 (edit the event) and 1005 (its alarm changed).
// Toolkit-free; the front end polls the messages, runs the clock and rings.
class Notifier {
public:
    enum class Choice { kDismiss, kSnooze, kEdit };

    Notifier(NotifierLog& log, Ringer& ringer, ScheduleFile file, TimeValue snoozeSeconds);

    // Reads the schedule kept on disk; a damaged one is set aside and logged.
    void LoadSchedule();
    // The handler of the window "NOTIFY".
    int32_t HandleMessage(WindowMessage& message);
    // Rings every alarm due at the host's clock; a repeating event's alarm moves on
    // to its next occurrence. Returns the number rung.
    int RingDue();
    std::optional<TimeValue> NextRing() const { return schedule_.NextRing(); }
    // The user's answer to a ringing alarm.
    void Choose(uint32_t ring, Choice choice);

    const AlarmSchedule& Schedule() const { return schedule_; }
    size_t RingingCount() const { return ringing_.size(); }
    WindowHandle HostWindow() const { return hostWindow_; }

    static const char* ChoiceName(Choice choice);

private:
    int32_t SetAlarm(const WindowMessage& message);
    int32_t RemoveAlarm(const WindowMessage& message);
    void Refuse(const WindowMessage& message, const std::string& reason);
    void Scheduled(const AlarmEntry& entry, const char* why);
    void Save();
    // Posts command with the alarm's record to the host's main window.
    void TellHost(uint16_t command, const AlarmEntry& alarm);
    static std::string Describe(const AlarmEntry& alarm);

    NotifierLog& log_;
    Ringer& ringer_;
    ScheduleFile file_;
    TimeValue snoozeSeconds_;
    AlarmSchedule schedule_;
    std::map<uint32_t, AlarmEntry> ringing_;
    uint32_t nextRing_ = 1;
    WindowHandle hostWindow_ = 0;
};

}  // namespace vel::notify
