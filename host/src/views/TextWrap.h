#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "velcore/HostFont.h"

namespace vel::views {

// Breaks text into the lines that fit width in font: at CR LF, LF or CR, and at
// blanks; a word wider than the line is broken between characters.
std::vector<std::string> WrapLines(const HostFont& font, std::string_view text, int width);
// The same with widths measured by measure (a port's, on its device).
using TextMeasure = std::function<int(std::string_view)>;
std::vector<std::string> WrapLines(const TextMeasure& measure, std::string_view text, int width);

}  // namespace vel::views
