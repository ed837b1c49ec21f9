#pragma once

#include "velcore/dav/DavConverter.h"

namespace vel::test {

// A record as a small calendar object that carries the record's bytes whole (base64
// in an X- property), for testing the sync without a module's codec.
class TextConverter : public dav::DavConverter {
public:
    dav::DavKind Kind() const override { return dav::DavKind::kCalendar; }
    std::string ContentType() const override { return "text/calendar; charset=utf-8"; }
    std::string Extension() const override { return ".ics"; }
    std::string ToBody(const RecordData& data, const std::string& uid, int64_t changed) const override;
    std::optional<Decoded> FromBody(const std::string& body) const override;
};

}  // namespace vel::test
