#pragma once

#include <memory>
#include <string>

#include <velcore/Geometry.h>
#include <velcore/HostDocument.h>
#include <velcore/TimeValue.h>

#include "core/WindowStateBlock.h"

namespace cal {

class CalendarApp;
class CalendarStore;
class CalendarWindow;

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

    // The open window with that id (and, for day windows, that date), or null.
    CalendarWindow* FindWindow(uint16_t windowId, vel::TimeValue date = 0) const;

private:
    CalendarWindow* MakeWindow(uint16_t windowId, vel::TimeValue date, const vel::Rect* frame);
    // The window of that id: the month and day windows their own classes.
    std::unique_ptr<CalendarWindow> NewWindow(uint16_t windowId, vel::Rect savedFrame,
                                              vel::TimeValue date);
    void RestoreWindows();
    // The calendar windows, for the steps of a reload.
    template <typename Step>
    void ForEachWindow(Step step);

    WindowStateBlock header_;
};

}  // namespace cal
