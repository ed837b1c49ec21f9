/*
 * Turns the list's tab and sort into four bytes and back, taking a stored pair only when both
 * values are valid.
 */
#include "core/ListSettings.h"

#include <velcore/ByteOrder.h>

namespace names {

std::optional<ListSettings> ListSettings::FromBytes(std::string_view bytes) {
    if (bytes.size() != kSize) {
        return std::nullopt;
    }
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
    ListSettings settings;
    settings.tab = int16_t(vel::LoadBE16(p));
    settings.sort = int16_t(vel::LoadBE16(p + 2));
    // The bytes 00 42 00 09 give tab B and sort 9. kFoundTab is refused like other values outside
    // the set, and one bad value drops both.
    const bool letter = settings.tab >= 'A' && settings.tab <= 'Z';
    if ((!letter && settings.tab != kCheckedTab) || settings.sort < kFirstSort ||
        settings.sort > kLastSort) {
        return std::nullopt;
    }
    return settings;
}

std::string ListSettings::Bytes() const {
    std::string bytes(kSize, '\0');
    auto* p = reinterpret_cast<uint8_t*>(bytes.data());
    vel::StoreBE16(p, uint16_t(tab));
    vel::StoreBE16(p + 2, uint16_t(sort));
    return bytes;
}

}  // namespace names
