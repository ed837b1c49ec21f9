/*
 * Holds a record's fields as a vector of tag and bytes, sorted by tag with each tag once, and
 * converts it to and from the stored layout. Lookups use binary search, Set inserts at the place
 * that keeps the order, and Decode refuses bytes that break it. Encoding can therefore write the
 * vector front to back.
 */
#include "velcore/RecordData.h"

#include <algorithm>

#include "velcore/ByteOrder.h"

namespace vel {
namespace {

// The stored layout is frozen: files written by every earlier version decode with it.
// u32 field count, then per field u16 tag, u32 length and the bytes, all little-endian,
// fields in ascending tag order.
constexpr size_t kCountBytes = 4;
constexpr size_t kFieldHeaderBytes = 6;

auto LowerBound(std::vector<RecordData::Field>& fields, FieldTag tag) {
    return std::lower_bound(
        fields.begin(), fields.end(), tag,
        [](const RecordData::Field& field, FieldTag t) { return field.first < t; });
}

}  // namespace

// The pointer leads into fields_, so a later Set or Remove may leave it dangling.
const std::string* RecordData::Find(FieldTag tag) const {
    auto it = std::lower_bound(fields_.begin(), fields_.end(), tag,
                               [](const Field& field, FieldTag t) { return field.first < t; });
    if (it == fields_.end() || it->first != tag) {
        return nullptr;
    }
    return &it->second;
}

void RecordData::Set(FieldTag tag, std::string_view bytes) {
    auto it = LowerBound(fields_, tag);
    if (it != fields_.end() && it->first == tag) {
        it->second.assign(bytes);
        return;
    }
    // With tags 1 and 5 present, tag 3 goes in before 5, so no sorting is needed afterwards.
    fields_.emplace(it, tag, std::string(bytes));
}

bool RecordData::Remove(FieldTag tag) {
    auto it = LowerBound(fields_, tag);
    if (it == fields_.end() || it->first != tag) {
        return false;
    }
    fields_.erase(it);
    return true;
}

int16_t RecordData::Kind() const {
    const std::string* kind = Find(kKindTag);
    // A kind of the wrong size reads as 0, the same as none.
    if (kind == nullptr || kind->size() != 2) {
        return 0;
    }
    return int16_t(LoadLE16(reinterpret_cast<const uint8_t*>(kind->data())));
}

void RecordData::SetKind(int16_t kind) {
    uint8_t bytes[2];
    StoreLE16(bytes, uint16_t(kind));
    Set(kKindTag, std::string_view(reinterpret_cast<const char*>(bytes), 2));
}

// Fields of 2 and 5 bytes take 4 + (6 + 2) + (6 + 5) = 23 bytes.
size_t RecordData::ByteSize() const {
    size_t size = kCountBytes;
    for (const Field& field : fields_) {
        size += kFieldHeaderBytes + field.second.size();
    }
    return size;
}

std::string RecordData::Encode() const {
    std::string out;
    EncodeInto(out);
    return out;
}

void RecordData::EncodeInto(std::string& out) const {
    // The size must be exact: the loop below writes through a raw pointer without checks. Whatever
    // out held before is overwritten.
    out.resize(ByteSize());
    auto* p = reinterpret_cast<uint8_t*>(out.data());
    StoreLE32(p, uint32_t(fields_.size()));
    p += kCountBytes;
    for (const Field& field : fields_) {
        StoreLE16(p, field.first);
        StoreLE32(p + 2, uint32_t(field.second.size()));
        p += kFieldHeaderBytes;
        std::copy(field.second.begin(), field.second.end(), p);
        p += field.second.size();
    }
}

std::optional<RecordData> RecordData::Decode(std::string_view bytes) {
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
    size_t left = bytes.size();
    if (left < kCountBytes) {
        return std::nullopt;
    }
    const uint32_t count = LoadLE32(p);
    p += kCountBytes;
    left -= kCountBytes;
    // Every field needs its header, so a count beyond that is damage, not a reason to
    // reserve gigabytes.
    if (count > left / kFieldHeaderBytes) {
        return std::nullopt;
    }
    RecordData data;
    data.fields_.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        // The count was checked against headers alone; the contents of earlier fields have since
        // used up bytes too.
        if (left < kFieldHeaderBytes) {
            return std::nullopt;
        }
        const FieldTag tag = LoadLE16(p);
        const uint32_t length = LoadLE32(p + 2);
        p += kFieldHeaderBytes;
        left -= kFieldHeaderBytes;
        // Comparing with what is left, before p moves, keeps a length near 4 GiB from carrying it
        // past the end.
        if (length > left) {
            return std::nullopt;
        }
        // Tags are written in ascending order; anything else did not come from Encode.
        if (!data.fields_.empty() && data.fields_.back().first >= tag) {
            return std::nullopt;
        }
        data.fields_.emplace_back(tag, std::string(reinterpret_cast<const char*>(p), length));
        p += length;
        left -= length;
    }
    // Bytes after the last field are refused, so whatever decodes would encode to the same bytes
    // again.
    if (left != 0) {
        return std::nullopt;
    }
    return data;
}

}  // namespace vel
