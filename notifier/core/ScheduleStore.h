#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "notifier/core/AlarmSchedule.h"
#include "notifier/core/ScheduleChange.h"
#include "notifier/core/ScheduleFile.h"
#include "notifier/core/ScheduleJournal.h"

namespace vel::notify {

// The schedule on disk: its file, written whole now and then, and the journal of the
// changes since. A change costs one append to the journal; the journal is folded
// into the file (Compact) shortly after changes stop, at exit, and when it has grown
// as large as the schedule itself, so that writing the whole file stays a small
// part of the work of the changes that led to it.
class ScheduleStore {
public:
    // The journal is folded in once it holds this much, or as much as the schedule.
    static constexpr size_t kCompactBytes = 1 << 20;

    ScheduleStore(std::string schedulePath, std::string journalPath)
        : file_(std::move(schedulePath)), journal_(std::move(journalPath)) {}

    ScheduleFile& File() { return file_; }
    ScheduleJournal& Journal() { return journal_; }

    // Keeps the changes on disk before they are made to schedule (which a full
    // journal is folded into first). False, with the reason, when they cannot be
    // kept: the caller then leaves the schedule as it is.
    bool Record(const AlarmSchedule& schedule, std::span<const ScheduleChange> changes,
                std::string& error);
    // The changes recorded so far, to tell when they stop.
    uint64_t ChangeCount() const { return changes_; }
    bool HasJournal() const { return journal_.Bytes() > 0; }
    // Whether the journal has grown enough to be folded in now.
    bool CompactionDue(const AlarmSchedule& schedule) const;
    // Writes the schedule's file whole and drops the journal.
    bool Compact(const AlarmSchedule& schedule, std::string& error);

private:
    ScheduleFile file_;
    ScheduleJournal journal_;
    uint64_t changes_ = 0;
    size_t retryAt_ = 0;  // after a failed fold, the journal's size to try again at
};

}  // namespace vel::notify
