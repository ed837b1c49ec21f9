#pragma once

#include <cstdint>
#include <string>

namespace vel::rc {

// A symbolic name the script gives a resource or an item, and what it stands for:
// a resource's number, an item's position or id, or the name of a named resource.
struct ResourceName {
    std::string name;  // as written; the header's constant is k<name>
    std::string what;  // what it names, for the header's comment ("string", "item of menu 1000")
    uint16_t number = 0;
    std::string text;  // for a named resource
    bool isText = false;
    int line = 0;
};

}  // namespace vel::rc
