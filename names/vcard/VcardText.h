#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace names {

// The text rules of vCard values: the backslash escapes, the separators of compound
// values, the quoted-printable transfer encoding and the character sets of vCard 2.1.
class VcardText {
public:
    // ASCII letters compared without regard to case.
    static bool SameWord(std::string_view a, std::string_view b);
    static std::string Upper(std::string_view text);

    // text as a value: backslash, comma and semicolon escaped, each line break (CR LF,
    // CR or LF) written "\n".
    static std::string Escape(std::string_view text);
    // The text of an escaped value; "\n" becomes CR LF, the line break of card fields.
    static std::string Unescape(std::string_view value);
    // The pieces of value between the separators that no backslash escapes.
    static std::vector<std::string_view> Split(std::string_view value, char separator);
    // Each raw line break of text written "\n": what a value decoded from
    // quoted-printable holds is text, not escapes.
    static std::string EscapeLineBreaks(std::string_view text);

    // "=41" becomes "A"; an "=" that begins no pair of hex digits stays as it is.
    static std::string DecodeQuotedPrintable(std::string_view value);
    // bytes of charset (UTF-8 and US-ASCII, ISO-8859-1, Windows-1252; empty for
    // undeclared) as UTF-8. Undeclared bytes that are not UTF-8 are read as
    // Windows-1252, as older programs wrote them; bytes of a character set not known
    // here that are not UTF-8 become replacement characters.
    static std::string ToUtf8(std::string_view bytes, std::string_view charset);
};

}  // namespace names
