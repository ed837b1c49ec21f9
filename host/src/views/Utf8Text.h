#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vel::views {

inline bool IsContinuation(char c) {
    return (uint8_t(c) & 0xC0) == 0x80;
}

// The start of the character that holds byte pos (pos itself when it starts one).
inline size_t CharStartAt(std::string_view text, size_t pos) {
    if (pos >= text.size()) {
        return text.size();
    }
    while (pos > 0 && IsContinuation(text[pos])) {
        --pos;
    }
    return pos;
}

inline size_t NextCharStart(std::string_view text, size_t pos) {
    if (pos >= text.size()) {
        return text.size();
    }
    ++pos;
    while (pos < text.size() && IsContinuation(text[pos])) {
        ++pos;
    }
    return pos;
}

inline size_t PreviousCharStart(std::string_view text, size_t pos) {
    if (pos == 0) {
        return 0;
    }
    return CharStartAt(text, pos - 1);
}

// Code points, counting each stray byte as one.
inline size_t CountChars(std::string_view text) {
    size_t count = 0;
    for (size_t pos = 0; pos < text.size(); pos = NextCharStart(text, pos)) {
        ++count;
    }
    return count;
}

// The UTF-8 form of a code point; empty for one that is not a character.
inline std::string EncodeChar(uint32_t c) {
    std::string out;
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        if (c >= 0xD800 && c <= 0xDFFF) {
            return {};
        }
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x110000) {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
    return out;
}

// The code point at the start of text (length from CharLength); 0 when none.
inline uint32_t DecodeChar(std::string_view text, size_t length) {
    if (length == 0) {
        return 0;
    }
    const auto b = [&](size_t i) { return uint32_t(uint8_t(text[i])); };
    switch (length) {
        case 1:
            return b(0);
        case 2:
            return ((b(0) & 0x1F) << 6) | (b(1) & 0x3F);
        case 3:
            return ((b(0) & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F);
        default:
            return ((b(0) & 0x07) << 18) | ((b(1) & 0x3F) << 12) | ((b(2) & 0x3F) << 6) |
                   (b(3) & 0x3F);
    }
}

}  // namespace vel::views
