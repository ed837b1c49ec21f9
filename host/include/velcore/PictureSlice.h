#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "velcore/Export.h"
#include "velcore/ResourceModule.h"

namespace vel {

// An "XPCT" resource: eight words, the image bitmap id, its mask bitmap id, then
// left, top, right, bottom of the slice within the bitmap, then two zero words.
struct VEL_EXPORT PictureSlice {
    uint16_t bitmap = 0;
    uint16_t mask = 0;
    int16_t left = 0;
    int16_t top = 0;
    int16_t right = 0;
    int16_t bottom = 0;

    static std::optional<PictureSlice> Parse(ResourceBytes bytes);
    std::vector<uint8_t> Encode() const;
    static PictureSlice Load(const ResourceModule* module, uint16_t id);
};

}  // namespace vel
