/*
 * Sets or withdraws an event's alarm from a command-line program. The constructor brings up the
 * host and the application and hooks a callback into the notifier link. Schedule makes the
 * request, turns the message loop until the link is idle or time is up, and judges the result. The
 * callback reports to it through settled_ and settleRefused_, which are reset for each request.
 */
#include "cli/AlarmHandOver.h"

#include <poll.h>

#include <chrono>

#include <velcore/ErrorFrame.h>
#include <velcore/HostDialogs.h>
#include <velcore/Messaging.h>
#include <velcore/MiniAppInfo.h>
#include <velcore/ResourceModule.h>
#include <velcore/runtime/HostEnvironment.h>

#include "core/Alarms.h"
#include "core/CalendarApp.h"
#include "core/NotifierLink.h"
#include "rules/EventAccessor.h"

extern "C" MiniAppInfo* _GETMINIAPPINFO();

namespace cal {
namespace {

// Longer than the link waits for a started notifier's window, so that the link's own
// time-out decides.
constexpr auto kLongestWait = std::chrono::milliseconds(NotifierLink::kStartWaitMs + 2000);

}  // namespace

AlarmHandOver::AlarmHandOver() {
    host_ = std::make_unique<vel::HostEnvironment>(
        vel::HostEnvironment::Options::FromEnvironment("/proc/self/exe"));
    // The notifier answers the main window it was told of; this program ends soon.
    vel::DestroyWindow(vel::TheMainWindow());
    vel::SetMainWindow(0);
    descriptor_ = _GETMINIAPPINFO();
    descriptor_->CreateApp(descriptor_);
    app_ = static_cast<CalendarApp*>(descriptor_->app);
    app_->Notifier().SetSettle([this](const vel::AlarmRecord& record, uint16_t command,
                                      const NotifierLink::Handed& handed) {
        if (command != vel::AlarmRecord::kSetAlarm) {
            return;
        }
        if (handed.outcome == NotifierLink::Outcome::kTaken) {
            settled_ = record.alarmTime;
        } else {
            settleRefused_ = true;
            // Says why, as the desktop does.
            Alarms::Settle(record, command, handed);
        }
    });
}

// The application goes before its resources, and the host last, since the application was made
// inside it.
AlarmHandOver::~AlarmHandOver() {
    if (app_ != nullptr) {
        app_->CloseAllDocuments();
        delete app_;
        descriptor_->app = nullptr;
        vel::CloseModuleResources(descriptor_->resourceModule);
    }
    host_.reset();
}

bool AlarmHandOver::Schedule(const vel::RecordPtr& event, vel::TimeValue start, std::string& why) {
    auto& dialogs = static_cast<vel::ScriptedDialogs&>(host_->Dialogs());
    // What the history holds afterwards belongs to this request; it decides the outcome and
    // supplies why.
    dialogs.ClearHistory();
    settled_.reset();
    settleRefused_ = false;
    EventAccessor fields(event);
    const vel::TimeValue before = fields.Alarm();
    Alarms::ScheduleAlarm(event, start, true);
    NotifierLink& link = app_->Notifier();
    const auto deadline = std::chrono::steady_clock::now() + kLongestWait;
    while ((link.IsStarting() || link.WaitingCount() > 0) &&
           std::chrono::steady_clock::now() < deadline) {
        // Waits at most 20 ms a turn, so that RunPending gets its turn when no message comes.
        pollfd ready{vel::MessageDescriptor(), POLLIN, 0};
        ::poll(&ready, 1, 20);
        vel::PollMessages();
        host_->RunPending();
    }
    if (settled_) {
        fields.SetAlarm(*settled_);
    }
    // An alarm of 0 or 1 does not count as a ring time. An unchanged alarm passes if the link
    // settled it or no message was shown.
    const bool done = start == 0 ? fields.Alarm() == 0
                                 : fields.Alarm() > 1 && (settled_ || fields.Alarm() != before ||
                                                          dialogs.History().empty());
    if (done && !settleRefused_) {
        return true;
    }
    why = dialogs.LastMessage();
    if (why.empty()) {
        why = "the alarm notifier did not take the alarm";
    }
    return false;
}

}  // namespace cal
