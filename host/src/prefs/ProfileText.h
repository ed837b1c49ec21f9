#pragma once

#include <cstddef>
#include <string_view>

namespace vel::prefs {

// Sizes the reader trusts: a longer line is kept as it is but not read as a key, and
// only this much of a file is read at all.
inline constexpr size_t kMaxLineBytes = 64 * 1024;
inline constexpr size_t kMaxFileBytes = 4 * 1024 * 1024;

constexpr bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

constexpr std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// Sections and keys match without regard to the case of ASCII letters; other bytes
// match exactly.
constexpr bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i];
        char y = b[i];
        x = (x >= 'A' && x <= 'Z') ? char(x - 'A' + 'a') : x;
        y = (y >= 'A' && y <= 'Z') ? char(y - 'A' + 'a') : y;
        if (x != y) {
            return false;
        }
    }
    return true;
}

}  // namespace vel::prefs
