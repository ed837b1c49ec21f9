#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "notifier/core/AlarmSchedule.h"

namespace vel::notify {

// One change of the schedule, as the journal keeps it. Each writes the places it
// touches whole, whatever they held: applied twice, or to a schedule that has it
// already, a run of changes leaves what it left the first time.
struct ScheduleChange {
    enum class Kind : uint8_t {
        kSet = 1,     // the event's new alarm: its snoozed alarm goes as well
        kPut = 2,     // an alarm in its place (the next occurrence, a snooze)
        kRemove = 3,  // the event's alarms, snoozed or not, go
        kDrop = 4,    // the alarm in one place goes (it rang)
    };

    Kind kind = Kind::kSet;
    AlarmEntry entry;        // kSet, kPut
    AlarmSchedule::Key key;  // kRemove (without snoozed), kDrop

    static ScheduleChange Set(AlarmEntry entry);
    static ScheduleChange Put(AlarmEntry entry);
    static ScheduleChange Remove(std::string path, RecordId id);
    static ScheduleChange Drop(AlarmSchedule::Key key);

    void ApplyTo(AlarmSchedule& schedule) const;
    // The schedule's EntryBytes() once the change is applied.
    size_t EntryBytesAfter(const AlarmSchedule& schedule) const;

    // The change as the journal holds it: kind (8), then for kSet and kPut the entry
    // (EntryCodec, the latest version); for kRemove and kDrop snoozed (8), 0 (16),
    // record id (32), path length (32) and the path.
    void Append(std::string& out) const;
    static std::optional<ScheduleChange> Read(std::string_view bytes, std::string& error);
};

}  // namespace vel::notify
