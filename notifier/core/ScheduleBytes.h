#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <velcore/ByteOrder.h>

namespace vel::notify {

// The little-endian numbers and the check value of the schedule file and its journal.

inline void PutLE16(std::string& out, uint16_t value) {
    uint8_t bytes[2];
    StoreLE16(bytes, value);
    out.append(reinterpret_cast<const char*>(bytes), 2);
}

inline void PutLE32(std::string& out, uint32_t value) {
    uint8_t bytes[4];
    StoreLE32(bytes, value);
    out.append(reinterpret_cast<const char*>(bytes), 4);
}

inline const uint8_t* BytesAt(std::string_view bytes, size_t offset) {
    return reinterpret_cast<const uint8_t*>(bytes.data()) + offset;
}

// FNV-1a, 32 bits.
inline uint32_t CheckValue(std::string_view bytes) {
    uint32_t hash = 2166136261u;
    for (const char c : bytes) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 16777619u;
    }
    return hash;
}

}  // namespace vel::notify
