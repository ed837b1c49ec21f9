#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace names {

// One content line of a vCard: "group.NAME;PARAM=a,b:value". The name and the
// parameter names are upper case; the value is UTF-8 with the escapes of the text
// kept ("\n", "\,", "\;", "\\"), whatever version or transfer encoding it came in.
struct VcardProperty {
    struct Parameter {
        std::string name;
        std::vector<std::string> values;
    };

    std::string group;
    std::string name;
    std::vector<Parameter> parameters;
    std::string value;
    // The line of the file it began on; 0 for one made here.
    size_t line = 0;

    // The parameter of that (upper-case) name, or null.
    const Parameter* Find(std::string_view parameter) const;
    // True when a TYPE value is type, without regard to case.
    bool HasType(std::string_view type) const;
    // The first value of the parameter, empty when it is absent.
    std::string First(std::string_view parameter) const;
    void Add(std::string parameter, std::string value);
    void Remove(std::string_view parameter);
};

}  // namespace names
