/*
 * Turns the bytes of a vCard file into entries in one pass. LineSource cuts physical lines,
 * NextLogical joins folded ones with one line of look-ahead, Parse splits the result into group,
 * name, parameters and value, and Run collects the properties into the open card. The VERSION last
 * seen in that card steers how later lines are unfolded and how their parameters are decoded. A
 * fault is stored in error_ by the step that finds it, which ends the loop, and Run then drops the
 * entries already read.
 */
#include "vcard/VcardReader.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "vcard/VcardText.h"

namespace names {
namespace {

std::string Where(size_t line, std::string_view what) {
    return "line " + std::to_string(line) + ": " + std::string(what);
}

bool IsNameChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
           c == '-' || c == '_';
}

// The physical lines of the file, each without its line break (CR LF, LF or CR).
class LineSource {
public:
    explicit LineSource(std::string_view bytes) : bytes_(bytes) {}

    // The line is a view into the bytes, not a copy. Empty lines are returned and counted too, so
    // that number matches the file; a line break at the very end starts no further line.
    bool Next(std::string_view& line, size_t& number) {
        if (pos_ >= bytes_.size()) {
            return false;
        }
        const size_t end = bytes_.find_first_of("\r\n", pos_);
        if (end == std::string_view::npos) {
            line = bytes_.substr(pos_);
            pos_ = bytes_.size();
        } else {
            line = bytes_.substr(pos_, end - pos_);
            pos_ = end + 1;
            // CR LF is one break. Taken as two, it would add an empty line after each line, which
            // would end every fold and spoil the line numbers.
            if (bytes_[end] == '\r' && pos_ < bytes_.size() && bytes_[pos_] == '\n') {
                ++pos_;
            }
        }
        number = ++number_;
        return true;
    }

private:
    std::string_view bytes_;
    size_t pos_ = 0;
    size_t number_ = 0;
};

// Whether the parameters of a content line declare quoted-printable: ENCODING=
// QUOTED-PRINTABLE, or 2.1's bare word. A value that only holds the word does not.
bool DeclaresQuotedPrintable(std::string_view line) {
    bool quoted = false;
    size_t start = 0;
    // Runs one step past the last character so that a piece ending with the line is tested too. In
    // "NOTE;ENCODING=QUOTED-PRINTABLE:a=" the first piece is NOTE, skipped because start is 0, and
    // the second one matches; in "NOTE:QUOTED-PRINTABLE=" the scan ends at the colon with false.
    for (size_t i = 0; i <= line.size(); ++i) {
        const bool end = i == line.size();
        // Inside quotes a ";" or ":" separates nothing.
        if (!end && line[i] == '"') {
            quoted = !quoted;
            continue;
        }
        if (!end && (quoted || (line[i] != ';' && line[i] != ':'))) {
            continue;
        }
        const std::string piece = VcardText::Upper(line.substr(start, i - start));
        if (start > 0 && (piece == "QUOTED-PRINTABLE" || piece == "ENCODING=QUOTED-PRINTABLE")) {
            return true;
        }
        if (end || line[i] == ':') {
            return false;
        }
        start = i + 1;
    }
    return false;
}

// RFC 6868's escapes of parameter values: ^n a line break, ^' a double quote, ^^ a caret.
std::string DecodeCarets(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    for (size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '^' && i + 1 < value.size()) {
            const char next = value[i + 1];
            if (next == 'n' || next == 'N') {
                out += '\n';
                ++i;
                continue;
            }
            if (next == '\'') {
                out += '"';
                ++i;
                continue;
            }
            if (next == '^') {
                out += '^';
                ++i;
                continue;
            }
        }
        out += value[i];
    }
    return out;
}

// Tells the bare words that name a transfer encoding from those that are types; "B" is the short
// form of base64 in vCard 3.0.
bool IsEncodingWord(std::string_view word) {
    return VcardText::SameWord(word, "QUOTED-PRINTABLE") || VcardText::SameWord(word, "BASE64") ||
           VcardText::SameWord(word, "8BIT") || VcardText::SameWord(word, "7BIT") ||
           VcardText::SameWord(word, "B");
}

class Reader {
public:
    Reader(std::string_view bytes, const VcardReader::Limits& limits)
        : source_(bytes), limits_(limits) {}

    VcardReader::Result Run() {
        VcardReader::Result result;
        std::optional<VcardEntry> current;
        std::string line;
        size_t number = 0;
        // The version is passed anew for each line because it may have changed with the line
        // before. Outside a card, and until VERSION is met, the rules of 3.0 apply.
        while (NextLogical(line, number, current ? current->version : std::string("3.0"))) {
            // Blank lines are passed over, between cards as well as inside them.
            if (line.find_first_not_of(" \t") == std::string::npos) {
                continue;
            }
            VcardProperty property;
            if (!Parse(line, number, current ? current->version : std::string("3.0"), property)) {
                break;
            }
            if (property.name == "BEGIN") {
                if (!VcardText::SameWord(property.value, "VCARD")) {
                    error_ = Where(number, "BEGIN:" + property.value + " begins no vCard");
                    break;
                }
                if (current) {
                    error_ = Where(number, "a vCard begins inside the vCard of line " +
                                               std::to_string(current->line));
                    break;
                }
                current.emplace();
                current->version = "3.0";  // until its VERSION says otherwise
                current->line = number;
                continue;
            }
            if (!current) {
                error_ = Where(number, "a line outside BEGIN:VCARD and END:VCARD");
                break;
            }
            if (property.name == "END") {
                if (!VcardText::SameWord(property.value, "VCARD")) {
                    error_ = Where(number, "END:" + property.value + " ends no vCard");
                    break;
                }
                // The entry is moved out, and the reset marks that no card is open; without it the
                // next BEGIN would count as nested.
                result.entries.push_back(std::move(*current));
                current.reset();
                continue;
            }
            // VERSION is kept in the entry and not among its properties. It affects only the lines
            // after it, as earlier ones are already parsed.
            if (property.name == "VERSION") {
                const std::string& version = property.value;
                if (version != "2.1" && version != "3.0" && version != "4.0") {
                    error_ = Where(number, "vCard version \"" + version +
                                               "\" is not read (2.1, 3.0 and 4.0 are)");
                    break;
                }
                current->version = version;
                continue;
            }
            // Tested before the property is added, so a limit of 1000 lets the 1000th in and
            // refuses the 1001st. BEGIN, END and VERSION have left the loop body by now and do not
            // count.
            if (current->properties.size() >= limits_.maxProperties) {
                error_ = Where(current->line, "the vCard has more than " +
                                                  std::to_string(limits_.maxProperties) +
                                                  " properties");
                break;
            }
            current->properties.push_back(std::move(property));
        }
        // NextLogical returns false both at the end of the bytes and on a fault, so error_ tells
        // them apart: a card still open counts as unfinished only when nothing else went wrong.
        if (error_.empty() && current) {
            error_ = Where(current->line, "the vCard has no END:VCARD");
        }
        if (!error_.empty()) {
            result.entries.clear();
            result.error = std::move(error_);
        }
        return result;
    }

private:
    // The next content line, unfolded; false at the end or on an error.
    bool NextLogical(std::string& out, size_t& number, const std::string& version) {
        if (!error_.empty()) {
            return false;
        }
        // A line that ended the previous call by not continuing it is still in peek_ and is used
        // first.
        if (!havePeek_ && !source_.Next(peek_, peekNumber_)) {
            return false;
        }
        havePeek_ = false;
        // Faults are told with the first physical line of a folded one, where the property begins.
        number = peekNumber_;
        out.assign(peek_);
        // Whether a line is complete shows only in the first character of the next, so one more is
        // read each time round. The size is tested again after every join, so a line built from
        // many folds cannot grow far past the limit.
        while (Fits(out, number)) {
            // The bytes are used up and out is the last line. havePeek_ stays false, so the next
            // call asks the source again and ends.
            if (!source_.Next(peek_, peekNumber_)) {
                return true;
            }
            // A quoted-printable line ending in "=" goes on in the next, whatever
            // that begins with.
            if (version != "4.0" && !out.empty() && out.back() == '=' &&
                DeclaresQuotedPrintable(out)) {
                // The "=" only marks the soft break and is dropped: "NOTE;QUOTED-PRINTABLE:a="
                // followed by "b" gives a value of "ab". This comes before the test for a fold
                // because a blank at the start of the next line belongs to the text here and must
                // be kept.
                out.pop_back();
                out.append(peek_);
                continue;
            }
            if (!peek_.empty() && (peek_[0] == ' ' || peek_[0] == '\t')) {
                // vCard 2.1 folds before a blank that belongs to the value.
                out.append(version == "2.1" ? peek_ : peek_.substr(1));
                continue;
            }
            // The line just read starts the next property, so it is held for the next call.
            havePeek_ = true;
            return true;
        }
        return false;
    }

    bool Fits(const std::string& line, size_t number) {
        if (line.size() <= limits_.maxLineBytes) {
            return true;
        }
        error_ = Where(number, "the line is longer than " +
                                   std::to_string(limits_.maxLineBytes / 1024) + " KiB");
        return false;
    }

    // Splits one unfolded line. For "item1.TEL;TYPE=cell:555" the first scan stops at the ";", the
    // last dot parts the group item1 from the name TEL, ParseParameter takes TYPE=cell, and 555
    // goes to Decode.
    bool Parse(std::string_view line, size_t number, const std::string& version,
               VcardProperty& out) {
        out.line = number;
        // Line breaks were already cut off by LineSource, so the tab is the one control character
        // a line may still hold.
        for (const char c : line) {
            if ((uint8_t(c) < 0x20 && c != '\t') || c == 0x7F) {
                error_ = Where(number, "a control character in the line");
                return false;
            }
        }
        size_t pos = 0;
        while (pos < line.size() && (IsNameChar(line[pos]) || line[pos] == '.')) {
            ++pos;
        }
        std::string_view name = line.substr(0, pos);
        if (const size_t dot = name.rfind('.'); dot != std::string_view::npos) {
            out.group = std::string(name.substr(0, dot));
            name = name.substr(dot + 1);
        }
        if (name.empty() || pos == line.size() || (line[pos] != ';' && line[pos] != ':')) {
            // The cut at 40 bytes may fall inside a UTF-8 character; ToUtf8 then reads the piece
            // as single bytes, which keeps the message valid UTF-8.
            const std::string_view shown = line.substr(0, std::min<size_t>(line.size(), 40));
            error_ = Where(number, "\"" + VcardText::ToUtf8(shown, "") +
                                       (line.size() > 40 ? "..." : "") +
                                       "\" is no content line (NAME:value)");
            return false;
        }
        out.name = VcardText::Upper(name);
        // ParseParameter stops at ";", ":" or the end of the line. The end is refused inside the
        // loop, so line[pos] is in range each time it is tested here.
        while (line[pos] == ';') {
            ++pos;
            if (!ParseParameter(line, pos, number, version, out)) {
                return false;
            }
            if (pos == line.size()) {
                error_ = Where(number, "the line ends before its value (no \":\")");
                return false;
            }
        }
        // line[pos] is the colon.
        return Decode(line.substr(pos + 1), out);
    }

    // Reads one parameter from pos, which stands just after the ";", and leaves pos on the
    // character that ended it. Values go in through out.Add, so a name given twice on the line
    // ends as one parameter.
    bool ParseParameter(std::string_view line, size_t& pos, size_t number,
                        const std::string& version, VcardProperty& out) {
        const size_t start = pos;
        while (pos < line.size() && line[pos] != '=' && line[pos] != ';' && line[pos] != ':') {
            ++pos;
        }
        const std::string_view name = line.substr(start, pos - start);
        // Without "=" the piece is one or more bare words: "TEL;WORK,VOICE:5" gives TYPE the
        // values WORK and VOICE, and "PHOTO;BASE64:" gives ENCODING the value BASE64.
        if (pos == line.size() || line[pos] != '=') {
            // 2.1's bare words: an encoding, or else a type.
            // Each word of a list, as TYPE=a,b gives them: the same card reads the same
            // however it was written.
            size_t start = 0;
            while (start <= name.size()) {
                size_t comma = name.find(',', start);
                if (comma == std::string_view::npos) {
                    comma = name.size();
                }
                const std::string_view word = name.substr(start, comma - start);
                if (!word.empty()) {
                    out.Add(IsEncodingWord(word) ? "ENCODING" : "TYPE", VcardText::ToUtf8(word, ""));
                }
                // After the last word comma is name.size(), so start passes the end and the loop
                // stops.
                start = comma + 1;
            }
            return true;
        }
        if (name.empty() || !std::all_of(name.begin(), name.end(), IsNameChar)) {
            error_ = Where(number, "a parameter name of other than letters, digits and \"-\"");
            return false;
        }
        VcardProperty::Parameter parameter;
        parameter.name = VcardText::Upper(name);
        ++pos;  // the "="
        while (true) {
            std::string value;
            // A quoted value may hold ",", ";" and ":", which would end a bare one; the quotes
            // themselves are not kept.
            if (pos < line.size() && line[pos] == '"') {
                const size_t close = line.find('"', pos + 1);
                if (close == std::string_view::npos) {
                    error_ = Where(number, "a quoted parameter value has no closing quote");
                    return false;
                }
                value = std::string(line.substr(pos + 1, close - pos - 1));
                pos = close + 1;
            } else {
                const size_t valueStart = pos;
                while (pos < line.size() && line[pos] != ',' && line[pos] != ';' &&
                       line[pos] != ':') {
                    ++pos;
                }
                value = std::string(line.substr(valueStart, pos - valueStart));
            }
            // Carets are undone only after the value has been cut out, so a double quote decoded
            // from ^' is never taken for a delimiter. The character set is left empty because a
            // CHARSET parameter may still follow and is applied to the property's value alone.
            value = VcardText::ToUtf8(version == "4.0" ? DecodeCarets(value) : value, "");
            parameter.values.push_back(std::move(value));
            if (pos < line.size() && line[pos] == ',') {
                ++pos;
                continue;
            }
            break;
        }
        // A bare value ends only at a separator or at the end of the line, so this meets what
        // follows a closing quote, as in TYPE="work"x.
        if (pos < line.size() && line[pos] != ';' && line[pos] != ':') {
            error_ = Where(number, "text after a quoted parameter value");
            return false;
        }
        for (std::string& value : parameter.values) {
            // TYPE="work,voice" is a list for the programs that write it so.
            if (parameter.name == "TYPE" && value.find(',') != std::string::npos) {
                size_t start = 0;
                for (size_t comma; (comma = value.find(',', start)) != std::string::npos;
                     start = comma + 1) {
                    out.Add(parameter.name, value.substr(start, comma - start));
                }
                out.Add(parameter.name, value.substr(start));
                continue;
            }
            out.Add(parameter.name, std::move(value));
        }
        if (parameter.values.empty()) {
            out.parameters.push_back(std::move(parameter));
        }
        return true;
    }

    // The value as UTF-8 with escapes, its transfer encoding and character set undone.
    bool Decode(std::string_view raw, VcardProperty& out) {
        // A copy, needed because the parameter is removed below.
        const std::string charset = out.First("CHARSET");
        const VcardProperty::Parameter* encoding = out.Find("ENCODING");
        const bool quotedPrintable =
            encoding != nullptr && !encoding->values.empty() &&
            VcardText::SameWord(encoding->values.front(), "QUOTED-PRINTABLE");
        if (quotedPrintable) {
            // The order matters: quoted-printable yields bytes, which CHARSET then turns into
            // characters, and real line breaks among them become "\n" so that the value stays on
            // one line. With CHARSET=ISO-8859-1, "=E9=0D=0A" becomes the byte E9 and a CR LF, then
            // the two UTF-8 bytes C3 A9 and the two characters "\n".
            out.value = VcardText::EscapeLineBreaks(
                VcardText::ToUtf8(VcardText::DecodeQuotedPrintable(raw), charset));
            // ENCODING goes only when its work is undone here. A base64 value is not decoded and
            // keeps the parameter, without which its text could not be understood.
            out.Remove("ENCODING");
        } else {
            out.value = VcardText::ToUtf8(raw, charset);
        }
        // The value is UTF-8 by now, so the old character set would be wrong for it.
        out.Remove("CHARSET");
        return true;
    }

    LineSource source_;
    // A reference, so the caller's limits must outlive the Reader; Read below runs it as a
    // temporary within one statement.
    const VcardReader::Limits& limits_;
    // Points into the file's bytes, which must stay in place while the Reader runs.
    std::string_view peek_;
    size_t peekNumber_ = 0;
    bool havePeek_ = false;
    std::string error_;
};

}  // namespace

VcardReader::Result VcardReader::Read(std::string_view bytes, const Limits& limits) {
    // Tested again for callers that hand over text without reading a file, as VcardExchange::Parse
    // allows.
    if (bytes.size() > limits.maxFileBytes) {
        Result result;
        result.error = "the file is larger than " + std::to_string(limits.maxFileBytes >> 20) +
                       " MiB";
        return result;
    }
    // A UTF-8 byte order mark is no part of the first name; left in, it would make the first line
    // fail as no content line.
    if (bytes.starts_with("\xEF\xBB\xBF")) {
        bytes.remove_prefix(3);
    }
    return Reader(bytes, limits).Run();
}

}  // namespace names
