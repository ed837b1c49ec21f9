#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "velcore/Export.h"

namespace vel {

// A font by name, point size and style bits, as resources and looks name them. It is
// a value: copying it is the host's "copy of a font", and nothing needs releasing.
struct VEL_EXPORT HostFont {
    // Style bits. The banner font is the entry font with style 2 (italic).
    enum Style : uint16_t { kBold = 1, kItalic = 2, kUnderline = 4 };

    // Ascent, descent and leading in pixels; height is their sum.
    struct Metrics {
        int16_t ascent = 0;
        int16_t descent = 0;
        int16_t leading = 0;
        int16_t Height() const { return int16_t(ascent + descent + leading); }
        friend bool operator==(const Metrics&, const Metrics&) = default;
    };

    std::string name = "Application";
    int16_t size = 9;
    uint16_t style = 0;

    // The same font with other style bits (replaced, not added).
    HostFont WithStyle(uint16_t newStyle) const { return {name, size, newStyle}; }
    HostFont WithSize(int16_t newSize) const { return {name, newSize, style}; }
    bool IsBold() const { return (style & kBold) != 0; }
    bool IsItalic() const { return (style & kItalic) != 0; }
    // The typeface a front end draws: "Application", "APPLICATION", "Arial" and
    // "Helvetica" are Liberation Sans; "Times" and "Times New Roman" Liberation Serif;
    // "Courier" and "Courier New" Liberation Mono; any other name is itself.
    std::string FamilyName() const;

    friend bool operator==(const HostFont&, const HostFont&) = default;
};

// Metrics as the current front end measures them; the headless front end's are
// fixed numbers, so tests can count pixels.
VEL_EXPORT HostFont::Metrics GetFontMetrics(const HostFont& font);
VEL_EXPORT int16_t FontHeight(const HostFont& font);
VEL_EXPORT int16_t TextWidth(const HostFont& font, std::string_view text);

}  // namespace vel
