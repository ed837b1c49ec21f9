#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "notifier/core/AlarmSchedule.h"

namespace vel::notify {

// The schedule on disk, so that alarms outlive a restart of either program:
//   "VNTF", version (16), 0 (16), count (32), then the alarms (EntryCodec, of the
//   file's version), last a check value (32, FNV-1a of everything before it).
// Little-endian. Version 2 keeps each record's long form; version 1 files, which
// lack it, are still read. Every write replaces the file whole and atomically; the
// changes between two writes are in the journal (ScheduleJournal).
class ScheduleFile {
public:
    // The most a schedule may take, saved or loaded: the notifier refuses an alarm
    // that would pass it, so what it took it can always read again.
    static constexpr size_t kMaxFileBytes = 16 << 20;
    static constexpr size_t kHeaderBytes = 12;
    static constexpr size_t kCheckBytes = 4;

    enum class Status { kLoaded, kMissing, kDamaged };

    explicit ScheduleFile(std::string path) : path_(std::move(path)) {}
    const std::string& Path() const { return path_; }

    // A damaged file is left as it is; error says what is wrong with it.
    Status Load(AlarmSchedule& schedule, std::string& error) const;
    // The bytes go to a temporary file in the same folder, are flushed to the disk and
    // renamed over the file, so a crash leaves the old schedule or the new one whole.
    // A schedule past kMaxFileBytes is not written.
    bool Save(const AlarmSchedule& schedule, std::string& error) const;
    // Moves a damaged file aside so that nothing of it is lost; returns its new path.
    std::string KeepDamaged() const;

    // The size of the file of a schedule whose entries take entryBytes.
    static size_t EncodedBytes(size_t entryBytes) {
        return kHeaderBytes + entryBytes + kCheckBytes;
    }
    static std::string Encode(const AlarmSchedule& schedule);
    static bool Decode(std::string_view bytes, AlarmSchedule& schedule, std::string& error);

private:
    std::string path_;
};

}  // namespace vel::notify
