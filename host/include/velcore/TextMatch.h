#pragma once

#include <string>
#include <string_view>

#include "velcore/Export.h"

namespace vel {

// The host's rule for finding a text in records: a substring, without regard to
// case, by Unicode's full case folding ("acme" finds "ACME" and "Acme Tools", "strasse"
// finds "Straße"). Texts are UTF-8; a malformed sequence matches only itself.
class VEL_EXPORT TextMatch {
public:
    explicit TextMatch(std::string_view wanted);

    // An empty text is found nowhere.
    bool Empty() const { return folded_.empty(); }
    bool FoundIn(std::string_view text) const;

private:
    std::string folded_;
    bool asciiOnly_ = true;
};

// The text case-folded (Unicode full case folding), UTF-8 in and out.
VEL_EXPORT std::string FoldCase(std::string_view text);

}  // namespace vel
