#pragma once

#include <string>

#include <velcore/dav/DavConverter.h>

namespace tasks {

// The to-do list's items as the objects of a CalDAV collection: one VTODO per
// resource, through the items' iCalendar mapping (ToDoIcal), so that what an item kept
// of a foreign VTODO travels with it and an archived item keeps its archive date. The
// resource's UID, DTSTAMP and LAST-MODIFIED belong to the server copy, not to the
// item: they are set from the sync's uid and change time on the way out and taken off
// on the way in, so that an item read back is the item written.
class ToDoDavConverter : public vel::dav::DavConverter {
public:
    // customStatus is the user's name of status 2, written beside it for other programs.
    explicit ToDoDavConverter(std::string customStatus) : customStatus_(std::move(customStatus)) {}

    vel::dav::DavKind Kind() const override { return vel::dav::DavKind::kCalendar; }
    std::string ContentType() const override { return "text/calendar; charset=utf-8"; }
    std::string Extension() const override { return ".ics"; }
    std::string ToBody(const vel::RecordData& data, const std::string& uid,
                       int64_t changed) const override;
    std::optional<Decoded> FromBody(const std::string& body) const override;

private:
    std::string customStatus_;
};

}  // namespace tasks
