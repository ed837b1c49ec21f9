/*
 * Converts between raw vCard text and UTF-8, and between plain text and its escaped form. ToUtf8
 * settles the character set, and DecodeQuotedPrintable, used before it, yields plain bytes. Split
 * works on values that are still escaped, so Unescape belongs after it, on the separate pieces.
 * Case is folded for ASCII letters alone, independent of the locale.
 */
#include "vcard/VcardText.h"

#include <cstdint>

#include <velcore/Utf8.h>

namespace names {
namespace {

char UpperChar(char c) {
    return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    const char u = UpperChar(c);
    if (u >= 'A' && u <= 'F') {
        return u - 'A' + 10;
    }
    return -1;
}

// Writes one to three bytes, enough for codes up to 0xFFFF; those passed here come from single
// bytes and the table below. The euro sign 0x20AC becomes E2 82 AC.
void AppendCodePoint(std::string& out, uint32_t code) {
    if (code < 0x80) {
        out += char(code);
    } else if (code < 0x800) {
        out += char(0xC0 | (code >> 6));
        out += char(0x80 | (code & 0x3F));
    } else {
        out += char(0xE0 | (code >> 12));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    }
}

// Windows-1252's characters for 0x80-0x9F; 0 where it has none.
constexpr uint16_t kWindows1252[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

std::string FromSingleByte(std::string_view bytes, bool windows1252) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 4);
    for (const char c : bytes) {
        const auto byte = uint8_t(c);
        // In Latin-1 a byte is its own code point. Windows-1252 differs only in 0x80-0x9F: 0x80
        // becomes 0x20AC, while 0x81, which has no character, becomes the replacement character
        // 0xFFFD.
        uint32_t code = byte;
        if (windows1252 && byte >= 0x80 && byte < 0xA0) {
            code = kWindows1252[byte - 0x80] != 0 ? kWindows1252[byte - 0x80] : 0xFFFD;
        }
        AppendCodePoint(out, code);
    }
    return out;
}

}  // namespace

bool VcardText::SameWord(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (UpperChar(a[i]) != UpperChar(b[i])) {
            return false;
        }
    }
    return true;
}

std::string VcardText::Upper(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        c = UpperChar(c);
    }
    return out;
}

namespace {

// A control character other than the tab and the line breaks, which the escapes cover.
bool IsOtherControl(char c) {
    return (uint8_t(c) < 0x20 && c != '\t' && c != '\r' && c != '\n') || c == 0x7F;
}

}  // namespace

// Meant for one text or one component: separators between components have to be added afterwards,
// or they would be escaped as well. A CR LF pair gives a single "\n", and so does a CR or LF
// alone.
std::string VcardText::Escape(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 8);
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        switch (c) {
            case '\\':
            case ',':
            case ';':
                out += '\\';
                out += c;
                break;
            case '\r':
                if (i + 1 < text.size() && text[i + 1] == '\n') {
                    ++i;
                }
                out += "\\n";
                break;
            case '\n':
                out += "\\n";
                break;
            default:
                // No line of a vCard may hold another control character, and no escape
                // names one: a text that holds one is written without it.
                if (!IsOtherControl(c)) {
                    out += c;
                }
        }
    }
    return out;
}

// Undoes Escape, except that each line break comes back as CR LF whichever form it had. "\:" is
// accepted too, although Escape does not write it.
std::string VcardText::Unescape(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    for (size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        if (c != '\\' || i + 1 == value.size()) {
            out += c;
            continue;
        }
        // Both characters are consumed together, so an escaped backslash followed by "n" gives a
        // backslash and an "n", not a line break.
        const char next = value[++i];
        if (next == 'n' || next == 'N') {
            out += "\r\n";
        } else if (next == '\\' || next == ',' || next == ';' || next == ':') {
            out += next;
        } else {
            // Not an escape of ours: the backslash is text.
            out += c;
            out += next;
        }
    }
    return out;
}

// The pieces are views into value and keep their escapes. There is at least one: an empty value
// gives one empty piece, and a separator at the end gives an empty last piece. "a\;b;c" splits at
// ";" into "a\;b" and "c".
std::vector<std::string_view> VcardText::Split(std::string_view value, char separator) {
    std::vector<std::string_view> pieces;
    size_t start = 0;
    for (size_t i = 0; i < value.size(); ++i) {
        // The character after a backslash is skipped, so an escaped separator does not split.
        if (value[i] == '\\') {
            ++i;
        } else if (value[i] == separator) {
            pieces.push_back(value.substr(start, i - start));
            start = i + 1;
        }
    }
    pieces.push_back(value.substr(start));
    return pieces;
}

// Unlike Escape, leaves backslashes, commas and semicolons alone: the value already carries its
// own escapes and separators, and escaping them again would change its meaning.
std::string VcardText::EscapeLineBreaks(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            if (i + 1 < text.size() && text[i + 1] == '\n') {
                ++i;
            }
            out += "\\n";
        } else if (text[i] == '\n') {
            out += "\\n";
        } else if (!IsOtherControl(text[i])) {
            out += text[i];
        }
    }
    return out;
}

std::string VcardText::DecodeQuotedPrintable(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    for (size_t i = 0; i < value.size(); ++i) {
        // Needs two more characters: "=41" becomes "A", while "=4" at the end or "=zz" is kept as
        // it stands. Soft line breaks were joined by the reader before this.
        if (value[i] == '=' && i + 2 < value.size()) {
            const int high = HexDigit(value[i + 1]);
            const int low = HexDigit(value[i + 2]);
            if (high >= 0 && low >= 0) {
                out += char(high * 16 + low);
                i += 2;
                continue;
            }
        }
        out += value[i];
    }
    return out;
}

std::string VcardText::ToUtf8(std::string_view bytes, std::string_view charset) {
    if (charset.empty() || SameWord(charset, "UTF-8") || SameWord(charset, "UTF8") ||
        SameWord(charset, "US-ASCII") || SameWord(charset, "ASCII")) {
        if (vel::Utf8IsValid(bytes)) {
            return std::string(bytes);
        }
        // With no character set named, bytes that are not valid UTF-8 are read as Windows-1252, so
        // a lone E9 becomes the letter e with an acute accent. Where UTF-8 or ASCII was named, the
        // bytes go to Utf8Valid instead.
        return charset.empty() ? FromSingleByte(bytes, true) : vel::Utf8Valid(bytes);
    }
    if (SameWord(charset, "ISO-8859-1") || SameWord(charset, "ISO8859-1") ||
        SameWord(charset, "LATIN1")) {
        return FromSingleByte(bytes, false);
    }
    if (SameWord(charset, "WINDOWS-1252") || SameWord(charset, "CP1252")) {
        return FromSingleByte(bytes, true);
    }
    return vel::Utf8Valid(bytes);
}

}  // namespace names
