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

TextMatch::TextMatch(std::string_view wanted)
    : folded_(FoldCase(wanted)), asciiOnly_(IsAscii(folded_)) {}

bool TextMatch::FoundIn(std::string_view text) const {
    if (folded_.empty() || text.empty()) {
        return false;
    }
    if (IsAscii(text)) {
        // An ASCII text folds to ASCII: most fields are found without a copy.
        if (!asciiOnly_) {
            return false;
        }
        const auto at = std::search(text.begin(), text.end(), folded_.begin(), folded_.end(),
                                    [](char a, char b) { return AsciiLower(a) == b; });
        return at != text.end();
    }
    return FoldCase(text).find(folded_) != std::string::npos;
}

}  // namespace vel
