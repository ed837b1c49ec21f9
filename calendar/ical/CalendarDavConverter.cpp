/*
 * Converts an event's fields to the text of a calendar object with one event, and back. ToBody
 * lets IcalWriter write the event, parses that text with libical and sets the properties of the
 * server copy. FromBody parses the body, takes those properties out, reduces the calendar to its
 * event and time zones, and gives the resulting text to IcalReader. Both find the event with
 * MasterOf and carry its line number in an extension property.
 */
#include "ical/CalendarDavConverter.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include <libical/ical.h>

#include <velcore/Clock.h>
#include <velcore/RecordAccessor.h>

#include "core/CalendarRecord.h"
#include "ical/IcalReader.h"
#include "ical/IcalWriter.h"

namespace cal {
namespace {

// Frees the whole tree on every way out of a function. The component and property pointers taken
// from it are borrowed and end with it, unless they were removed first.
struct ComponentFree {
    void operator()(icalcomponent* c) const { icalcomponent_free(c); }
};
using Component = std::unique_ptr<icalcomponent, ComponentFree>;

// Takes over a buffer that libical's functions ending in _r leave to the caller: copies the text,
// then frees it. Null becomes an empty string.
std::string Owned(char* text) {
    std::string out = text != nullptr ? text : "";
    icalmemory_free_buffer(text);
    return out;
}

// The properties that describe the server's copy rather than the event.
constexpr icalproperty_kind kCopyProperties[] = {ICAL_UID_PROPERTY, ICAL_DTSTAMP_PROPERTY,
                                                 ICAL_LASTMODIFIED_PROPERTY};

void RemoveAll(icalcomponent* event, icalproperty_kind kind) {
    // Asks for the first property anew each time, since the one just found is gone. Removing only
    // detaches a property, so it must be freed separately.
    while (icalproperty* p = icalcomponent_get_first_property(event, kind)) {
        icalcomponent_remove_property(event, p);
        icalproperty_free(p);
    }
}

icaltimetype UtcOfUnix(int64_t seconds) {
    return icaltime_from_timet_with_zone(time_t(seconds), 0, icaltimezone_get_utc_timezone());
}

// Unix seconds of a date property; 0 stands for a missing, null or invalid time, which lets
// FromBody fall back from one property to the next.
int64_t UnixOf(icalproperty* p) {
    if (p == nullptr) {
        return 0;
    }
    const icaltimetype t = icalvalue_get_datetime(icalproperty_get_value(p));
    if (icaltime_is_null_time(t) || !icaltime_is_valid_time(t)) {
        return 0;
    }
    return int64_t(icaltime_as_timet_with_zone(t, icaltime_is_utc(t) ? icaltimezone_get_utc_timezone() : nullptr));
}

// The event of a calendar object: its first VEVENT that is no changed occurrence.
// The event's line among the events of its day, which iCalendar has no property for.
constexpr const char* kLineProperty = "X-VELCORE-LINE";

// All extension properties share one kind in libical, so they are told apart by name; null when
// the event has no such line.
icalproperty* LineProperty(icalcomponent* event) {
    for (icalproperty* p = icalcomponent_get_first_property(event, ICAL_X_PROPERTY); p != nullptr;
         p = icalcomponent_get_next_property(event, ICAL_X_PROPERTY)) {
        const char* name = icalproperty_get_x_name(p);
        if (name != nullptr && std::strcmp(name, kLineProperty) == 0) {
            return p;
        }
    }
    return nullptr;
}

icalcomponent* MasterOf(icalcomponent* calendar) {
    for (icalcomponent* c = icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT); c != nullptr;
         c = icalcomponent_get_next_component(calendar, ICAL_VEVENT_COMPONENT)) {
        // A changed occurrence is a VEVENT of its own marked by RECURRENCE-ID. An object holding
        // only such components gives null.
        if (icalcomponent_get_first_property(c, ICAL_RECURRENCEID_PROPERTY) == nullptr) {
            return c;
        }
    }
    return nullptr;
}

}  // namespace

std::string CalendarDavConverter::ToBody(const vel::RecordData& data, const std::string& uid,
                                         int64_t changed) const {
    // The writer takes a record, not bare fields, so the fields are copied into one made for this
    // call.
    vel::RecordPtr record = std::make_shared<CalendarRecord>();
    vel::RecordAccessor fields(record);
    for (const vel::RecordData::Field& field : data.Fields()) {
        fields.SetFieldBytes(field.first, field.second);
    }
    const vel::TimeValue now = vel::GetNowSeconds();
    IcalWriter writer(now);
    const std::string text = writer.ObjectText(record);
    const Component calendar(text.empty() ? nullptr : icalparser_parse_string(text.c_str()));
    icalcomponent* event = calendar ? MasterOf(calendar.get()) : nullptr;
    // An empty body tells the caller that the event could not be written.
    if (event == nullptr) {
        return {};
    }
    // Must come before the new values are added; otherwise the event could carry two UIDs, or the
    // new ones would be removed too.
    for (const icalproperty_kind kind : kCopyProperties) {
        RemoveAll(event, kind);
    }
    icalcomponent_add_property(event, icalproperty_new_uid(uid.c_str()));
    // A change time of 0 means none is known: DTSTAMP then gets the present time and LAST-MODIFIED
    // is left out. The clock gives local time and needs converting, while changed is already in
    // Unix seconds.
    const int64_t stamp = changed != 0 ? changed : vel::UnixFromLocalTime(now);
    icalcomponent_add_property(event, icalproperty_new_dtstamp(UtcOfUnix(stamp)));
    if (changed != 0) {
        icalcomponent_add_property(event, icalproperty_new_lastmodified(UtcOfUnix(changed)));
    }
    if (const uint32_t line = vel::ConstRecordAccessor(record.get()).GetFieldLong(vel::kOrderTag); line != 0) {
        icalproperty* p = icalproperty_new_x(std::to_string(line).c_str());
        icalproperty_set_x_name(p, kLineProperty);
        icalcomponent_add_property(event, p);
    }
    return Owned(icalcomponent_as_ical_string_r(calendar.get()));
}

std::optional<vel::dav::DavConverter::Decoded> CalendarDavConverter::FromBody(const std::string& body) const {
    // A setting for the whole process: libical reports malformed input through its results and
    // does not abort.
    icalerror_set_errors_are_fatal(0);
    const Component calendar(icalparser_parse_string(body.c_str()));
    // Text with several top-level components parses into a root of another kind, so it is refused
    // here as well.
    if (!calendar || icalcomponent_isa(calendar.get()) != ICAL_VCALENDAR_COMPONENT) {
        return std::nullopt;
    }
    icalcomponent* event = MasterOf(calendar.get());
    if (event == nullptr) {
        return std::nullopt;
    }
    Decoded decoded;
    // The uid and change time must be read before the loop below frees their properties; the uid
    // is copied for that reason.
    if (const char* uid = icalcomponent_get_uid(event)) {
        decoded.uid = uid;
    }
    decoded.changed = UnixOf(icalcomponent_get_first_property(event, ICAL_LASTMODIFIED_PROPERTY));
    if (decoded.changed == 0) {
        decoded.changed = UnixOf(icalcomponent_get_first_property(event, ICAL_DTSTAMP_PROPERTY));
    }
    // Taken out so that the reader cannot keep them as part of the event.
    for (const icalproperty_kind kind : kCopyProperties) {
        RemoveAll(event, kind);
    }
    uint32_t line = 0;
    if (icalproperty* p = LineProperty(event)) {
        const char* value = icalproperty_get_value_as_string(p);
        // The value belongs to the property, so it is converted before the property is freed. Text
        // that is no number gives 0, the same as no line.
        line = value != nullptr ? uint32_t(std::strtoul(value, nullptr, 10)) : 0;
        icalcomponent_remove_property(event, p);
        icalproperty_free(p);
    }
    // The master alone goes to the reader, with the zones it may name.
    std::vector<icalcomponent*> others;
    // Collected first and removed afterwards, because removing a component during the walk would
    // disturb the calendar's own iterator.
    for (icalcomponent* c = icalcomponent_get_first_component(calendar.get(), ICAL_ANY_COMPONENT); c != nullptr;
         c = icalcomponent_get_next_component(calendar.get(), ICAL_ANY_COMPONENT)) {
        if (c != event && icalcomponent_isa(c) != ICAL_VTIMEZONE_COMPONENT) {
            others.push_back(c);
        }
    }
    for (icalcomponent* c : others) {
        icalcomponent_remove_component(calendar.get(), c);
        icalcomponent_free(c);
    }
    IcalReader reader(vel::Midnight(vel::GetNowSeconds()));
    const std::string text = Owned(icalcomponent_as_ical_string_r(calendar.get()));
    // ReadText has to run before Read. Exactly one event must result; none or several make the
    // whole body undecodable.
    if (reader.ReadText(text).status != 0 || reader.Read().size() != 1) {
        return std::nullopt;
    }
    const vel::RecordPtr& record = reader.Read().front();
    // Set on the record before its data is copied into the result, so the order field is part of
    // what is returned.
    if (line != 0) {
        vel::RecordAccessor(record).SetFieldLong(vel::kOrderTag, line);
    }
    decoded.data = record->Data();
    return decoded;
}

}  // namespace cal
