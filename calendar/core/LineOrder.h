#pragma once

#include <cstdint>
#include <string_view>

#include <velcore/HostRecord.h>

namespace cal {

// The order of the lines of a day cell: banners first, by time of day; then the
// untimed events; then the timed events by time of day; events tied so far go by the
// first 16 characters of their texts, letters without regard to case, compared over
// the length of the shorter text, so that a text and its beginning tie.
class LineOrder {
public:
    // What the order reads of one event, taken once from its record. The text is a
    // view into the record, valid while the record lives.
    struct Key {
        bool banner = false;
        bool timed = false;
        uint32_t timeOfDay = 0;
        std::string_view text;  // at most the first 16 characters
    };
    static Key KeyOf(const vel::RecordPtr& event);

    // -1 when a's line comes first, 1 when b's does, 0 when they tie: texts of which
    // one begins the other, or two banners at the same time of day. A list that keeps
    // its lines sorted with this leaves tied lines in the order they were added.
    static int Compare(const Key& a, const Key& b);
    // A strict order for sorting that agrees with Compare wherever Compare decides,
    // and puts a text before the longer texts that begin with it.
    static bool Before(const Key& a, const Key& b);
};

}  // namespace cal
