#pragma once

#include <cstdint>

namespace vel {

// A colour of three 16-bit components (0-65535), the way records and the look keep
// them. Front ends scale to their own depth.
struct Colour {
    uint16_t red = 0;
    uint16_t green = 0;
    uint16_t blue = 0;
    friend bool operator==(const Colour&, const Colour&) = default;
};

// The named colours every plug-in sets up at start.
inline constexpr Colour kWhite{65535, 65535, 65535};
inline constexpr Colour kBlack{0, 0, 0};
inline constexpr Colour kLightGrey{49344, 49344, 49344};
inline constexpr Colour kGrey{32896, 32896, 32896};
inline constexpr Colour kDarkGrey{16448, 16448, 16448};
inline constexpr Colour kRed{65535, 0, 0};
inline constexpr Colour kGreen{0, 32896, 0};
inline constexpr Colour kBlue{0, 0, 65535};
inline constexpr Colour kCyan{0, 65535, 65535};
inline constexpr Colour kMagenta{65535, 0, 65535};
inline constexpr Colour kYellow{65535, 65535, 0};

}  // namespace vel
