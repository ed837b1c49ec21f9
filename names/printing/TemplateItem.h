#pragma once

#include <cstdint>
#include <string>

namespace names {

// One piece of a template line: a position, a style switch, a card's field or a text.
struct TemplateItem {
    // The kinds, numbered as the template format numbers them.
    enum Kind : uint8_t {
        kIndent = 0,   // <+n>: the following text starts n points from the card's left
        kVertical = 1, // <^n>: accepted and ignored
        kPlain = 2,    // <*p>
        kBold = 3,     // <*b>
        kItalic = 4,   // <*i>
        kHeading = 5,  // <*h>: larger type (bold on labels and envelopes)
        kField = 6,    // <@Name>: the card's text of a field
        kText = 7      // literal text, or <?Label>: printed as it is
    };

    Kind kind = kText;
    int32_t number = 0;  // kIndent, kVertical
    uint8_t field = 0;   // kField: 1-16
    std::string text;    // kText

    friend bool operator==(const TemplateItem&, const TemplateItem&) = default;
};

}  // namespace names
