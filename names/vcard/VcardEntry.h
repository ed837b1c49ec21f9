#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "vcard/VcardProperty.h"

namespace names {

// One vCard read from a file: the properties between BEGIN:VCARD and END:VCARD,
// without those two and VERSION.
struct VcardEntry {
    // "2.1", "3.0" or "4.0".
    std::string version = "4.0";
    std::vector<VcardProperty> properties;
    // The line of its BEGIN:VCARD.
    size_t line = 0;
};

}  // namespace names
