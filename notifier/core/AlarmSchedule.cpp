/*
 * Keeps the alarms in a map ordered by Key and, beside it, a multimap ordered by ring time whose
 * values point at the map's own keys. Put and Erase change both along with the byte total, and
 * each removal goes through Erase, so that the three agree. Map nodes stay where they are, which
 * keeps those pointers and the stored iterators valid.
 */
#include "notifier/core/AlarmSchedule.h"

#include "notifier/core/EntryCodec.h"

namespace vel::notify {

void AlarmSchedule::Put(AlarmEntry entry) {
    Key key = KeyOf(entry);
    if (const auto old = entries_.find(key); old != entries_.end()) {
        Erase(old);
    }
    const size_t bytes = EntryCodec::EncodedBytes(entry);
    // Copied out now, because entry is moved into the map before the index needs its ring time.
    const TimeValue ringAt = entry.ringAt;
    const auto placed = entries_.emplace(std::move(key), Slot{std::move(entry), bytes, {}}).first;
    placed->second.due = due_.emplace(ringAt, &placed->first);
    bytes_ += bytes;
}

bool AlarmSchedule::Drop(const Key& key) {
    const auto it = entries_.find(key);
    if (it == entries_.end()) {
        return false;
    }
    Erase(it);
    return true;
}

size_t AlarmSchedule::Remove(const std::string& path, RecordId id) {
    size_t removed = 0;
    for (const bool snoozed : {false, true}) {
        removed += Drop({path, id, snoozed}) ? 1 : 0;
    }
    return removed;
}

const AlarmEntry* AlarmSchedule::Find(const Key& key) const {
    const auto it = entries_.find(key);
    return it == entries_.end() ? nullptr : &it->second.entry;
}

std::vector<AlarmEntry> AlarmSchedule::TakeDue(TimeValue now) {
    std::vector<AlarmEntry> due;
    while (!due_.empty() && due_.begin()->first <= now) {
        const auto it = entries_.find(*due_.begin()->second);
        due.push_back(std::move(it->second.entry));
        // Only the entry was moved out; Erase still needs the slot's byte count and index
        // position.
        Erase(it);
    }
    return due;
}

std::optional<TimeValue> AlarmSchedule::NextRing() const {
    if (due_.empty()) {
        return std::nullopt;
    }
    return due_.begin()->first;
}

void AlarmSchedule::ForEach(const std::function<void(const AlarmEntry&)>& visit) const {
    for (const auto& [key, slot] : entries_) {
        visit(slot.entry);
    }
}

void AlarmSchedule::Erase(std::map<Key, Slot>::iterator it) {
    bytes_ -= it->second.bytes;
    due_.erase(it->second.due);
    entries_.erase(it);
}

}  // namespace vel::notify
