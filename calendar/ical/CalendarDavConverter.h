#pragma once

#include <velcore/dav/DavConverter.h>

namespace cal {

// The calendar's events as the objects of a CalDAV collection: one VEVENT per
// resource, through the calendar's iCalendar reader and writer, so that what an event
// kept of a foreign component (its other properties, an approximated rule's original)
// travels with it. The resource's UID, DTSTAMP and LAST-MODIFIED belong to the server
// copy, not to the event: they are set from the sync's uid and change time on the way
// out and taken off on the way in, so that an event read back is the event written.
class CalendarDavConverter : public vel::dav::DavConverter {
public:
    vel::dav::DavKind Kind() const override { return vel::dav::DavKind::kCalendar; }
    std::string ContentType() const override { return "text/calendar; charset=utf-8"; }
    std::string Extension() const override { return ".ics"; }
    std::string ToBody(const vel::RecordData& data, const std::string& uid,
                       int64_t changed) const override;
    std::optional<Decoded> FromBody(const std::string& body) const override;
};

}  // namespace cal
