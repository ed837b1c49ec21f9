#pragma once

#include <memory>
#include <string>
#include <vector>

#include <velcore/HostPrintable.h>
#include <velcore/TimeValue.h>

#include "core/OccurrenceSpan.h"
#include "printing/PrintSettings.h"

namespace vel {
class HostPort;
}

namespace cal {

class CalendarStore;

// What the calendar's three printouts share: the calendar they print, the dialog's
// settings, the events of the dates they print (in the day cells' order, the banners
// that touch each date first), the texts of those events with private ones masked,
// their alarm and link marks, and the page mini month.
class CalendarPrintout : public vel::HostPrintable {
public:
    // store: the calendar's events (not owned; null prints empty pages); name: the
    // calendar's, for the title and the month's band.
    CalendarPrintout(CalendarStore* store, std::string name, const PrintSettings& settings);
    ~CalendarPrintout() override;

    // The printout of the settings' format.
    static std::unique_ptr<CalendarPrintout> ForFormat(CalendarStore* store,
                                                       const std::string& name,
                                                       const PrintSettings& settings);

    const PrintSettings& Settings() const { return settings_; }
    const std::string& Name() const { return name_; }
    void Start(const vel::HostPrinter& printer) override;

    // The text an event prints: its own, or "Private" while private text is hidden.
    static std::string TextOf(const Occurrence& line);
    static bool IsBanner(const Occurrence& line);
    static bool IsTimed(const Occurrence& line);
    // Whether a line's private text is hidden.
    static bool IsHidden(const Occurrence& line);

protected:
    // The lines of each date from first to last (midnights), banners included.
    std::vector<std::vector<Occurrence>> LoadDates(vel::TimeValue first, vel::TimeValue last);
    // The lines of one date, banners included.
    std::vector<Occurrence> LoadDate(vel::TimeValue date);
    // The bell and the link mark of a line, side by side ending at right (device
    // pixels), centred on a line of height lineHeight from top.
    void DrawMarks(vel::HostPort& port, const Occurrence& line, int right, int top,
                   int lineHeight) const;
    // The page mini month for from..to in the top-right box of the header (points).
    void DrawMiniMonth(vel::HostPort& port, vel::Rect header, vel::TimeValue from,
                       vel::TimeValue to) const;
    // A printed page begins: white, with its guides.
    void BeginPage(vel::HostPort& port) const;

private:
    CalendarStore* store_;
    std::string name_;
    PrintSettings settings_;
};

}  // namespace cal
