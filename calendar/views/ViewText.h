#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include <velcore/HostFont.h>
#include <velcore/TimeValue.h>

namespace cal {

// The texts the calendar views make of dates: the titles of their headers and the
// names of their windows.
class ViewText {
public:
    // The styles of a title, longest first: "December 2026", "Dec 2026", "12/2026".
    static constexpr int kStyles = 3;
    static std::string MonthTitle(vel::TimeValue t, int style);
    // "December 20, 2026", "Dec 20, 2026", "12/20/2026".
    static std::string DateTitle(vel::TimeValue t, int style);
    // The first count characters (not bytes) of a UTF-8 text.
    static std::string FirstCharacters(std::string_view text, size_t count);
    // The text as it fits width in font: whole, or cut at a character with "…" after
    // it (nothing when not even that fits).
    static std::string Elided(const vel::HostFont& font, std::string_view text, int width);
    // format with its "%s" replaced by value (the first only).
    static std::string Fill(std::string_view format, std::string_view value);
    static std::string Fill(std::string_view format, std::string_view first,
                            std::string_view second);
};

}  // namespace cal
