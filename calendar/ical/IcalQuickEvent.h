#pragma once

#include <string_view>

#include "ical/IcalEventParts.h"

namespace cal {

// Reads a VEVENT without libical's parser when every line of it is one the calendar
// reads exactly as that parser would: the usual properties with plain values, and
// kept ones that libical writes back unchanged. Anything else (an alarm, a folded
// kept line, an escape, a parameter it does not know) is left to libical, so the
// two ways give the same event; the quick one is several times faster.
class IcalQuickEvent {
public:
    // Fills parts and says true when text could be read this way.
    static bool Read(std::string_view text, IcalEventParts& parts);

    // Whether "name:value" is a line libical writes back exactly so, unfolded, and
    // that the calendar keeps without reading it.
    static bool IsVerbatim(std::string_view name, std::string_view value);
    // Whether value is TEXT that needs no escape and no fold after a name of
    // nameLength bytes.
    static bool IsPlainText(std::string_view value, size_t nameLength);
    // The longest line libical writes without folding it (its limit counts the
    // line break).
    static constexpr size_t kMaxPlainLine = 72;
};

}  // namespace cal
