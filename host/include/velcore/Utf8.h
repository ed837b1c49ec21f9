#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vel {

// Length of the UTF-8 character at the start of text; 0 when the bytes there are not
// a complete, well-formed sequence.
inline size_t Utf8CharLength(std::string_view text) {
    if (text.empty()) {
        return 0;
    }
    const auto lead = uint8_t(text[0]);
    size_t length = 0;
    if (lead < 0x80) {
        length = 1;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
    }
    if (length == 0 || length > text.size()) {
        return 0;
    }
    for (size_t i = 1; i < length; ++i) {
        if ((uint8_t(text[i]) & 0xC0) != 0x80) {
            return 0;
        }
    }
    return length;
}

// Length of the well-formed UTF-8 character at the start of text, as Unicode defines
// well-formed: no overlong forms, no surrogates, nothing past U+10FFFF; 0 otherwise.
// Such forms would let text slip past the checks of a reader that decodes them.
inline size_t Utf8StrictCharLength(std::string_view text) {
    const size_t length = Utf8CharLength(text);
    if (length <= 1) {
        return length;
    }
    uint32_t code = uint8_t(text[0]) & (0x7F >> length);
    for (size_t i = 1; i < length; ++i) {
        code = (code << 6) | (uint8_t(text[i]) & 0x3F);
    }
    static constexpr uint32_t kLowest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < kLowest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        return 0;
    }
    return length;
}

// True when the whole of text is well-formed UTF-8.
inline bool Utf8IsValid(std::string_view text) {
    for (size_t pos = 0; pos < text.size();) {
        const size_t length = Utf8StrictCharLength(text.substr(pos));
        if (length == 0) {
            return false;
        }
        pos += length;
    }
    return true;
}

// text as well-formed UTF-8: each byte that begins no well-formed character becomes
// U+FFFD, the replacement character. What enters the suite from outside (typed,
// given on a command line, imported) is kept this way.
inline std::string Utf8Valid(std::string_view text) {
    if (Utf8IsValid(text)) {
        return std::string(text);
    }
    std::string valid;
    valid.reserve(text.size() + 8);
    for (size_t pos = 0; pos < text.size();) {
        const size_t length = Utf8StrictCharLength(text.substr(pos));
        if (length == 0) {
            valid += "\xEF\xBF\xBD";
            ++pos;
            continue;
        }
        valid.append(text.substr(pos, length));
        pos += length;
    }
    return valid;
}

// The longest prefix of text of at most maxBytes bytes that does not end inside a
// UTF-8 sequence: what a fixed buffer of maxBytes + 1 bytes receives.
inline size_t Utf8PrefixLength(std::string_view text, size_t maxBytes) {
    if (text.size() <= maxBytes) {
        return text.size();
    }
    size_t cut = maxBytes;
    // Step back over continuation bytes to the start of the cut sequence.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) {
        --cut;
    }
    return cut;
}

// Whether character (one UTF-8 character) is among those of charset; an empty charset
// allows every character. Stray bytes of charset count as characters of their own.
inline bool CharsetAllows(std::string_view charset, std::string_view character) {
    if (charset.empty()) {
        return true;
    }
    for (size_t pos = 0; pos < charset.size();) {
        const size_t length = Utf8CharLength(charset.substr(pos));
        const size_t step = length == 0 ? 1 : length;
        if (charset.substr(pos, step) == character) {
            return true;
        }
        pos += step;
    }
    return false;
}

}  // namespace vel
