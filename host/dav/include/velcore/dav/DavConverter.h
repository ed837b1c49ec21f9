#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "velcore/RecordData.h"
#include "velcore/dav/DavResource.h"

namespace vel::dav {

// A module's records as the bodies of a collection's resources (an iCalendar object
// for an event or a to-do, a vCard for a card), both ways.
class DavConverter {
public:
    virtual ~DavConverter() = default;

    // What the records are on the server.
    virtual DavKind Kind() const = 0;
    // The Content-Type of a body ("text/calendar; charset=utf-8").
    virtual std::string ContentType() const = 0;
    // What ends a resource's name (".ics", ".vcf").
    virtual std::string Extension() const = 0;

    // The body of a record whose UID is uid and whose last change was at changed
    // (Unix seconds; 0 when unknown).
    virtual std::string ToBody(const RecordData& data, const std::string& uid,
                               int64_t changed) const = 0;

    struct Decoded {
        RecordData data;
        std::string uid;
        int64_t changed = 0;  // when the body tells it, Unix seconds; else 0
    };
    // The record of a body; empty when the body is not a record of this module.
    virtual std::optional<Decoded> FromBody(const std::string& body) const = 0;
};

}  // namespace vel::dav
