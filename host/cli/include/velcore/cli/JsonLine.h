#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vel::cli {

// One JSON object on one line, built field by field in the order they are added.
// Strings are escaped as RFC 8259 asks (quotes, backslashes, control characters);
// other bytes pass as they are, so UTF-8 stays UTF-8.
class JsonLine {
public:
    JsonLine& Text(std::string_view name, std::string_view value);
    JsonLine& Number(std::string_view name, int64_t value);
    JsonLine& Flag(std::string_view name, bool value);
    JsonLine& Null(std::string_view name);
    // The object, closed, without a line end.
    std::string Finished() const { return body_ + "}"; }

    static std::string Quoted(std::string_view text);

private:
    void Name(std::string_view name);
    std::string body_ = "{";
};

}  // namespace vel::cli
