#pragma once

#include <optional>
#include <string>

#include "velcore/Export.h"
#include "velcore/Geometry.h"
#include "velcore/HostRecord.h"
#include "velcore/KindCode.h"

namespace vel {

class HostPort;

// A link from a record to an item of another document, usually of another plug-in:
// the file's path and kind, and the record's id. The host keeps it in the record's
// field kLinkTag (group 0, which every plug-in shares).
struct VEL_EXPORT RecordLink {
    static constexpr FieldTag kLinkTag = 0xFF00;

    std::string path;
    KindCode kind = 0;
    RecordId id = 0;

    // The stored form: kind (4 bytes, big-endian), id (4 bytes, little-endian), path.
    std::string Encode() const;
    static std::optional<RecordLink> Decode(const std::string& bytes);
    friend bool operator==(const RecordLink&, const RecordLink&) = default;
};

// The record's link, or nullopt when it has none (or one that does not parse).
VEL_EXPORT std::optional<RecordLink> GetRecordLink(const HostRecord& record);
// Links record to target, which must be committed in an open store (else
// kErrBadArgument). The caller commits record.
VEL_EXPORT void SetRecordLink(HostRecord& record, const HostRecord& target);
VEL_EXPORT void RemoveRecordLink(HostRecord& record);
// Shows the linked item: opens its document when needed (the application of the
// file's extension) and asks it to show the record. When the item cannot be found,
// the user is asked whether to remove the link; a removed link is committed. Returns
// whether the item was shown.
VEL_EXPORT bool FollowLink(HostRecord& record);
// The host's link mark, 9 by 9 pixels with its top-left at topLeft.
VEL_EXPORT void DrawLinkMark(HostPort& port, Point topLeft);

}  // namespace vel
