#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <set>
#include <string>

#include <libical/ical.h>

#include <velcore/HostDatabaseFile.h>
#include <velcore/TimeValue.h>

namespace cal {

class CalendarStore;

// What an iCalendar export did.
struct IcalExportOutcome {
    int16_t status = 0;  // 0, or an error code with info
    std::string info;
    size_t events = 0;   // VEVENTs written
};

// Writes a calendar's events as an iCalendar file: one VEVENT per event, one-time,
// banner and repeating alike, in the system's zone with its VTIMEZONE (in UTC when the
// zone has no name). A repeating event's rule is its RRULE, its exclusions EXDATEs
// and its additions RDATEs, and its DTSTART is its first occurrence. A private
// event is CLASS:PRIVATE, and while private text is hidden its text is written as
// privateText (Masked() tells it) without what was kept of it. What an import kept
// with an event is written back; an event whose rule was approximated, and that has
// not changed since, is written as the component it came from.
class IcalWriter {
public:
    // Told n of total events as the export goes; false cancels it (kErrCancelled).
    using Progress = std::function<bool(size_t n, size_t total)>;

    // Reads the events of store; 0 or the store's error code in Status(). privateHidden
    // says whether private text is hidden (the calendar's "Show All Private Text").
    IcalWriter(CalendarStore& store, vel::TimeValue now, std::string privateText,
               bool privateHidden = true);
    // A writer of single events, for a server's collection: one calendar object at a
    // time, private text written whole (the server is the user's own copy).
    explicit IcalWriter(vel::TimeValue now);
    ~IcalWriter();
    IcalWriter(const IcalWriter&) = delete;
    IcalWriter& operator=(const IcalWriter&) = delete;

    int16_t Status() const { return status_; }
    size_t RecordCount() const { return records_.size(); }
    bool Masked() const { return masked_; }

    IcalExportOutcome WriteFile(const std::string& path, const Progress& progress = {});
    // The whole file as text, for tests and small exports.
    std::string WriteText();
    // A calendar object of record alone, with the zones it names; "" when the record
    // is no event with an occurrence.
    std::string ObjectText(const vel::RecordPtr& record);

private:
    // Appends the file to out piece by piece, calling flush after each event; false
    // from flush or progress stops it.
    IcalExportOutcome Write(const std::function<bool(std::string&)>& flush, const Progress& progress);
    // The VEVENT of event, "" when it has no occurrence to write.
    std::string EventText(const vel::RecordPtr& event);
    void FindZone();
    // Appends the zones of record's kept original that tzids does not hold yet.
    void AppendOriginalZones(const vel::RecordPtr& record, std::set<std::string>& tzids, std::string& out);
    // The header and the system's zone.
    std::string Opening(std::set<std::string>& tzids);
    icalproperty* DateProperty(icalproperty_kind kind, vel::TimeValue t, bool timed);

    std::string privateText_;
    std::string uidSuffix_;
    vel::TimeValue now_;
    vel::RecordList records_;
    int16_t status_ = 0;
    bool privateHidden_ = true;
    bool masked_ = false;
    std::string zoneName_;  // the system zone's TZID; "" to write UTC
    icalcomponent* zone_ = nullptr;
};

}  // namespace cal
