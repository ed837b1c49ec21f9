#pragma once

#include <cstddef>
#include <string_view>

namespace vel::dates {

constexpr bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}
constexpr bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
constexpr bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
constexpr char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

// A read position in a text, for the date and time parsers. Reading past the end
// sees '\0', which matches nothing.
class TextScanner {
public:
    explicit TextScanner(std::string_view text) : text_(text) {}

    size_t Position() const { return pos_; }
    void Seek(size_t pos) { pos_ = pos; }
    bool AtEnd() const { return pos_ >= text_.size(); }
    char Peek(size_t ahead = 0) const {
        return pos_ + ahead < text_.size() ? text_[pos_ + ahead] : '\0';
    }

    size_t SkipBlanks() {
        const size_t start = pos_;
        while (IsBlank(Peek())) {
            ++pos_;
        }
        return pos_ - start;
    }

    bool Take(char c) {
        if (Peek() != c) {
            return false;
        }
        ++pos_;
        return true;
    }

    // A run of digits, returning how many there were (0 when none); value gets
    // the number as long as the run is no longer than a year.
    size_t TakeDigits(int& value) {
        size_t count = 0;
        value = 0;
        while (IsDigit(Peek())) {
            if (count < 4) {
                value = value * 10 + (Peek() - '0');
            }
            ++pos_;
            ++count;
        }
        return count;
    }

    // A run of letters, as it stands in the text.
    std::string_view TakeWord() {
        const size_t start = pos_;
        while (IsLetter(Peek())) {
            ++pos_;
        }
        return text_.substr(start, pos_ - start);
    }

private:
    std::string_view text_;
    size_t pos_ = 0;
};

inline bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (LowerAscii(a[i]) != LowerAscii(b[i])) {
            return false;
        }
    }
    return true;
}

}  // namespace vel::dates
