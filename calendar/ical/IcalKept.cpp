/*
 * Saves the parts of a VEVENT that have no calendar field as plain iCalendar lines, and later puts
 * them back on a component. KeptLines makes the lines, while Restore and KeptText parse them again
 * inside a temporary BEGIN:VEVENT and END:VEVENT pair. KeptLines and Restore both go by
 * CarriesParameters, so a change to that list affects saving and restoring together. Separately,
 * KeepOriginal stores a component's text behind a fingerprint of the event, and UnchangedOriginal
 * hands that text back while a fresh fingerprint still matches.
 */
#include "ical/IcalKept.h"

#include <cstdio>
#include <cstring>

#include <velcore/ByteOrder.h>
#include <velcore/Utf8.h>

#include "rules/EventFields.h"

namespace cal {
namespace {

// The parameters the calendar reads itself; any other is kept.
bool IsReadParameter(const icalparameter* parameter) {
    const icalparameter_kind kind = icalparameter_isa(const_cast<icalparameter*>(parameter));
    return kind == ICAL_TZID_PARAMETER || kind == ICAL_VALUE_PARAMETER;
}

bool HasOtherParameters(icalproperty* property) {
    for (icalparameter* p = icalproperty_get_first_parameter(property, ICAL_ANY_PARAMETER);
         p != nullptr; p = icalproperty_get_next_parameter(property, ICAL_ANY_PARAMETER)) {
        if (!IsReadParameter(p)) {
            return true;
        }
    }
    return false;
}

// Takes over a buffer from one of libical's _r functions, which the caller has to free; null adds
// nothing.
void AppendOwned(std::string& out, char* text) {
    if (text != nullptr) {
        out += text;
        icalmemory_free_buffer(text);
    }
}

// The properties whose parameters are carried over to the one the export writes.
bool CarriesParameters(icalproperty_kind kind) {
    return kind == ICAL_SUMMARY_PROPERTY || kind == ICAL_DTSTART_PROPERTY ||
           kind == ICAL_DTEND_PROPERTY || kind == ICAL_CLASS_PROPERTY ||
           kind == ICAL_DURATION_PROPERTY;
}

// One FNV-1a pass that carries on from hash, so that several fields can be chained into one
// digest.
uint64_t Fnv(uint64_t hash, std::string_view bytes) {
    for (const char c : bytes) {
        hash = (hash ^ uint8_t(c)) * 1099511628211ull;
    }
    return hash;
}

// The number goes in as four little-endian bytes, so the digest does not depend on the machine's
// byte order.
uint64_t FnvNumber(uint64_t hash, uint32_t value) {
    uint8_t bytes[4];
    vel::StoreLE32(bytes, value);
    return Fnv(hash, std::string_view(reinterpret_cast<const char*>(bytes), 4));
}

}  // namespace

bool IcalKept::IsUsed(const icalproperty* property) {
    auto* p = const_cast<icalproperty*>(property);
    switch (icalproperty_isa(p)) {
        case ICAL_SUMMARY_PROPERTY:
        case ICAL_DTSTART_PROPERTY:
        case ICAL_DTEND_PROPERTY:
        case ICAL_DURATION_PROPERTY:
        case ICAL_RRULE_PROPERTY:
        case ICAL_RDATE_PROPERTY:
        case ICAL_EXDATE_PROPERTY:
        case ICAL_CLASS_PROPERTY:
            return true;
        case ICAL_X_PROPERTY: {
            const char* name = icalproperty_get_x_name(p);
            return name != nullptr && std::strncmp(name, "X-VELCORE-", 10) == 0;
        }
        default:
            return false;
    }
}

std::string IcalKept::KeptLines(icalcomponent* event, const icalcomponent* usedAlarm) {
    std::string lines;
    for (icalproperty* p = icalcomponent_get_first_property(event, ICAL_ANY_PROPERTY); p != nullptr;
         p = icalcomponent_get_next_property(event, ICAL_ANY_PROPERTY)) {
        if (icalproperty_isa(p) == ICAL_XLICERROR_PROPERTY) {
            continue;  // the parser's own remarks
        }
        // A used property is kept as its whole line, value and all, but Restore takes just the
        // extra parameters from it. DTSTART;X-A=1:20240501 is kept for its X-A, while
        // DTSTART;TZID=Z:20240501T090000 is not kept.
        if (!IsUsed(p) || (CarriesParameters(icalproperty_isa(p)) && HasOtherParameters(p))) {
            AppendOwned(lines, icalproperty_as_ical_string_r(p));
        }
    }
    for (icalcomponent* c = icalcomponent_get_first_component(event, ICAL_ANY_COMPONENT);
         c != nullptr; c = icalcomponent_get_next_component(event, ICAL_ANY_COMPONENT)) {
        if (c != usedAlarm) {
            AppendOwned(lines, icalcomponent_as_ical_string_r(c));
        }
    }
    return lines;
}

void IcalKept::Restore(std::string_view lines, icalcomponent* event) {
    if (lines.empty()) {
        return;
    }
    std::string text = "BEGIN:VEVENT\r\n";
    text.append(lines);
    text += "END:VEVENT\r\n";
    icalcomponent* kept = icalparser_parse_string(text.c_str());
    if (kept == nullptr) {
        return;
    }
    // Each pass detaches the first property, so asking for the first again moves on, and the loop
    // ends when none is left.
    while (icalproperty* p = icalcomponent_get_first_property(kept, ICAL_ANY_PROPERTY)) {
        icalcomponent_remove_property(kept, p);
        const icalproperty_kind kind = icalproperty_isa(p);
        // The value of such a property comes from event's own; without one there, the kept
        // parameters are dropped.
        icalproperty* written =
            CarriesParameters(kind) ? icalcomponent_get_first_property(event, kind) : nullptr;
        if (CarriesParameters(kind) || kind == ICAL_XLICERROR_PROPERTY) {
            if (written != nullptr) {
                for (icalparameter* q = icalproperty_get_first_parameter(p, ICAL_ANY_PARAMETER);
                     q != nullptr; q = icalproperty_get_next_parameter(p, ICAL_ANY_PARAMETER)) {
                    if (!IsReadParameter(q)) {
                        // q still belongs to p, which is freed below, so written needs a clone.
                        icalproperty_add_parameter(written, icalparameter_new_clone(q));
                    }
                }
            }
            icalproperty_free(p);
            continue;
        }
        icalcomponent_add_property(event, p);
    }
    while (icalcomponent* c = icalcomponent_get_first_component(kept, ICAL_ANY_COMPONENT)) {
        icalcomponent_remove_component(kept, c);
        icalcomponent_add_component(event, c);
    }
    icalcomponent_free(kept);
}

std::string IcalKept::KeptText(const ConstEventAccessor& event, icalproperty_kind kind) {
    const std::string lines = event.GetFieldText(kIcalKeptTag);
    if (lines.empty()) {
        return {};
    }
    const std::string text = "BEGIN:VEVENT\r\n" + lines + "END:VEVENT\r\n";
    icalcomponent* kept = icalparser_parse_string(text.c_str());
    if (kept == nullptr) {
        return {};
    }
    std::string value;
    if (icalproperty* p = icalcomponent_get_first_property(kept, kind)) {
        if (icalvalue* v = icalproperty_get_value(p); v != nullptr && icalvalue_isa(v) == ICAL_TEXT_VALUE) {
            // raw points into the parsed tree, so value has to be filled before kept is freed.
            const char* raw = icalvalue_get_text(v);
            value = vel::Utf8Valid(raw != nullptr ? raw : "");
        }
    }
    icalcomponent_free(kept);
    return value;
}

// The order and width of the hashed fields are part of what is stored. Changing either makes
// UnchangedOriginal give "" for originals stored before the change.
std::string IcalKept::Fingerprint(const ConstEventAccessor& event) {
    uint64_t hash = 14695981039346656037ull;
    hash = FnvNumber(hash, uint32_t(uint16_t(event.Kind())));
    hash = FnvNumber(hash, event.Start());
    hash = FnvNumber(hash, event.Flags());
    hash = FnvNumber(hash, event.Duration());
    hash = FnvNumber(hash, event.Alarm() != 0 ? 1 : 0);
    hash = FnvNumber(hash, event.AlarmLead());
    hash = Fnv(hash, event.GetRecordText());
    for (const vel::FieldTag tag : {kRuleTag, kExceptionsTag}) {
        const std::optional<std::string> bytes = event.GetFieldBytes(tag);
        // The length keeps the two fields apart, and 0xFFFFFFFF stands for a missing field, so
        // that it differs from an empty one with length 0.
        hash = FnvNumber(hash, bytes ? uint32_t(bytes->size()) : 0xFFFFFFFFu);
        hash = Fnv(hash, bytes.value_or(""));
    }
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

std::string IcalKept::UnchangedOriginal(const ConstEventAccessor& event) {
    const std::optional<std::string> original = event.GetFieldBytes(kIcalOriginalTag);
    if (!original) {
        return {};
    }
    // The fingerprint is hex digits alone, so the first line break is the one KeepOriginal put
    // there, whatever breaks the component text has.
    const size_t brk = original->find('\n');
    if (brk == std::string::npos || std::string_view(*original).substr(0, brk) != Fingerprint(event)) {
        return {};
    }
    return original->substr(brk + 1);
}

// Call this after the fields that Fingerprint covers are set; giving one another value afterwards
// makes the stored original count as changed.
void IcalKept::KeepOriginal(EventAccessor& event, std::string_view componentText) {
    std::string field = Fingerprint(event);
    field += '\n';
    field.append(componentText);
    event.SetFieldBytes(kIcalOriginalTag, field);
}

}  // namespace cal
