#pragma once

#include <string>

#include <velcore/HostRecord.h>

namespace cal {

// The record class of calendar stores: an event of one of the three kinds.
class CalendarRecord : public vel::HostRecord {
public:
    // The event text (or "Private" while private text is hidden), after the time
    // range when timed, followed by " (" date ")".
    std::string Describe() const override;
    std::string DescribeAgain() const override { return Describe(); }
    // No text at all, and not timed.
    bool IsEmpty() const override;
};

}  // namespace cal
