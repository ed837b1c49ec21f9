#pragma once

#include <QFont>

#include <velcore/HostFont.h>

namespace vel::qt {

// The Qt fonts of the host's fonts. Sizes are points on a 96 dpi screen, set as
// pixels, so a window measures and draws the same on every display and offscreen.
class FontBook {
public:
    // Makes the Liberation typefaces known to Qt even where fontconfig lacks them.
    static void RegisterFonts();

    static QFont Font(const HostFont& font);
    // The font for a device of dpi dots per inch (a printer's): points at that
    // resolution, set as pixels.
    static QFont Font(const HostFont& font, int dpi);
    static HostFont::Metrics Measure(const HostFont& font);
    static int16_t TextWidth(const HostFont& font, std::string_view text);
    // The pixel height of a point size.
    static int PixelSize(int points);
};

}  // namespace vel::qt
