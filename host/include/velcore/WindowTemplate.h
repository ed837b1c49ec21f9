#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "velcore/Export.h"
#include "velcore/Geometry.h"
#include "velcore/ResourceModule.h"

namespace vel {

// A "WIND" resource: name, then top, left, bottom, right, style A, style B and two
// reserved words, little-endian.
struct VEL_EXPORT WindowTemplate {
    std::string name;
    Rect frame;
    uint16_t styleA = 0;  // 0 document window, 128 print dialog
    uint16_t styleB = 0;  // 13 main view, 200 tool window, 136 card, 12 note, 192 dialog

    static std::optional<WindowTemplate> Parse(ResourceBytes bytes);
    std::vector<uint8_t> Encode() const;
    // Raises kErrNoResource or kErrBadResource.
    static WindowTemplate Load(const ResourceModule* module, uint16_t id);
};

}  // namespace vel
