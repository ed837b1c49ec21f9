/*
 * Carries one change of the schedule through its life: a factory builds it, EntryBytesAfter tells
 * beforehand what the schedule would take, ApplyTo carries it out, and Append and Read turn it
 * into journal bytes and back. The methods go by kind to know what to touch. Read ends in the same
 * factories, so a change read back is built like a fresh one.
 */
#include "notifier/core/ScheduleChange.h"

#include "notifier/core/EntryCodec.h"
#include "notifier/core/ScheduleBytes.h"

namespace vel::notify {
namespace {

// kind, snoozed, 0, record id, path length
constexpr size_t kPlaceBytes = 12;

// An empty place counts 0 bytes, so callers can add up places without asking first whether they
// are filled.
size_t PlaceBytes(const AlarmSchedule& schedule, const AlarmSchedule::Key& key) {
    const AlarmEntry* entry = schedule.Find(key);
    return entry == nullptr ? 0 : EntryCodec::EncodedBytes(*entry);
}

}  // namespace

// snoozed is cleared before the key is taken, so that key and entry name the same place. The key
// also has to be taken before entry is moved from.
ScheduleChange ScheduleChange::Set(AlarmEntry entry) {
    entry.snoozed = false;
    ScheduleChange change;
    change.kind = Kind::kSet;
    change.key = AlarmSchedule::KeyOf(entry);
    change.entry = std::move(entry);
    return change;
}

ScheduleChange ScheduleChange::Put(AlarmEntry entry) {
    ScheduleChange change;
    change.kind = Kind::kPut;
    change.key = AlarmSchedule::KeyOf(entry);
    change.entry = std::move(entry);
    return change;
}

ScheduleChange ScheduleChange::Remove(std::string path, RecordId id) {
    ScheduleChange change;
    change.kind = Kind::kRemove;
    change.key = {std::move(path), id, false};
    return change;
}

ScheduleChange ScheduleChange::Drop(AlarmSchedule::Key key) {
    ScheduleChange change;
    change.kind = Kind::kDrop;
    change.key = std::move(key);
    return change;
}

void ScheduleChange::ApplyTo(AlarmSchedule& schedule) const {
    switch (kind) {
        case Kind::kSet:
            schedule.Remove(key.path, key.id);
            schedule.Put(entry);
            return;
        case Kind::kPut:
            schedule.Put(entry);
            return;
        case Kind::kRemove:
            schedule.Remove(key.path, key.id);
            return;
        case Kind::kDrop:
            schedule.Drop(key);
            return;
    }
}

// Works the size out without touching the schedule, so a change can be refused before it is made.
// With 300 entry bytes, a plain alarm of 60 and a snoozed one of 62, setting an alarm of 70 gives
// 300 - 122 + 70 = 248. The subtraction cannot wrap, because what goes is part of the total.
size_t ScheduleChange::EntryBytesAfter(const AlarmSchedule& schedule) const {
    const AlarmSchedule::Key snoozed{key.path, key.id, true};
    const AlarmSchedule::Key plain{key.path, key.id, false};
    size_t gone = 0;
    size_t added = 0;
    switch (kind) {
        case Kind::kSet:
            gone = PlaceBytes(schedule, plain) + PlaceBytes(schedule, snoozed);
            added = EntryCodec::EncodedBytes(entry);
            break;
        case Kind::kPut:
            gone = PlaceBytes(schedule, key);
            added = EntryCodec::EncodedBytes(entry);
            break;
        case Kind::kRemove:
            gone = PlaceBytes(schedule, plain) + PlaceBytes(schedule, snoozed);
            break;
        case Kind::kDrop:
            gone = PlaceBytes(schedule, key);
            break;
    }
    return schedule.EntryBytes() - gone + added;
}

void ScheduleChange::Append(std::string& out) const {
    out += char(kind);
    if (kind == Kind::kSet || kind == Kind::kPut) {
        EntryCodec::Append(out, entry);
        return;
    }
    out += char(key.snoozed ? 1 : 0);
    // The filler puts the record id at offset 4 and the path length at 8, where Read loads them.
    PutLE16(out, 0);
    PutLE32(out, key.id);
    PutLE32(out, uint32_t(key.path.size()));
    out += key.path;
}

std::optional<ScheduleChange> ScheduleChange::Read(std::string_view bytes, std::string& error) {
    if (bytes.empty()) {
        error = "an empty change";
        return std::nullopt;
    }
    const auto kind = Kind(uint8_t(bytes[0]));
    switch (kind) {
        case Kind::kSet:
        case Kind::kPut: {
            size_t offset = 1;
            // A change names no entry version of its own, so its entry is read as the latest.
            std::optional<AlarmEntry> entry =
                EntryCodec::Read(bytes, offset, EntryCodec::kLatest, error);
            if (!entry) {
                return std::nullopt;
            }
            if (offset != bytes.size()) {
                error = "bytes after the alarm";
                return std::nullopt;
            }
            return kind == Kind::kSet ? Set(std::move(*entry)) : Put(std::move(*entry));
        }
        case Kind::kRemove:
        case Kind::kDrop: {
            // The size is tested first so that the load at offset 8 stays inside bytes. The length
            // must match exactly: a change of 15 bytes has to state a path of 3.
            if (bytes.size() < kPlaceBytes ||
                LoadLE32(BytesAt(bytes, 8)) != bytes.size() - kPlaceBytes) {
                error = "the path's length does not match";
                return std::nullopt;
            }
            AlarmSchedule::Key key{std::string(bytes.substr(kPlaceBytes)),
                                   LoadLE32(BytesAt(bytes, 4)), bytes[1] != 0};
            if (kind == Kind::kRemove) {
                return Remove(std::move(key.path), key.id);
            }
            return Drop(std::move(key));
        }
    }
    // Reached only by a kind byte outside the four cases.
    error = "unknown change " + std::to_string(int(kind));
    return std::nullopt;
}

}  // namespace vel::notify
