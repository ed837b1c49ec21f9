#pragma once

#include <string>

#include "tools/HolidayScript.h"

namespace cal {

class CalendarStore;

// Turns holidays into the events of an open calendar store, with the plug-in's own
// event fields and recurrence rules.
class HolidayWriter {
public:
    explicit HolidayWriter(CalendarStore& store) : store_(store) {}

    // Makes and commits the holiday's event. False, with error set, when its dates do
    // not fit the valid range.
    bool Add(const Holiday& holiday, std::string& error);

private:
    bool AddNthWeekday(const Holiday& holiday, std::string& error);
    void Commit(const Holiday& holiday, int16_t type, vel::TimeValue first,
                const std::vector<vel::TimeValue>& added);

    CalendarStore& store_;
};

}  // namespace cal
