#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include <velcore/RecordData.h>
#include <velcore/TimeValue.h>

namespace cal {

// The index key of an event, 18 bytes, every number most significant byte first so
// that keys order as unsigned bytes: kind (2), start (4), the first 8 bytes of the
// text padded with 0 (8), record id (4). Events are ordered by kind, start, text
// prefix, then id.
class EventKey {
public:
    static constexpr int kLength = 18;
    static constexpr int kIdOffset = 14;
    using Bytes = std::array<uint8_t, kLength>;

    static void Build(int16_t kind, vel::TimeValue start, std::string_view text,
                      vel::RecordId id, std::span<uint8_t> key);
    // The bounds of a range query over kind (0 for every kind) and [low, high] starts.
    static Bytes Low(int16_t kind, vel::TimeValue low);
    static Bytes High(int16_t kind, vel::TimeValue high);
    static vel::RecordId IdOf(std::span<const uint8_t> key);

private:
    static Bytes Bound(uint16_t kind, vel::TimeValue start, uint8_t fill, vel::RecordId id);
};

}  // namespace cal
