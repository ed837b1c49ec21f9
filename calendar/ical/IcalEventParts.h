#pragma once

#include <optional>
#include <string>
#include <vector>

#include <libical/ical.h>

#include <velcore/TimeValue.h>

namespace cal {

// A date or time of a VEVENT with the zone it names.
struct IcalEventTime {
    icaltimetype time = icaltime_null_time();
    std::string tzid;  // "" when the value names no zone
};

// What the calendar reads of one VEVENT, whether libical's parser or the quick
// reader of plain lines found it.
struct IcalEventParts {
    using Time = IcalEventTime;

    std::optional<Time> start;
    std::optional<Time> end;
    std::optional<int> durationSeconds;  // DURATION, read when there is no DTEND
    std::string summary;                 // unescaped, as the file has it
    bool isPrivate = false;
    bool hasAlarm = false;
    vel::TimeValue alarmLead = 0;
    std::vector<icalrecurrencetype> rules;
    std::vector<Time> added;    // RDATEs (a period by its start)
    std::vector<Time> removed;  // EXDATEs
    std::string bannerColour;
    std::string bannerSpan;
    std::string bannerPlacement;
    std::string kept;  // the lines kept with the event (IcalKept)
};

}  // namespace cal
