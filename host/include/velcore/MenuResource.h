#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "velcore/Export.h"
#include "velcore/ResourceModule.h"

namespace vel {

// A "MENU" resource: u16 item count, then per item u16 command id (65535 = addressed
// by position), u16 picture id (0 = none), u16 flags, and the caption, NUL-terminated
// and padded to an even length.
struct VEL_EXPORT MenuResource {
    static constexpr uint16_t kByPosition = 65535;
    enum Flags : uint16_t { kSeparator = 1, kDisabled = 2, kChecked = 4 };

    struct Item {
        uint16_t commandId = kByPosition;
        uint16_t picture = 0;
        uint16_t flags = 0;
        std::string caption;
        bool IsSeparator() const { return (flags & kSeparator) != 0; }
        friend bool operator==(const Item&, const Item&) = default;
    };
    std::vector<Item> items;

    static std::optional<MenuResource> Parse(ResourceBytes bytes);
    std::vector<uint8_t> Encode() const;
    // Raises kErrNoResource or kErrBadResource.
    static MenuResource Load(const ResourceModule* module, uint16_t id);
};

}  // namespace vel
