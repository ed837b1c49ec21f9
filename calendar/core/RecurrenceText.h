#pragma once

#include <cstdint>
#include <string>

#include <velcore/ResourceModule.h>
#include <velcore/TimeValue.h>

namespace cal {

// The Repeat menu caption of a type for an event on date, from the module's strings
// ("every Monday", "last Friday of month", …); caption is returned unchanged for the
// types whose caption needs no date. A type outside 1-11 writes a diagnostic and
// returns caption unchanged.
std::string GetRecurrenceText(const vel::ResourceModule* module, int16_t type, vel::TimeValue date,
                              std::string caption);

}  // namespace cal
