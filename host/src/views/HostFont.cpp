/*
 * Turns the font names used in resources into typeface names and measures text set in a HostFont.
 * Names match in any letter case, and all measuring is passed on to the front end.
 */
#include "velcore/HostFont.h"

#include <strings.h>

#include "velcore/FrontEnd.h"

namespace vel {
namespace {

bool Is(const std::string& name, const char* other) {
    return strcasecmp(name.c_str(), other) == 0;
}

}  // namespace

std::string HostFont::FamilyName() const {
    // The resources name the typefaces of the old desktop; Liberation is metric-
    // compatible with them.
    if (Is(name, "Application") || Is(name, "Arial") || Is(name, "Helvetica")) {
        return "Liberation Sans";
    }
    if (Is(name, "Times") || Is(name, "Times New Roman")) {
        return "Liberation Serif";
    }
    if (Is(name, "Courier") || Is(name, "Courier New")) {
        return "Liberation Mono";
    }
    // A name outside the three groups goes through as written: "ARIAL" gives "Liberation Sans",
    // but "Symbol" stays "Symbol".
    return name;
}

HostFont::Metrics GetFontMetrics(const HostFont& font) {
    return TheFrontEnd().MeasureFont(font);
}

int16_t FontHeight(const HostFont& font) {
    return GetFontMetrics(font).Height();
}

int16_t TextWidth(const HostFont& font, std::string_view text) {
    return TheFrontEnd().MeasureText(font, text);
}

}  // namespace vel
