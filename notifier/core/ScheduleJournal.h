#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "notifier/core/AlarmSchedule.h"
#include "notifier/core/ScheduleChange.h"

namespace vel::notify {

// The changes of the schedule since its file was last written whole, appended one
// write per message before the notifier answers it, so that an answered change is
// with the system even when the program is killed the moment after. There is no
// fsync: a power cut may take the last moments, and leave the last change torn,
// which a replay leaves out.
//   "VNTJ", version (16), 0 (16), then per change: length (32), check value (32,
//   FNV-1a of the change's bytes), the change (ScheduleChange::Append).
// Little-endian.
class ScheduleJournal {
public:
    // The most a journal may hold, appended or replayed.
    static constexpr size_t kMaxBytes = 32 << 20;
    static constexpr size_t kHeaderBytes = 8;

    struct Replayed {
        enum class Status { kMissing, kReplayed, kDamaged } status = Status::kMissing;
        size_t changes = 0;     // applied
        bool cutShort = false;  // the last change was torn and is left out
        std::string error;      // kDamaged: what is wrong; the changes before it count
    };

    explicit ScheduleJournal(std::string path) : path_(std::move(path)) {}
    ~ScheduleJournal();
    ScheduleJournal(const ScheduleJournal&) = delete;
    ScheduleJournal& operator=(const ScheduleJournal&) = delete;

    const std::string& Path() const { return path_; }
    // What the journal holds that reads, header included; 0 when there is none.
    size_t Bytes() const { return bytes_; }

    // Applies the journal's changes to the schedule read from the file. Appends go
    // after the last change that read, over anything torn after it (without a
    // replay, over all of it: replay first).
    Replayed Replay(AlarmSchedule& schedule);
    // The changes, encoded for Append: each with its length and check value.
    static void Encode(const ScheduleChange& change, std::string& out);
    // Writes encoded changes at the end in one write; on failure nothing of them
    // stays and error says why.
    bool Append(std::string_view encoded, std::string& error);
    // After the schedule file was written whole: the journal goes.
    bool Remove(std::string& error);
    // Moves a damaged journal aside so that nothing of it is lost; returns its new path.
    std::string KeepDamaged();

private:
    bool Open(std::string& error);
    void Close();

    std::string path_;
    int fd_ = -1;
    size_t bytes_ = 0;
    std::string broken_;  // why appends cannot go on until the journal is removed
};

}  // namespace vel::notify
