/*
 * Finds one wanted text inside others without regard to case. The wanted text is folded once, at
 * construction; a search then compares ASCII bytes in place and folds the searched text through
 * ICU only after meeting a byte beyond ASCII. An empty wanted text is found nowhere.
 */
#include "velcore/TextMatch.h"

#include <algorithm>

#include <unicode/unistr.h>

namespace vel {
namespace {

bool IsAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return uint8_t(c) < 0x80; });
}

char AsciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

}  // namespace

std::string FoldCase(std::string_view text) {
    if (IsAscii(text)) {
        std::string out(text);
        std::transform(out.begin(), out.end(), out.begin(), AsciiLower);
        return out;
    }
    icu::UnicodeString wide =
        icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), int32_t(text.size())));
    wide.foldCase();
    std::string out;
    wide.toUTF8String(out);
    return out;
}

// asciiOnly_ looks at the folded form, since a letter beyond ASCII can fold into it: the Kelvin
// sign folds to k.
TextMatch::TextMatch(std::string_view wanted)
    : folded_(FoldCase(wanted)), asciiOnly_(IsAscii(folded_)) {}

bool TextMatch::FoundIn(std::string_view text) const {
    if (folded_.empty() || text.empty()) {
        return false;
    }
    // An ASCII text folds to ASCII: most fields are searched in place, in one pass
    // that gives up on the first byte beyond ASCII.
    const size_t length = folded_.size();
    const char first = folded_[0];
    bool ascii = true;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (uint8_t(c) >= 0x80) {
            ascii = false;
            break;
        }
        // A wanted text with letters beyond ASCII cannot start here, yet the scan goes on, to
        // learn whether the text holds such bytes at all.
        if (!asciiOnly_ || AsciiLower(c) != first || text.size() - i < length) {
            continue;
        }
        size_t k = 1;
        while (k < length && AsciiLower(text[i + k]) == folded_[k]) {
            ++k;
        }
        if (k == length) {
            return true;
        }
    }
    if (ascii) {
        return false;
    }
    return FoldCase(text).find(folded_) != std::string::npos;
}

}  // namespace vel
