#pragma once

#include "velcore/Geometry.h"
#include "velcore/ResourceModule.h"

namespace vel::views {

// Width (x) and height (y) from a PNG's header; zero when the bytes are no PNG.
inline Point PngSize(ResourceBytes png) {
    static constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (png.size() < 24) {
        return {};
    }
    for (size_t i = 0; i < 8; ++i) {
        if (png[i] != kSignature[i]) {
            return {};
        }
    }
    auto word = [&png](size_t at) {
        return (uint32_t(png[at]) << 24) | (uint32_t(png[at + 1]) << 16) |
               (uint32_t(png[at + 2]) << 8) | uint32_t(png[at + 3]);
    };
    const uint32_t width = word(16);
    const uint32_t height = word(20);
    if (width > 32767 || height > 32767) {
        return {};
    }
    return Point{int16_t(width), int16_t(height)};
}

}  // namespace vel::views
