#include "core/AlarmQueue.h"

#include <new>
#include <string>

#include <velcore/AlarmRecord.h>
#include <velcore/ChangeNotices.h>
#include <velcore/Diagnostics.h>
#include <velcore/ErrorFrame.h>
#include <velcore/FileRef.h>
#include <velcore/HostApp.h>
#include <velcore/HostCommandQueue.h>
#include <velcore/HostDialogs.h>
#include <velcore/ResourceModule.h>

#include "core/CalendarIds.h"
#include "core/CalendarStore.h"

namespace cal {
namespace {

std::optional<vel::AlarmRecord> ReadRecord(const std::vector<uint8_t>& bytes, int16_t command) {
    std::string error;
    // Only the fields of a remove message are needed: kind, id, path and text.
    std::optional<vel::AlarmRecord> record =
        vel::AlarmRecord::FromCommandData(bytes, vel::AlarmRecord::Use::kRemove, error);
    if (!record) {
        vel::DebugPrintf("notifier command %d refused: %s", int(command), error.c_str());
    }
    return record;
}

// Whether path names a calendar file: an absolute path to an existing record file of
// kind VCAL. Opened read-only for the test, which never writes it.
bool IsCalendarFile(const std::string& path) {
    if (path.empty() || path.front() != '/' || !vel::FileExists(vel::CreateFileRef(path))) {
        vel::DebugPrintf("notifier command refused: no file %s", path.c_str());
        return false;
    }
    CalendarStore probe(path);
    const int16_t status = probe.OpenDatabaseFile(vel::HostDatabaseFile::OpenMode::kReadOnly);
    if (status != 0) {
        vel::DebugPrintf("notifier command refused: %s is not a calendar file (error %d)",
                         path.c_str(), int(status));
        return false;
    }
    probe.CloseDatabaseFile();
    return true;
}

void CannotEdit(vel::HostApp& app) {
    vel::ShowNoteText(vel::LoadResString(app.Module(), kStringCannotEdit));
}

}  // namespace

int16_t AlarmQueue::HandleCommand(vel::HostApp& app, int16_t command, std::span<const uint8_t> data,
                                  int32_t* handledOut) {
    if (command == kDrain) {
        Drain(app);
        return 1;
    }
    if (command != kEditEvent && command != kAlarmChanged) {
        return 0;
    }
    if (handledOut != nullptr) {
        *handledOut = 1;
    }
    try {
        Entry entry;
        entry.command = command;
        // The record and what followed it (its long form), bounded by what a message
        // can hold; anything else is kept empty, and refused when its turn comes.
        if (data.size() >= vel::AlarmRecord::kSize &&
            data.size() <=
                vel::WindowMessage::kMaxPayloadBytes + 4 * vel::WindowMessage::kMaxBlocks) {
            entry.record.assign(data.begin(), data.end());
        }
        entries_.push_back(std::move(entry));
    } catch (const std::bad_alloc&) {
        vel::DebugPrintf("notifier command %d dropped: out of memory", int(command));
        return 1;
    }
    if (entries_.size() == 1) {
        vel::PostCommand(kDrain, {}, &app);
    }
    return 1;
}

void AlarmQueue::Drain(vel::HostApp& app) {
    // The drain that runs handles what arrives meanwhile; a second one would handle
    // the entry in hand twice.
    if (draining_) {
        return;
    }
    draining_ = true;
    // The entry being handled stays first in the queue, so that a command arriving
    // meanwhile finds the queue busy and posts no drain of its own.
    while (!entries_.empty()) {
        const Entry entry = entries_.front();
        const bool failed = vel::Guarded(app.Instance(), [&] {
            if (entry.command == kEditEvent) {
                Edit(app, entry);
            } else {
                Changed(app, entry);
            }
        });
        entries_.pop_front();
        if (failed) {
            vel::ReportError();
        }
    }
    draining_ = false;
}

void AlarmQueue::Edit(vel::HostApp& app, const Entry& entry) {
    const std::optional<vel::AlarmRecord> record = ReadRecord(entry.record, entry.command);
    if (!record) {
        CannotEdit(app);
        return;
    }
    if (app.FindDocument(record->path) == nullptr && !IsCalendarFile(record->path)) {
        CannotEdit(app);
        return;
    }
    if (app.ShowRecord(record->path, record->recordId, 1, 0) == 0) {
        CannotEdit(app);
    }
}

void AlarmQueue::Changed(vel::HostApp& app, const Entry& entry) {
    const std::optional<vel::AlarmRecord> record = ReadRecord(entry.record, entry.command);
    if (!record) {
        return;
    }
    // Only a calendar open now shows the event; nothing is opened for it.
    vel::HostDocument* doc = app.FindDocument(record->path);
    if (doc == nullptr || doc->Store() == nullptr) {
        return;
    }
    if (const vel::RecordPtr event = doc->Store()->FindRecordById(record->recordId)) {
        vel::AnnounceRecordChange(*event);
    }
}

}  // namespace cal
