#include "core/NotifierLink.h"

#include <chrono>
#include <filesystem>
#include <thread>

#include <velcore/Clock.h>
#include <velcore/DateText.h>
#include <velcore/Diagnostics.h>
#include <velcore/FileRef.h>
#include <velcore/HostDatabaseFile.h>
#include <velcore/HostShell.h>

#include "core/CalendarApp.h"
#include "core/CalendarIds.h"
#include "core/EventAccessor.h"
#include "core/Privacy.h"
#include "core/Recurrence.h"

namespace cal {
namespace {

// WinExec returns once the program runs, before it has made its window; this long
// the link waits for the window to come.
constexpr int kStartWaitMs = 3000;
constexpr int kStartPollMs = 20;
// What the views and the notifier read of a text: 255 bytes and the terminator.
constexpr size_t kTextBuffer = 256;

// The full path of the calendar file holding the event; empty without a store.
std::string PathOf(const vel::RecordPtr& event) {
    const vel::HostDatabaseFile* store = event->Store();
    if (store == nullptr) {
        return {};
    }
    std::error_code error;
    const std::filesystem::path full = std::filesystem::absolute(store->Path(), error);
    return error ? store->Path() : full.lexically_normal().string();
}

bool IsRepeating(const EventAccessor& fields) {
    return fields.Kind() == kRepeatingEvent;
}

// A path the record's field cannot hold whole would name another file.
bool FitsRecord(const vel::AlarmRecord& record) {
    if (record.path.empty() || record.path.size() >= vel::AlarmRecord::kPathBytes) {
        vel::DebugPrintf("alarm of event %u not sent: the path \"%s\" does not fit the record",
                         unsigned(record.recordId), record.path.c_str());
        return false;
    }
    return true;
}

}  // namespace

NotifierLink& NotifierLink::Instance() {
    static NotifierLink link;
    return link;
}

void NotifierLink::Connect() {
    if (Find(false) != 0) {
        Register();
        return;
    }
    const vel::FileRef schedule =
        vel::CreateFileRef(vel::TheShell().GetDataDirectory() + kScheduleFile);
    if (vel::FileExists(schedule)) {
        Start();
    }
}

void NotifierLink::Disconnect() {}

vel::WindowHandle NotifierLink::FindNotifier() {
    return Find(true);
}

vel::WindowHandle NotifierLink::Find(bool mayStart) {
    if (window_ != 0 && !vel::IsWindow(window_)) {
        window_ = 0;
    }
    if (window_ != 0) {
        return window_;
    }
    window_ = vel::FindWindow(kClassName);
    if (window_ != 0 || !mayStart) {
        return window_;
    }
    return Start();
}

vel::WindowHandle NotifierLink::Start() {
    if (program_.empty()) {
        return 0;
    }
    if (vel::ClockIsPinned()) {
        vel::DebugPrintf("the clock is pinned: the alarm notifier is not started");
        return 0;
    }
    if (vel::WinExec(program_, vel::kShowMinimized) < 32) {
        if (CalendarApp* app = CalendarApp::Current()) {
            app->ShowMessage(5400, 5);
        }
        return 0;
    }
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(kStartWaitMs);
    while ((window_ = vel::FindWindow(kClassName)) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            vel::DebugPrintf("the alarm notifier started but made no window");
            return 0;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(kStartPollMs));
    }
    vel::SendMessage(window_, vel::AlarmRecord::kNotifierStarted, 0);
    Register();
    return window_;
}

void NotifierLink::Register() {
    const vel::WindowHandle host = vel::TheMainWindow();
    if (host == 0) {
        vel::DebugPrintf("the host has no main window to give the alarm notifier");
        return;
    }
    vel::PostMessage(window_, vel::AlarmRecord::kRegisterHost, int32_t(host));
}

bool NotifierLink::PostSet(const vel::RecordPtr& event) {
    vel::HostDatabaseFile* store = event->Store();
    if (store == nullptr) {
        return false;
    }
    const vel::WindowHandle window = FindNotifier();
    if (window == 0) {
        return false;
    }
    // The notifier keys its alarms by record id.
    if (event->Id() == 0) {
        store->CommitRecord(*event);
    }
    const vel::AlarmRecord record = SetRecord(event);
    if (!FitsRecord(record)) {
        return false;
    }
    std::vector<vel::AlarmRecord::Exception> exceptions;
    if (IsRepeating(EventAccessor(event))) {
        const RecurrenceIterator series(event);
        for (const ExceptionEntry& entry : series.Exceptions()) {
            exceptions.push_back({entry.removed, entry.added});
        }
    }
    return vel::PostMessage(window, record.ToMessage(vel::AlarmRecord::kSetAlarm, exceptions));
}

bool NotifierLink::PostRemove(const vel::RecordPtr& event) {
    if (event->Id() == 0 || event->Store() == nullptr) {
        return false;
    }
    const vel::WindowHandle window = FindNotifier();
    if (window == 0) {
        return false;
    }
    const vel::AlarmRecord record = RemoveRecord(event);
    if (!FitsRecord(record)) {
        return false;
    }
    return vel::PostMessage(window, record.ToMessage(vel::AlarmRecord::kRemoveAlarm));
}

vel::AlarmRecord NotifierLink::SetRecord(const vel::RecordPtr& event) {
    const EventAccessor fields(event);
    vel::AlarmRecord record;
    record.kind = fields.Kind();
    record.alarmTime = fields.Alarm();
    record.recordId = event->Id();
    record.path = PathOf(event);
    record.text = Privacy::AlarmText(event);
    const vel::TimeValue start = fields.Start();
    record.timeText = vel::FormatDateTime(vel::TimeOfDay(start), false, true);
    record.startOfDay = vel::TimeOfDay(start);
    if (!IsRepeating(fields)) {
        record.lead = start >= record.alarmTime ? start - record.alarmTime : 0;
        return record;
    }
    // A series starts at its first occurrence; the one alarmed is its lead later.
    const RecurrenceIterator series(event);
    record.lead = fields.AlarmLead();
    record.recurrenceType = series.Type();
    record.firstDate = series.First();
    record.lastDate = series.Last();
    return record;
}

vel::AlarmRecord NotifierLink::RemoveRecord(const vel::RecordPtr& event) {
    const EventAccessor fields(event);
    vel::AlarmRecord record;
    record.kind = fields.Kind();
    record.alarmTime = 0;
    record.recordId = event->Id();
    record.path = PathOf(event);
    record.text = fields.GetRecordText(kTextBuffer);
    if (IsRepeating(fields)) {
        const RecurrenceIterator series(event);
        record.recurrenceType = series.Type();
        record.firstDate = series.First();
        record.lastDate = series.Last();
    }
    return record;
}

}  // namespace cal
