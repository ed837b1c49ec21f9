#pragma once

#include <string>
#include <string_view>

#include <libical/ical.h>

#include "rules/EventAccessor.h"

namespace cal {

// What an event keeps of the iCalendar component it came from: the properties,
// parameters and components the calendar has no field for (field kIcalKeptTag), and,
// for an event whose rule was approximated, the component itself (kIcalOriginalTag).
class IcalKept {
public:
    // Whether the calendar reads the property into its own fields.
    static bool IsUsed(const icalproperty* property);

    // The lines to keep of event: every property that is not used, used ones that
    // carry parameters the calendar does not read (so that those are written back),
    // and the components inside it but usedAlarm. "" when there is nothing.
    static std::string KeptLines(icalcomponent* event, const icalcomponent* usedAlarm);

    // Adds kept lines to event: the properties and components as they were, and the
    // parameters of a used property onto event's property of that name.
    static void Restore(std::string_view lines, icalcomponent* event);

    // The value of the first kept property of that kind (LOCATION, DESCRIPTION, …),
    // unescaped and as well-formed UTF-8; "" when event kept none.
    static std::string KeptText(const ConstEventAccessor& event, icalproperty_kind kind);

    // A digest of the fields an import sets, to tell later whether the event was
    // changed since.
    static std::string Fingerprint(const ConstEventAccessor& event);
    // The original of event: its component text with its zones, when event still has
    // the fingerprint it was imported with; "" otherwise.
    static std::string UnchangedOriginal(const ConstEventAccessor& event);
    static void KeepOriginal(EventAccessor& event, std::string_view componentText);
};

}  // namespace cal
