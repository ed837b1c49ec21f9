#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vel::rc {

// Writes the C++ source that embeds a module's resource container and defines
// vel::ThisModule() for the binary it is compiled into.
class CppEmitter {
public:
    static std::string ModuleSource(const std::string& moduleName,
                                    const std::vector<uint8_t>& container,
                                    const std::string& scriptPath);
    // A C string literal of text: anything but plain characters as octal escapes.
    static std::string StringLiteral(const std::string& text);
};

}  // namespace vel::rc
