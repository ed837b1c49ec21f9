#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ResourceName.h"

namespace vel::rc {

// Writes the C++ source that embeds a module's resource container and defines
// vel::ThisModule() for the binary it is compiled into.
class CppEmitter {
public:
    static std::string ModuleSource(const std::string& moduleName,
                                    const std::vector<uint8_t>& container,
                                    const std::string& scriptPath);
    // The header that gives the script's names to the code: k<name> for each, in
    // namespaceName (a C++ namespace, "cal" or "vel::hostres").
    static std::string NamesHeader(const std::string& namespaceName,
                                   const std::vector<ResourceName>& names,
                                   const std::string& scriptPath);
    // A C string literal of text: anything but plain characters as octal escapes.
    static std::string StringLiteral(const std::string& text);
};

}  // namespace vel::rc
