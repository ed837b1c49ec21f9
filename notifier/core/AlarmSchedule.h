#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "core/AlarmEntry.h"

namespace vel::notify {

// The alarms still to ring, of every calendar file: at most one alarm per event,
// and at most one snoozed alarm per event beside it.
class AlarmSchedule {
public:
    // Replaces the event's alarm (or its snoozed alarm, for a snoozed entry).
    void Set(AlarmEntry entry);
    // Removes the event's alarms, snoozed or not; returns how many went.
    size_t Remove(const std::string& path, RecordId id);
    // Removes and returns the alarms due at now, in the order they are due.
    std::vector<AlarmEntry> TakeDue(TimeValue now);
    std::optional<TimeValue> NextRing() const;

    const std::vector<AlarmEntry>& Entries() const { return entries_; }
    size_t Size() const { return entries_.size(); }

private:
    std::vector<AlarmEntry> entries_;
};

}  // namespace vel::notify
