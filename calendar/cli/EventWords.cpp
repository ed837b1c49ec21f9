/*
 * Turns the fields of an event into the words and the JSON object that velcore-cal prints.
 * EventJson draws the pieces together: dates and clock times, the kind's name and the repeat rule
 * come from the small functions before it, which show also uses for its plain form. The caller
 * supplies the text and the notes, so it decides what a masked event reveals. Nothing is kept
 * between calls.
 */
#include "cli/EventWords.h"

#include <algorithm>
#include <utility>
#include <cstdio>
#include <vector>

#include <velcore/DateParts.h>
#include <velcore/ErrorFrame.h>
#include <velcore/MenuResource.h>

#include <velcore/cli/JsonLine.h>
#include "core/CalendarIds.h"
#include "core/RecurrenceText.h"
#include "ical/IcalKept.h"

namespace cal {

std::string IsoDate(vel::TimeValue date) {
    vel::DateParts parts;
    vel::SecondsToDateParts(date, parts);
    char text[32];
    // The month is counted from 0 in DateParts, so 0 prints as 01.
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", parts.year, parts.month + 1, parts.day);
    return text;
}

std::string ClockTime(vel::TimeValue t) {
    const vel::TimeValue seconds = vel::TimeOfDay(t);
    char text[16];
    // Seconds left over are dropped: 34200 gives 9 and 570 % 60 = 30, so "09:30".
    std::snprintf(text, sizeof text, "%02u:%02u", unsigned(seconds / 3600),
                  unsigned(seconds / 60 % 60));
    return text;
}

const char* KindName(int16_t kind) {
    switch (kind) {
        case kOneTimeEvent:
            return "one-time";
        case kBannerEvent:
            return "banner";
        case kRepeatingEvent:
            return "repeating";
        default:
            return "unknown";
    }
}

std::string RepeatWords(const vel::ResourceModule* module, const ConstEventAccessor& event) {
    StoredRule rule;
    // An empty result means "does not repeat" to the callers. The range test also keeps the index
    // into the menu items from going below 0.
    if (event.Kind() != kRepeatingEvent || !event.ReadRule(rule) || rule.type < 1 ||
        rule.type > 11) {
        return "";
    }
    std::vector<vel::MenuResource::Item> items;
    // A menu that cannot be loaded is no reason to fail: the error is cleared, items stays empty
    // and the caption becomes, say, "repeat type 3".
    if (vel::Guarded(nullptr,
                     [&] { items = vel::MenuResource::Load(module, kRepeatMenu).items; })) {
        vel::ClearPendingError();
    }
    // Types count from 1 and items from 0, so type 3 takes items[2].
    const std::string caption = size_t(rule.type) <= items.size()
                                    ? items[size_t(rule.type - 1)].caption
                                    : "repeat type " + std::to_string(rule.type);
    std::string words = GetRecurrenceText(module, rule.type, rule.first, caption);
    if (rule.last != vel::kNoLimit) {
        words += " until " + IsoDate(rule.last);
    }
    return words;
}

EventNotes NotesOf(const ConstEventAccessor& event) {
    return {IcalKept::KeptText(event, ICAL_LOCATION_PROPERTY), IcalKept::KeptText(event, ICAL_DESCRIPTION_PROPERTY)};
}

// occurrence stands in for the event's own start, so one series record can be printed for any of
// its dates.
std::string EventJson(const vel::ResourceModule* module, const ConstEventAccessor& event,
                      vel::TimeValue occurrence, const std::string& text, const EventNotes* notes) {
    vel::cli::JsonLine json;
    json.Number("id", event.GetRecordId()).Text("kind", KindName(event.Kind()));
    json.Text("date", IsoDate(occurrence));
    // Added in 64 bits and capped at kNoLimit, so an end past the last time value does not wrap
    // round to an early date.
    const uint64_t end = std::min<uint64_t>(uint64_t(occurrence) + event.Duration(), vel::kNoLimit);
    const bool timed = event.Kind() != kBannerEvent && event.IsTimed();
    if (timed) {
        json.Text("start", ClockTime(occurrence));
        if (event.Duration() != 0) {
            json.Text("end", ClockTime(vel::TimeValue(end)));
        } else {
            json.Null("end");
        }
    } else {
        json.Null("start").Null("end");
    }
    json.Text("end_date", IsoDate(vel::TimeValue(end)));
    json.Text("text", text).Flag("private", event.IsPrivate());
    json.Flag("alarm", event.Alarm() != 0).Number("lead", event.AlarmLead() / 60);
    if (const std::string repeat = RepeatWords(module, event); !repeat.empty()) {
        json.Text("repeat", repeat);
    } else {
        json.Null("repeat");
    }
    if (event.Kind() == kBannerEvent) {
        const Colour colour = event.BannerColour();
        char hex[16];
        // Only the high byte of each colour part is kept: 0x8000 prints as 80.
        std::snprintf(hex, sizeof hex, "#%02x%02x%02x", unsigned(colour.red >> 8),
                      unsigned(colour.green >> 8), unsigned(colour.blue >> 8));
        json.Text("colour", hex);
    } else {
        json.Null("colour");
    }
    // Without notes the two keys are left out; with notes, an empty value is written as null.
    if (notes != nullptr) {
        for (const auto& [name, value] : {std::pair{"location", &notes->location},
                                          std::pair{"description", &notes->description}}) {
            if (value->empty()) {
                json.Null(name);
            } else {
                json.Text(name, *value);
            }
        }
    }
    return json.Finished();
}

}  // namespace cal
