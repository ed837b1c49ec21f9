/*
 * Builds card text in memory, in one growing string that Take hands over at the end. Line first
 * lays a property out as a single unfolded line, then WriteLine folds it and adds the line break.
 * The caller puts a card's properties between Begin and End; that order is not checked here.
 */
#include "vcard/VcardWriter.h"

#include <utility>

namespace names {
namespace {

// Parameter values need quotes when they hold a separator of the line.
bool NeedsQuotes(std::string_view value) {
    // Unquoted, a colon would read as the start of the value, a semicolon as the next parameter
    // and a comma as the next parameter value.
    return value.find_first_of(":;,") != std::string_view::npos;
}

void AppendParameterValue(std::string& out, std::string_view value) {
    const bool quoted = NeedsQuotes(value);
    if (quoted) {
        out += '"';
    }
    for (size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        if (c == '^') {
            // The caret itself is doubled, so that a literal "^n" in the text is not read back as
            // a line break.
            out += "^^";
        } else if (c == '"') {
            out += "^'";
        } else if (c == '\r') {
            if (i + 1 < value.size() && value[i + 1] == '\n') {
                // CR LF is one break and gives a single "^n".
                ++i;
            }
            out += "^n";
        } else if (c == '\n') {
            out += "^n";
        } else {
            out += c;
        }
    }
    if (quoted) {
        out += '"';
    }
}

}  // namespace

void VcardWriter::Begin() {
    text_ += "BEGIN:VCARD\r\nVERSION:4.0\r\n";
}

void VcardWriter::End() {
    text_ += "END:VCARD\r\n";
}

std::string VcardWriter::Line(const VcardProperty& property) {
    std::string line;
    line.reserve(property.name.size() + property.value.size() + 16);
    if (!property.group.empty()) {
        line += property.group;
        line += '.';
    }
    line += property.name;
    for (const VcardProperty::Parameter& parameter : property.parameters) {
        line += ';';
        line += parameter.name;
        if (parameter.values.empty()) {
            // A parameter without values is written as its bare name, with no equals sign.
            continue;
        }
        line += '=';
        for (size_t i = 0; i < parameter.values.size(); ++i) {
            if (i > 0) {
                line += ',';
            }
            AppendParameterValue(line, parameter.values[i]);
        }
    }
    line += ':';
    line += property.value;
    return line;
}

void VcardWriter::Write(const VcardProperty& property) {
    WriteLine(Line(property));
}

void VcardWriter::WriteLine(std::string_view line) {
    // A line of 160 ASCII bytes goes out as pieces of 75, 74 and 11. The cut never falls below 1,
    // so the loop always moves on.
    size_t room = kFoldOctets;
    while (line.size() > room) {
        size_t cut = room;
        // Never inside a UTF-8 character: step back over continuation bytes.
        while (cut > 1 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) {
            --cut;
        }
        text_.append(line.substr(0, cut));
        text_ += "\r\n ";
        line.remove_prefix(cut);
        room = kFoldOctets - 1;  // after the blank that begins the next line
    }
    text_.append(line);
    text_ += "\r\n";
}

std::string VcardWriter::Take() {
    return std::exchange(text_, {});
}

}  // namespace names
