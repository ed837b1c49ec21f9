#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "velcore/Export.h"

namespace vel {

using FieldTag = uint16_t;
using RecordId = uint32_t;

// Tags shared by every plug-in (group 0).
inline constexpr FieldTag kTextTag = 0x0000;
inline constexpr FieldTag kOrderTag = 0x0100;  // list order, or the creation line
inline constexpr FieldTag kKindTag = 0x0300;

// The contents of a record, detached from any store: tagged fields holding exactly
// the bytes written. The kind (kKindTag, 16-bit) and the text (kTextTag) are
// fields like the others. Fields are kept sorted by tag.
class VEL_EXPORT RecordData {
public:
    using Field = std::pair<FieldTag, std::string>;

    bool HasField(FieldTag tag) const { return Find(tag) != nullptr; }
    // The stored bytes, or null when the field is absent.
    const std::string* Find(FieldTag tag) const;
    void Set(FieldTag tag, std::string_view bytes);
    // Returns whether a field was removed.
    bool Remove(FieldTag tag);
    void Clear() { fields_.clear(); }

    // The 16-bit kind; 0 when the record has none.
    int16_t Kind() const;
    void SetKind(int16_t kind);

    const std::vector<Field>& Fields() const { return fields_; }
    size_t ByteSize() const;

    // The stored form: a count, then (tag, length, bytes) per field, little-endian.
    std::string Encode() const;
    // The same into out, whose buffer is reused.
    void EncodeInto(std::string& out) const;
    // Nullopt when the bytes are not a well-formed encoding.
    static std::optional<RecordData> Decode(std::string_view bytes);

    friend bool operator==(const RecordData&, const RecordData&) = default;

private:
    std::vector<Field> fields_;
};

}  // namespace vel
