/*
 * Builds a JSON object in body_ one member at a time: each typed call lets Name add the comma and
 * quoted key, appends its value and returns the object for chaining.
 */
#include "velcore/cli/JsonLine.h"

#include <cstdio>

namespace vel::cli {

std::string JsonLine::Quoted(std::string_view text) {
    std::string quoted = "\"";
    for (const char c : text) {
        switch (c) {
            case '"':
                quoted += "\\\"";
                break;
            case '\\':
                quoted += "\\\\";
                break;
            case '\n':
                quoted += "\\n";
                break;
            case '\r':
                quoted += "\\r";
                break;
            case '\t':
                quoted += "\\t";
                break;
            default:
                if (uint8_t(c) < 0x20) {
                    char escape[8];
                    std::snprintf(escape, sizeof escape, "\\u%04x", unsigned(uint8_t(c)));
                    quoted += escape;
                } else {
                    quoted += c;
                }
        }
    }
    return quoted + "\"";
}

void JsonLine::Name(std::string_view name) {
    // More than one character means a member is already there, so body_ must start with no more
    // than its opening character.
    if (body_.size() > 1) {
        body_ += ",";
    }
    body_ += Quoted(name) + ":";
}

JsonLine& JsonLine::Text(std::string_view name, std::string_view value) {
    Name(name);
    body_ += Quoted(value);
    return *this;
}

JsonLine& JsonLine::Number(std::string_view name, int64_t value) {
    Name(name);
    body_ += std::to_string(value);
    return *this;
}

JsonLine& JsonLine::Flag(std::string_view name, bool value) {
    Name(name);
    body_ += value ? "true" : "false";
    return *this;
}

JsonLine& JsonLine::Null(std::string_view name) {
    Name(name);
    body_ += "null";
    return *this;
}

}  // namespace vel::cli
