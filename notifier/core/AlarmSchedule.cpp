#include "core/AlarmSchedule.h"

#include <algorithm>

namespace vel::notify {

void AlarmSchedule::Set(AlarmEntry entry) {
    for (AlarmEntry& kept : entries_) {
        if (kept.SameEvent(entry) && kept.snoozed == entry.snoozed) {
            kept = std::move(entry);
            return;
        }
    }
    entries_.push_back(std::move(entry));
}

size_t AlarmSchedule::Remove(const std::string& path, RecordId id) {
    return std::erase_if(entries_, [&](const AlarmEntry& entry) {
        return entry.record.recordId == id && entry.record.path == path;
    });
}

std::vector<AlarmEntry> AlarmSchedule::TakeDue(TimeValue now) {
    std::vector<AlarmEntry> due;
    std::erase_if(entries_, [&](AlarmEntry& entry) {
        if (entry.ringAt > now) {
            return false;
        }
        due.push_back(std::move(entry));
        return true;
    });
    std::stable_sort(due.begin(), due.end(),
                     [](const AlarmEntry& a, const AlarmEntry& b) { return a.ringAt < b.ringAt; });
    return due;
}

std::optional<TimeValue> AlarmSchedule::NextRing() const {
    std::optional<TimeValue> next;
    for (const AlarmEntry& entry : entries_) {
        if (!next || entry.ringAt < *next) {
            next = entry.ringAt;
        }
    }
    return next;
}

}  // namespace vel::notify
