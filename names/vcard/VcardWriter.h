#pragma once

#include <string>
#include <string_view>

#include "vcard/VcardProperty.h"

namespace names {

// Writes vCard 4.0: content lines ended by CR LF and folded at 75 octets, never
// inside a UTF-8 character; parameter values quoted where they must be, with RFC
// 6868's carets for line breaks and double quotes.
class VcardWriter {
public:
    static constexpr size_t kFoldOctets = 75;

    void Begin();
    void End();
    // The property with its value as it stands (escaped text).
    void Write(const VcardProperty& property);
    // A content line already formed (kept from a card read before), folded.
    void WriteLine(std::string_view line);

    // A property as one unfolded content line, without its line break.
    static std::string Line(const VcardProperty& property);

    const std::string& Text() const { return text_; }
    std::string Take();

private:
    std::string text_;
};

}  // namespace names
