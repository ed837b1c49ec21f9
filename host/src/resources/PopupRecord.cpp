/*
 * Converts a popup record to and from its bytes: a 16-bit menu id followed by the title, after
 * which the record must end.
 */
#include "velcore/PopupRecord.h"

#include "resources/ByteReader.h"
#include "resources/ByteWriter.h"

namespace vel {

std::optional<PopupRecord> PopupRecord::Parse(ResourceBytes bytes) {
    ByteReader in(bytes);
    PopupRecord record;
    record.menuId = in.U16();
    record.title = in.CString();
    if (!in.Done()) {
        return std::nullopt;
    }
    return record;
}

std::vector<uint8_t> PopupRecord::Encode() const {
    ByteWriter out;
    out.U16(menuId);
    out.CString(title);
    return out.Take();
}

}  // namespace vel
