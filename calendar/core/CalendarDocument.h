#pragma once

#include <memory>
#include <string>

#include <velcore/Geometry.h>
#include <velcore/HostDocument.h>
#include <velcore/HostRecord.h>
#include <velcore/TimeValue.h>

#include "core/WindowStateBlock.h"

namespace cal {

class CalendarApp;
class CalendarStore;
class CalendarWindow;
class EventWindow;

// One open calendar file: its store, and the windows it shows and remembers.
class CalendarDocument : public vel::HostDocument {
public:
    explicit CalendarDocument(CalendarApp& app);

    void Destroy() override;
    int16_t Open(const std::string& path) override;
    int16_t Reload() override;
    void OpenInitialView() override;
    int16_t ShowRecord(vel::HostDatabaseFile& store, vel::RecordId id, int16_t mode) override;
    std::unique_ptr<vel::HostDatabaseFile> CreateStore(const std::string& path) override;
    void WriteHeader() override;
    void RememberWindow(vel::HostView& view, int16_t openFlag) override;

    // The File menu's Synchronize..., Import... and Export... for this calendar.
    void Synchronize();
    void Import();
    void Export();

    CalendarApp& Calendar() const;
    CalendarStore* Events() const;
    const WindowStateBlock& Header() const { return header_; }

    // Raise the window of that kind or make it; null when making it failed (the
    // error has been reported). A month date of 0 keeps an open month window's month.
    CalendarWindow* ShowMonth(vel::TimeValue date);
    CalendarWindow* ShowWeek(vel::TimeValue date);
    // A day window at an explicit position keeps the template's size there.
    CalendarWindow* ShowDay(vel::TimeValue date, const vel::Point* position);
    CalendarWindow* ShowMiniMonth();
    // The Event Window of event on its occurrence on date (raised when it is open
    // already), or of a new event starting at date when event is null; a masked
    // private event is refused (string 5014) and a banner is not edited there.
    // position: the window's top-left on the screen, or null for the template's frame.
    // Null when refused or when making it failed (the error has been reported).
    EventWindow* ShowEvent(const vel::RecordPtr& event, vel::TimeValue date,
                           const vel::Point* position);

    // The open window with that id (and, for day windows, that date), or null.
    CalendarWindow* FindWindow(uint16_t windowId, vel::TimeValue date = 0) const;
    // The open Event Window of the record with that id, or null.
    EventWindow* FindEventWindow(vel::RecordId id) const;

private:
    // event: the Event Window's record; null for the other windows (and a new event).
    CalendarWindow* MakeWindow(uint16_t windowId, vel::TimeValue date, const vel::Rect* frame,
                               const vel::RecordPtr& event = nullptr);
    // The window of that id, each of its own class.
    std::unique_ptr<CalendarWindow> NewWindow(uint16_t windowId, vel::Rect savedFrame,
                                              vel::TimeValue date, const vel::RecordPtr& event);
    void RestoreWindows();
    // The calendar windows, for the steps of a reload.
    template <typename Step>
    void ForEachWindow(Step step);

    WindowStateBlock header_;
};

}  // namespace cal
