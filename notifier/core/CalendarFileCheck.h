#pragma once

#include <string>

namespace vel::notify {

// Whether path names a calendar file (a record file of kind VCAL): the notifier
// takes alarms only for events of such files and never opens anything else as a
// calendar. The check opens the file read-only, alongside the calendar that has it
// open. False with the reason in reason.
bool IsCalendarFile(const std::string& path, std::string& reason);

}  // namespace vel::notify
