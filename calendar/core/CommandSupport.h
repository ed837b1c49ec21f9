#pragma once

// What the calendar's alarm, privacy and command code shares: the calendar's own
// strings and the commit of one event.

#include <string>

#include <velcore/ErrorFrame.h>
#include <velcore/HostDatabaseFile.h>
#include <velcore/ResourceModule.h>

#include "core/CalendarApp.h"

namespace cal {

// A string of the calendar's module; empty without an application.
inline std::string CalendarString(int id) {
    const CalendarApp* app = CalendarApp::Loaded();
    return app != nullptr ? vel::LoadResString(app->Module(), id) : std::string();
}

// Writes the event to its store; the store's change notice tells the windows.
inline void CommitEvent(const vel::RecordPtr& event) {
    vel::HostDatabaseFile* store = event->Store();
    if (store == nullptr) {
        vel::RaiseError(vel::kErrNotOpen, nullptr, "the event's calendar is closed");
    }
    store->CommitRecord(*event);
}

}  // namespace cal
