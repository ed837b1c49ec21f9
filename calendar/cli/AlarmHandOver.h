#pragma once

#include <memory>
#include <optional>
#include <string>

#include <velcore/HostRecord.h>
#include <velcore/TimeValue.h>

struct MiniAppInfo;

namespace vel {
class HostEnvironment;
}

namespace cal {

class CalendarApp;

// velcore-cal's way to the alarm notifier: the calendar's own application, built from
// the plug-in's classes in a headless host of its own, with the application's link
// (found, or the notifier started when it does not run) and the alarm rules of the
// windows. The host's main window is taken away first, so that the notifier keeps
// talking to the desktop's calendar and never to this short-lived program.
class AlarmHandOver {
public:
    AlarmHandOver();
    ~AlarmHandOver();
    AlarmHandOver(const AlarmHandOver&) = delete;
    AlarmHandOver& operator=(const AlarmHandOver&) = delete;

    // Hands the event's alarm over for the occurrence starting at start, as the Event
    // Window does on closing (Alarms::ScheduleAlarm), or withdraws it when start is 0;
    // waits while a notifier it started comes up. True when the event's alarm field
    // now says what the notifier holds; otherwise false with why in words (the
    // message the desktop shows). Does not commit.
    bool Schedule(const vel::RecordPtr& event, vel::TimeValue start, std::string& why);

private:
    std::unique_ptr<vel::HostEnvironment> host_;
    MiniAppInfo* descriptor_ = nullptr;
    CalendarApp* app_ = nullptr;
    // The ring time of a set message that waited for the notifier, once it took it.
    std::optional<vel::TimeValue> settled_;
    bool settleRefused_ = false;
};

}  // namespace cal
