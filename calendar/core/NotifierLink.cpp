/*
 * Keeps one window handle for the alarm notifier and sends it alarm records built from events.
 * Every message goes through Send, which relies on Find to check the handle, look the window up or
 * start the program. While a start is pending, messages collect in waiting_; LookForStarted, run
 * by a timer or by Find, delivers them, and StartFailed settles them as undeliverable. A nonzero
 * startedAt_ marks the pending start, so both clear it before calling out.
 */
#include "core/NotifierLink.h"

#include <cstdlib>
#include <filesystem>

#include <velcore/Clock.h>
#include <velcore/DateText.h>
#include <velcore/Diagnostics.h>
#include <velcore/HostDatabaseFile.h>
#include <velcore/HostTimer.h>
#include <velcore/Utf8.h>

#include "core/CalendarApp.h"
#include "core/CalendarIds.h"
#include "core/Privacy.h"
#include "rules/EventAccessor.h"
#include "rules/EventFields.h"
#include "rules/Recurrence.h"

namespace cal {
namespace {

// The full path of the calendar file holding the event; empty without a store.
std::string PathOf(const vel::RecordPtr& event) {
    const vel::HostDatabaseFile* store = event->Store();
    if (store == nullptr) {
        return {};
    }
    // The error_code overload does not throw for a failed lookup; the store's own path is used
    // then. Normalizing works on the text alone and does not resolve symbolic links.
    std::error_code error;
    const std::filesystem::path full = std::filesystem::absolute(store->Path(), error);
    return error ? store->Path() : full.lexically_normal().string();
}

bool IsRepeating(const EventAccessor& fields) {
    return fields.Kind() == kRepeatingEvent;
}

// The text as the notifier takes it: valid UTF-8, however it was stored.
std::string TextFor(std::string text) {
    return vel::Utf8Valid(text);
}

}  // namespace

// Defined here, where HostTimer.h is included, because the unique_ptr member needs the complete
// timer type to destroy it.
NotifierLink::NotifierLink() = default;
NotifierLink::~NotifierLink() = default;

std::string NotifierLink::DefaultProgram() {
    const char* program = std::getenv("VELCORE_NOTIFIER");
    return program != nullptr ? program : kProgram;
}

void NotifierLink::Connect() {
    Find(true);
}

// Unlike Forget, this keeps window_. Dropped messages get no settle call, and resetting the timer
// ends the callbacks that capture this link.
void NotifierLink::Disconnect() {
    waiting_.clear();
    watch_.reset();
    startedAt_ = 0;
}

void NotifierLink::Forget() {
    window_ = 0;
    waiting_.clear();
    watch_.reset();
    startedAt_ = 0;
}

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
    if (window_ != 0) {
        // A notifier we started and that is there now, or one that ran already.
        if (IsStarting()) {
            // Registers the host too, and sends what waits; calling only Register would leave the
            // queue unsent and the start still marked as pending.
            LookForStarted();
        } else {
            Register();
        }
        return window_;
    }
    if (mayStart && !IsStarting()) {
        Start();
    }
    return 0;
}

bool NotifierLink::Start() {
    // An empty program or a pinned clock refuses quietly: StartFailed does not run, so
    // failedStarts_ stays unchanged and Send reports kNoNotifier with told false.
    if (program_.empty()) {
        return false;
    }
    if (vel::ClockIsPinned()) {
        vel::DebugPrintf("the clock is pinned: the alarm notifier is not started");
        return false;
    }
    if (vel::WinExec(program_, vel::kShowMinimized) < 32) {
        StartFailed();
        return false;
    }
    // The program runs; its window comes a moment later. The link looks for it from
    // the host's timers and does not wait here.
    startedAt_ = std::max<uint64_t>(vel::GetMilliseconds(), 1);
    watch_ = vel::NewTimer(kStartPollMs, [this](vel::HostTimer&) { LookForStarted(); });
    return true;
}

void NotifierLink::LookForStarted() {
    if (!IsStarting()) {
        return;
    }
    if (window_ == 0) {
        window_ = vel::FindWindow(kClassName);
    }
    if (window_ == 0) {
        // Checked only after a failed lookup, so a window that appears late but before this look
        // is still accepted.
        if (vel::GetMilliseconds() - startedAt_ > uint64_t(kStartWaitMs)) {
            vel::DebugPrintf("the alarm notifier started but made no window");
            StartFailed();
        }
        return;
    }
    // Cleared before anything is sent, so that a nested call through Send or Find returns at the
    // top instead of delivering the queue twice.
    startedAt_ = 0;
    // The timer that calls this goes only after the call: a timer destroyed from its
    // own callback stops there.
    std::unique_ptr<vel::HostTimer> done = std::move(watch_);
    // Only a notifier started by this link gets this message; one found already running is just
    // registered.
    vel::SendMessage(window_, vel::AlarmRecord::kNotifierStarted, 0);
    Register();
    std::vector<Waiting> waiting;
    // Send can push onto waiting_ again if the window vanishes and a new start begins, so the loop
    // runs over a list of its own.
    waiting.swap(waiting_);
    for (Waiting& message : waiting) {
        // The record is copied because settle_ still needs it afterwards; the exceptions are not
        // used again and can be moved.
        const Handed handed = Send(message.command, message.record, std::move(message.exceptions));
        if (settle_) {
            settle_(message.record, message.command, handed);
        }
    }
}

void NotifierLink::StartFailed() {
    startedAt_ = 0;
    // Send compares this counter before and after Find to learn whether the user was told during
    // its own call.
    ++failedStarts_;
    std::vector<Waiting> waiting;
    waiting.swap(waiting_);
    if (CalendarApp* app = CalendarApp::Loaded()) {
        app->ShowMessage(kAlarmMessages, int16_t(kStringNoNotifier - kAlarmMessages));
    }
    // Told once above for all of them.
    for (const Waiting& message : waiting) {
        if (settle_) {
            settle_(message.record, message.command, Handed{Outcome::kNoNotifier, 0, true});
        }
    }
    // Last: this may run inside the timer's own callback.
    watch_.reset();
}

void NotifierLink::Register() {
    const vel::WindowHandle host = vel::TheMainWindow();
    if (host == 0) {
        vel::DebugPrintf("the host has no main window to give the alarm notifier");
        return;
    }
    // Posted, so the link does not wait for the notifier to handle it, unlike the alarm messages,
    // whose answer matters.
    vel::PostMessage(window_, vel::AlarmRecord::kRegisterHost, int32_t(host));
}

NotifierLink::Handed NotifierLink::Send(uint16_t command, vel::AlarmRecord record,
                                        std::vector<vel::AlarmRecord::Exception> exceptions) {
    // Looks without starting anything. If the window has appeared, Find delivers the older
    // messages first, so this one follows them: a set queued before a remove for the same event
    // reaches the notifier in that order.
    if (IsStarting() && Find(false) == 0) {
        waiting_.push_back({command, std::move(record), std::move(exceptions)});
        return {Outcome::kWaiting, 0};
    }
    const uint64_t failedBefore = failedStarts_;
    const vel::WindowHandle window = Find(true);
    if (window == 0) {
        // Find returns 0 even when it has just launched the program, so a pending start means
        // wait, not failure.
        if (IsStarting()) {
            waiting_.push_back({command, std::move(record), std::move(exceptions)});
            return {Outcome::kWaiting, 0};
        }
        return {Outcome::kNoNotifier, 0, failedStarts_ != failedBefore};
    }
    const std::optional<int32_t> answer =
        vel::SendMessage(window, record.ToMessage(command, exceptions), kAnswerWaitMs);
    if (!answer) {
        // Gone, or hung: the next use looks for it again.
        window_ = 0;
        return {Outcome::kNoNotifier, 0};
    }
    if (*answer == vel::AlarmRecord::kTaken) {
        return {Outcome::kTaken, *answer};
    }
    return {Outcome::kRefused, *answer};
}

NotifierLink::Handed NotifierLink::SendSet(const vel::RecordPtr& event, vel::TimeValue ringAt) {
    vel::HostDatabaseFile* store = event->Store();
    if (store == nullptr) {
        return {Outcome::kNoNotifier, 0};
    }
    // The notifier keys its alarms by record id.
    if (event->Id() == 0) {
        store->CommitRecord(*event);
    }
    std::vector<vel::AlarmRecord::Exception> exceptions;
    // An event that does not repeat sends an empty exception list.
    if (IsRepeating(EventAccessor(event))) {
        const RecurrenceIterator series(event);
        for (const ExceptionEntry& entry : series.Exceptions()) {
            exceptions.push_back({entry.removed, entry.added});
        }
    }
    return Send(vel::AlarmRecord::kSetAlarm, SetRecord(event, ringAt), std::move(exceptions));
}

NotifierLink::Handed NotifierLink::SendRemove(const vel::RecordPtr& event) {
    if (event->Id() == 0 || event->Store() == nullptr) {
        return {Outcome::kTaken, vel::AlarmRecord::kTaken};
    }
    return Send(vel::AlarmRecord::kRemoveAlarm, RemoveRecord(event), {});
}

vel::AlarmRecord NotifierLink::SetRecord(const vel::RecordPtr& event, vel::TimeValue ringAt) {
    const EventAccessor fields(event);
    vel::AlarmRecord record;
    record.kind = fields.Kind();
    record.alarmTime = ringAt;
    record.recordId = event->Id();
    record.path = PathOf(event);
    record.text = TextFor(Privacy::AlarmText(event));
    const vel::TimeValue start = fields.Start();
    record.timeText = vel::FormatDateTime(vel::TimeOfDay(start), false, true);
    record.startOfDay = vel::TimeOfDay(start);
    if (!IsRepeating(fields)) {
        // A start of 36000 with a ring time of 35100 gives a lead of 900; a ring time after the
        // start gives 0 instead of a wrapped difference.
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

// Leaves the time text, start of day and lead at their defaults, and sets the recurrence fields
// only for a series.
vel::AlarmRecord NotifierLink::RemoveRecord(const vel::RecordPtr& event) {
    const EventAccessor fields(event);
    vel::AlarmRecord record;
    record.kind = fields.Kind();
    record.alarmTime = 0;
    record.recordId = event->Id();
    record.path = PathOf(event);
    record.text = TextFor(fields.GetRecordText(vel::AlarmRecord::kMaxTextBytes + 1));
    if (IsRepeating(fields)) {
        const RecurrenceIterator series(event);
        record.recurrenceType = series.Type();
        record.firstDate = series.First();
        record.lastDate = series.Last();
    }
    return record;
}

}  // namespace cal
