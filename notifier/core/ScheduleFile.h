#pragma once

#include <string>

#include "core/AlarmSchedule.h"

namespace vel::notify {

// The schedule on disk, so that alarms outlive a restart of either program:
//   "VNTF", version (16), 0 (16), count (32), then per alarm: snoozed (8), 0 (8),
//   exception count (16), ring time (32), the 396-byte AlarmRecord, the exceptions
//   (8 bytes each); last a check value (32, FNV-1a of everything before it).
// Little-endian. Every write replaces the file whole and atomically.
class ScheduleFile {
public:
    static constexpr size_t kMaxFileBytes = 16 << 20;

    enum class Status { kLoaded, kMissing, kDamaged };

    explicit ScheduleFile(std::string path) : path_(std::move(path)) {}
    const std::string& Path() const { return path_; }

    // A damaged file is left as it is; error says what is wrong with it.
    Status Load(AlarmSchedule& schedule, std::string& error) const;
    // The bytes go to a temporary file in the same folder, are flushed to the disk and
    // renamed over the file, so a crash leaves the old schedule or the new one whole.
    bool Save(const AlarmSchedule& schedule, std::string& error) const;
    // Moves a damaged file aside so that nothing of it is lost; returns its new path.
    std::string KeepDamaged() const;

    static std::string Encode(const AlarmSchedule& schedule);
    static bool Decode(std::string_view bytes, AlarmSchedule& schedule, std::string& error);

private:
    std::string path_;
};

}  // namespace vel::notify
