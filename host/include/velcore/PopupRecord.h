#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "velcore/Export.h"
#include "velcore/ResourceModule.h"

namespace vel {

// A popup-menu record (type 4001): u16 number of the MENU resource with the items,
// then the title, NUL-terminated. The record numbered like a plug-in's main menu
// gives that menu's title.
struct VEL_EXPORT PopupRecord {
    uint16_t menuId = 0;
    std::string title;

    static std::optional<PopupRecord> Parse(ResourceBytes bytes);
    std::vector<uint8_t> Encode() const;
    static PopupRecord Load(const ResourceModule* module, uint16_t id);
};

}  // namespace vel
