/*
 * Turns the text of a script into a flat list of tokens in one pass from start to end. Tokenize
 * looks at the current character to choose the kind of token and leaves numbers, strings and
 * escapes to the Read methods, which share its position and move it past what they take. The line
 * number advances in Tokenize alone, at a newline, as no token spans lines. A Lexer is good for a
 * single call, since the result is moved out of it.
 */
#include "Lexer.h"

#include <cstdio>

#include "ScriptError.h"

namespace vel::rc {
namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsWordStart(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

bool IsWordChar(char c) {
    return IsWordStart(c) || IsDigit(c);
}

// Gives -1 for a character that is no hexadecimal digit, which ReadNumber uses as its stop signal
// and ReadEscape as its error.
int HexValue(char c) {
    if (IsDigit(c)) {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

std::string Printable(char c) {
    if (c > ' ' && c <= '~') {
        return std::string("'") + c + "'";
    }
    char hex[8];
    // Without the cast to unsigned char, a byte above 0x7F could be sign-extended, so 0xC3 would
    // print as 0xFFFFFFC3 and be cut off by the buffer.
    std::snprintf(hex, sizeof hex, "0x%02X", unsigned(static_cast<unsigned char>(c)));
    return std::string("byte ") + hex;
}

// Far beyond any field of the formats, and small enough that no sum overflows.
constexpr int64_t kNumberLimit = int64_t(1) << 32;

}  // namespace

// Reading past the end gives a zero character, so callers can look ahead without a bounds test. A
// zero byte in the source looks the same, which is why the string methods compare pos_ with the
// size as well.
char Lexer::At(size_t offset) const {
    return pos_ + offset < source_.size() ? source_[pos_ + offset] : '\0';
}

void Lexer::EndLine() {
    // Nothing is added at the start or after another line end, so blank and comment lines leave no
    // token and the parser does not see two line ends in a row.
    if (!tokens_.empty() && tokens_.back().kind != Token::Kind::kEndOfLine) {
        tokens_.push_back({Token::Kind::kEndOfLine, {}, 0, line_});
    }
}

std::vector<Token> Lexer::Tokenize() {
    // Editors may start a UTF-8 file with a byte order mark; it is no token.
    if (source_.starts_with("\xEF\xBB\xBF")) {
        pos_ = 3;
    }
    while (pos_ < source_.size()) {
        const char c = At();
        if (c == '\n') {
            EndLine();
            ++pos_;
            ++line_;
        } else if (c == ' ' || c == '\t' || c == '\r') {
            ++pos_;
        } else if (c == '#') {
            while (pos_ < source_.size() && At() != '\n') {
                ++pos_;
            }
        } else if (c == '{' || c == '}') {
            tokens_.push_back({c == '{' ? Token::Kind::kOpenBrace : Token::Kind::kCloseBrace,
                               std::string(1, c), 0, line_});
            ++pos_;
        } else if (c == '"') {
            tokens_.push_back(ReadString());
        } else if (IsDigit(c) || (c == '-' && IsDigit(At(1)))) {
            tokens_.push_back(ReadNumber());
        } else if (IsWordStart(c)) {
            const size_t start = pos_;
            while (IsWordChar(At())) {
                ++pos_;
            }
            tokens_.push_back(
                {Token::Kind::kWord, std::string(source_.substr(start, pos_ - start)), 0, line_});
        } else {
            throw ScriptError(line_, "unexpected " + Printable(c));
        }
    }
    // Closes a last line that has no newline of its own.
    EndLine();
    tokens_.push_back({Token::Kind::kEndOfFile, {}, 0, line_});
    // The move has to be spelled out because tokens_ is a member, not a local variable.
    return std::move(tokens_);
}

Token Lexer::ReadNumber() {
    const bool negative = At() == '-';
    if (negative) {
        ++pos_;
    }
    int base = 10;
    if (At() == '0' && (At(1) == 'x' || At(1) == 'X')) {
        base = 16;
        pos_ += 2;
    }
    int64_t value = 0;
    size_t digits = 0;
    // The sign is set aside and the magnitude built up digit by digit: "-0x1F" gives 1, then 1 *
    // 16 + 15 = 31, and is returned as -31.
    for (;; ++pos_, ++digits) {
        const int digit = base == 16 ? HexValue(At()) : (IsDigit(At()) ? At() - '0' : -1);
        if (digit < 0) {
            break;
        }
        value = value * base + digit;
        // Testing after every digit keeps the next multiplication far inside 64 bits, however long
        // the number is.
        if (value > kNumberLimit) {
            throw ScriptError(line_, "number out of range");
        }
    }
    // Rejects "0x" without digits, and a number that runs into a word, such as "12ab", which would
    // otherwise split into two tokens.
    if (digits == 0 || IsWordChar(At())) {
        throw ScriptError(line_, "malformed number");
    }
    return {Token::Kind::kNumber, {}, negative ? -value : value, line_};
}

Token Lexer::ReadString() {
    const int startLine = line_;
    ++pos_;  // the opening quote
    std::string text;
    for (;;) {
        if (pos_ >= source_.size() || At() == '\n') {
            throw ScriptError(startLine, "unterminated string");
        }
        const char c = At();
        ++pos_;
        if (c == '"') {
            break;
        }
        // Escapes are resolved here, so an escaped quote does not end the string and the token
        // holds the final bytes, which may include zeros.
        text += c == '\\' ? ReadEscape(startLine) : c;
    }
    return {Token::Kind::kString, std::move(text), 0, startLine};
}

char Lexer::ReadEscape(int startLine) {
    const char c = At();
    // A backslash cannot continue a string onto the next line.
    if (pos_ >= source_.size() || c == '\n') {
        throw ScriptError(startLine, "unterminated string");
    }
    ++pos_;
    switch (c) {
        case 't':
            return '\t';
        case 'n':
            return '\n';
        case 'r':
            return '\r';
        case '"':
            return '"';
        case '\\':
            return '\\';
        case '0':
            return '\0';
        case 'x': {
            const int high = HexValue(At());
            // The second digit is looked at only if the first is valid, so one test covers both.
            // "\x41" gives 4 * 16 + 1 = 65, the letter A.
            const int low = high < 0 ? -1 : HexValue(At(1));
            if (low < 0) {
                throw ScriptError(line_, "\\x needs two hexadecimal digits");
            }
            pos_ += 2;
            return char(high * 16 + low);
        }
        default:
            throw ScriptError(line_, "unknown escape \\" + std::string(1, c));
    }
}

}  // namespace vel::rc
