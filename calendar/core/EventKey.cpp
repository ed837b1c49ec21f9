#include "core/EventKey.h"

#include <algorithm>
#include <cstring>

#include <velcore/ByteOrder.h>

namespace cal {

void EventKey::Build(int16_t kind, vel::TimeValue start, std::string_view text, vel::RecordId id,
                     std::span<uint8_t> key) {
    vel::StoreBE16(&key[0], uint16_t(kind));
    vel::StoreBE32(&key[2], start);
    std::memset(&key[6], 0, 8);
    // An event without text has no bytes to copy (and may have no buffer at all).
    if (!text.empty()) {
        std::memcpy(&key[6], text.data(), std::min<size_t>(text.size(), 8));
    }
    vel::StoreBE32(&key[kIdOffset], id);
}

EventKey::Bytes EventKey::Low(int16_t kind, vel::TimeValue low) {
    return Bound(uint16_t(kind), low, 0x00, 0);
}

EventKey::Bytes EventKey::High(int16_t kind, vel::TimeValue high) {
    // Every kind: up to 32767, the highest positive kind.
    return Bound(kind == 0 ? 32767 : uint16_t(kind), high, 0xFF, 4294967295u);
}

vel::RecordId EventKey::IdOf(std::span<const uint8_t> key) {
    return vel::LoadBE32(&key[kIdOffset]);
}

EventKey::Bytes EventKey::Bound(uint16_t kind, vel::TimeValue start, uint8_t fill,
                                vel::RecordId id) {
    Bytes key{};
    vel::StoreBE16(&key[0], kind);
    vel::StoreBE32(&key[2], start);
    std::memset(&key[6], fill, 8);
    vel::StoreBE32(&key[kIdOffset], id);
    return key;
}

}  // namespace cal
