#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <libical/ical.h>

#include <velcore/TimeValue.h>

namespace cal {

// The calendar's recurrence types as iCalendar rules, and the rules that one of them
// repeats exactly. Type 7 on days 29-31 takes the last of the days 28 to its day, so
// that a short month gives its last day; type 8 on 29 February is the 60th day of the
// year, which is 1 March in other years; type 9 and 10 in a fifth week are the last
// such weekday of the month.
class IcalRuleMap {
public:
    struct Mapped {
        int16_t type = 1;
        vel::TimeValue first = 0;  // the first date the type generates
    };

    // The RRULE value of type from its first date, without its end; "" for the types
    // that generate no dates (1 and 11).
    static std::string RuleText(int16_t type, vel::TimeValue first);

    // The type and first date that generate exactly the dates rule generates from
    // start (the DTSTART's day) on, the first on or after start; nothing when no type
    // does. UNTIL and COUNT are left to the caller. start itself may come before the
    // first date: the caller adds what lies between.
    static std::optional<Mapped> FromRule(const icalrecurrencetype& rule, vel::TimeValue start);
};

}  // namespace cal
