#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <libical/ical.h>

#include <velcore/HostDatabaseFile.h>
#include <velcore/TimeValue.h>

#include "rules/EventAccessor.h"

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

    // Writes every event through libical's components, never formatting its text
    // directly: for the tests that hold the two ways to the same file.
    void SetLibicalOnly(bool on) { libicalOnly_ = on; }

private:
    // Appends the file to out piece by piece, calling flush after each event; false
    // from flush or progress stops it.
    IcalExportOutcome Write(const std::function<bool(std::string&)>& flush, const Progress& progress);
    // A property before SUMMARY: a time (DTSTART, DTEND, EXDATE, RDATE), the rule, an
    // empty DURATION or a mark of ours (name and value).
    struct Piece {
        icalproperty_kind kind;
        vel::TimeValue time;
        std::string name;
        std::string value;
    };
    // What is written of one event.
    struct Event {
        const ConstEventAccessor& fields;
        vel::RecordId id;
        const std::vector<Piece>& pieces;
        icalrecurrencetype recurrence;
        const std::string& summary;
        std::string_view kept;
        bool timed;
    };

    // The VEVENT of event, "" when it has no occurrence to write.
    std::string EventText(const vel::RecordPtr& event);
    // The VEVENT through libical's components.
    std::string LibicalText(const Event& event);
    // The same text formatted directly, when every line of it is one whose form
    // libical's is known for (IcalWriterQuick.cpp); nothing otherwise.
    std::optional<std::string> QuickText(const Event& event) const;
    void FindZone();
    // Appends the zones of record's kept original that tzids does not hold yet.
    void AppendOriginalZones(const vel::RecordPtr& record, std::set<std::string>& tzids, std::string& out);
    // The header and the system's zone.
    std::string Opening(std::set<std::string>& tzids);
    icalproperty* DateProperty(icalproperty_kind kind, vel::TimeValue t, bool timed);
    static int AlarmSeconds(const ConstEventAccessor& fields);

    std::string privateText_;
    std::string uidSuffix_;
    vel::TimeValue now_;
    vel::RecordList records_;
    int16_t status_ = 0;
    bool privateHidden_ = true;
    bool masked_ = false;
    bool libicalOnly_ = false;
    std::string zoneName_;  // the system zone's TZID; "" to write UTC
    icalcomponent* zone_ = nullptr;
};

}  // namespace cal
