#pragma once

#include <cstddef>
#include <string_view>

namespace vel {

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

}  // namespace vel
