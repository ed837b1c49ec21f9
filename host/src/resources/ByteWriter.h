#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

namespace vel {

// Builds a stored resource: little-endian words and NUL-terminated strings.
class ByteWriter {
public:
    void U8(uint8_t value) { bytes_.push_back(value); }
    void U16(uint16_t value);
    void I16(int16_t value) { U16(static_cast<uint16_t>(value)); }
    void U32(uint32_t value);
    // The text up to its first NUL, then a NUL: a stored string can hold no NUL of
    // its own, and cutting there keeps the record readable.
    void CString(std::string_view text);
    // As CString, then one NUL more when needed for an even length.
    void PaddedString(std::string_view text);
    void Bytes(std::span<const uint8_t> bytes);

    size_t Size() const { return bytes_.size(); }
    std::vector<uint8_t> Take() { return std::move(bytes_); }

private:
    std::vector<uint8_t> bytes_;
};

}  // namespace vel
