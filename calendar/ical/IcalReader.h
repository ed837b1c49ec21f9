#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <libical/ical.h>

#include <velcore/HostRecord.h>
#include <velcore/TimeValue.h>

#include "ical/IcalEventParts.h"

namespace cal {

class CalendarStore;

// What an iCalendar import did.
struct IcalImportOutcome {
    int16_t status = 0;     // 0, or an error code with info (nothing was imported)
    std::string info;
    size_t accepted = 0;      // events written to the store
    size_t refused = 0;       // events left out: no usable start, or outside 1905-2038
    size_t approximated = 0;  // events whose rule the calendar could only approximate
    size_t skipped = 0;       // components that are no events (to-dos, journal entries)
};

// Reads the VEVENTs of an iCalendar file into a calendar's store, in local time: a
// DATE event is a whole-day event, or a banner when it spans days or carries a banner
// colour; a timed one is converted from its zone (a VTIMEZONE of the file or a zone
// of the system's database), from UTC, or read as local time when floating. A rule
// that a recurrence type repeats exactly becomes that type, with EXDATE and RDATE as
// exclusions and additions; a COUNT becomes the last date; any other rule becomes a
// Special series of its dates from the start to kWindowYears after the later of the
// start and today, and the component is kept to be written back. Properties the
// calendar has no field for are kept with the event.
//
// The whole file is checked before the first event is written; the caller holds the
// store's transaction and cancels it when the status is not 0. An event of plain
// lines is read by IcalQuickEvent, any other by libical's parser, to the same record.
class IcalReader {
public:
    static constexpr size_t kMaxFileBytes = size_t(512) << 20;
    static constexpr int kWindowYears = 3;
    static constexpr size_t kMaxSpecialDates = 1500;
    // Told n of total events as the import goes; false cancels it (kErrCancelled).
    using Progress = std::function<bool(size_t n, size_t total)>;

    IcalReader(CalendarStore& store, vel::TimeValue today);
    // A reader that writes to no store: the events read are kept, uncommitted, in
    // Read() (one object of a server's collection at a time).
    explicit IcalReader(vel::TimeValue today);
    ~IcalReader();
    IcalReader(const IcalReader&) = delete;
    IcalReader& operator=(const IcalReader&) = delete;

    IcalImportOutcome ReadFile(const std::string& path, const Progress& progress = {});
    IcalImportOutcome ReadText(std::string_view text, const Progress& progress = {});

    // The events read by a reader without a store, in the order of the text.
    const std::vector<vel::RecordPtr>& Read() const { return read_; }

    // Reads every event through libical's parser, never the quick reader of plain
    // lines: for the tests that hold the two ways to the same records.
    void SetLibicalOnly(bool on) { libicalOnly_ = on; }

private:
    struct Zone {
        icaltimezone* zone = nullptr;
        std::string text;  // the VTIMEZONE as the file has it
    };
    enum class Result { kAccepted, kRefused, kApproximated };

    Result ReadEvent(std::string_view raw);
    Result ReadParts(const IcalEventParts& parts, std::string_view raw);
    static IcalEventParts PartsOf(icalcomponent* event);
    const icaltimezone* ZoneNamed(const std::string& name);
    void FreeZones();

    CalendarStore* store_;
    std::vector<vel::RecordPtr> read_;
    vel::TimeValue today_;
    std::map<std::string, Zone> zones_;
    std::vector<icaltimezone*> ownZones_;
    bool libicalOnly_ = false;
};

}  // namespace cal
