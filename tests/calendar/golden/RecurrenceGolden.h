#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <velcore/TimeValue.h>

#include "rules/Recurrence.h"

namespace cal::golden {

// The dates between from and to (midnights, both included) that a walk prints.
struct Window {
    vel::TimeValue from;
    vel::TimeValue to;
};

// One series of a golden file: a heading in words, the stored rule and exceptions,
// and the windows of 1905-2038 whose occurrences the file lists (all of it when
// there are none).
struct Series {
    std::string heading;
    vel::TimeValue first;
    vel::TimeValue last;
    ExceptionList exceptions;
    std::vector<Window> windows;
};

// The golden file of one recurrence type.
struct TypeGolden {
    int16_t type;
    std::string name;  // a test's name
    std::string file;  // under tests/calendar/golden/
    std::string rule;  // the type's rule in words, for the file's heading
    std::vector<Series> series;
};

// Every recurrence type, 1 to 11, with its series.
std::vector<TypeGolden> TypeGoldens();

// The text of a golden file: its heading, then each series with its occurrences
// (RecurrenceIterator::NextAfter with the exceptions applied), one date a line.
std::string GoldenText(const TypeGolden& golden);

}  // namespace cal::golden
