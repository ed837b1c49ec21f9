#pragma once

#include <string>
#include <string_view>

namespace tasks {

// A string of the table with its "%s" filled in.
inline std::string FillText(std::string format, std::string_view value) {
    const size_t at = format.find("%s");
    if (at != std::string::npos) {
        format.replace(at, 2, value);
    }
    return format;
}

}  // namespace tasks
