#pragma once

#include <compare>
#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "notifier/core/AlarmEntry.h"

namespace vel::notify {

// The alarms still to ring, of every calendar file: at most one alarm per event,
// and at most one snoozed alarm per event beside it. Found by their event and by
// their ring time, so that neither a change nor the next ring walks them all.
class AlarmSchedule {
public:
    // An alarm's place: its event, and whether it is the event's snoozed alarm.
    struct Key {
        std::string path;
        RecordId id = 0;
        bool snoozed = false;
        friend auto operator<=>(const Key&, const Key&) = default;
    };
    static Key KeyOf(const AlarmEntry& entry) {
        return {entry.record.path, entry.record.recordId, entry.snoozed};
    }

    AlarmSchedule() = default;
    AlarmSchedule(AlarmSchedule&&) = default;
    AlarmSchedule& operator=(AlarmSchedule&&) = default;
    // The index of ring times points into the entries.
    AlarmSchedule(const AlarmSchedule&) = delete;
    AlarmSchedule& operator=(const AlarmSchedule&) = delete;

    // Puts the entry in its place, replacing the one there.
    void Put(AlarmEntry entry);
    // Removes the alarm in the place; false when there was none.
    bool Drop(const Key& key);
    // Removes the event's alarms, snoozed or not; returns how many went.
    size_t Remove(const std::string& path, RecordId id);
    const AlarmEntry* Find(const Key& key) const;
    // Removes and returns the alarms due at now, in the order they are due.
    std::vector<AlarmEntry> TakeDue(TimeValue now);
    std::optional<TimeValue> NextRing() const;

    size_t Size() const { return entries_.size(); }
    // The bytes the entries take in the schedule file (EntryCodec), kept up to date.
    size_t EntryBytes() const { return bytes_; }
    // In the order of their places.
    void ForEach(const std::function<void(const AlarmEntry&)>& visit) const;

private:
    using DueIndex = std::multimap<TimeValue, const Key*>;
    struct Slot {
        AlarmEntry entry;
        size_t bytes = 0;
        DueIndex::iterator due;
    };

    void Erase(std::map<Key, Slot>::iterator it);

    std::map<Key, Slot> entries_;
    // Equal ring times keep the order they were put in.
    DueIndex due_;
    size_t bytes_ = 0;
};

}  // namespace vel::notify
