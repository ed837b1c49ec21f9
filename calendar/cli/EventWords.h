#pragma once

#include <cstdint>
#include <string>

#include <velcore/ResourceModule.h>
#include <velcore/TimeValue.h>

#include "rules/EventAccessor.h"

namespace cal {

// How velcore-cal writes the fields of an event, for eyes (list, show) and as JSON.
std::string IsoDate(vel::TimeValue date);
// "09:30": a time of day on a 24-hour clock, for JSON.
std::string ClockTime(vel::TimeValue t);
const char* KindName(int16_t kind);
// The Repeat caption of a repeating event ("every Monday"), with " until DATE" when
// the series ends; empty for any other event.
std::string RepeatWords(const vel::ResourceModule* module, const ConstEventAccessor& event);
// Where an event takes place and what it is about, as an iCalendar import kept them
// (empty when not known, or when the event's text is masked).
struct EventNotes {
    std::string location;
    std::string description;
};
EventNotes NotesOf(const ConstEventAccessor& event);

// The JSON object of one occurrence starting at occurrence (the event's start for
// show), with text already masked when it must be; with notes, their two fields too.
std::string EventJson(const vel::ResourceModule* module, const ConstEventAccessor& event,
                      vel::TimeValue occurrence, const std::string& text,
                      const EventNotes* notes = nullptr);

}  // namespace cal
