#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "vcard/VcardEntry.h"

namespace names {

// Reads the vCards of a file: versions 4.0, 3.0 and 2.1, folded lines (and the
// quoted-printable soft line breaks of 2.1), parameters with quoted values and the
// bare TYPE and ENCODING words of 2.1, QUOTED-PRINTABLE values and their CHARSET.
// Values come out as UTF-8 with their escapes kept (VcardProperty).
//
// The whole file reads or none of it does: the first fault (a line that is no
// content line, a card without END:VCARD, a line or a card beyond the limits) is
// the error, told with its line, so that an import never takes half a file. The
// limits bound the time and memory a hostile file can take.
class VcardReader {
public:
    struct Limits {
        size_t maxFileBytes = size_t(64) << 20;
        // One content line after unfolding; a card field holds at most 1 MiB.
        size_t maxLineBytes = size_t(512) << 10;
        // Of one card.
        size_t maxProperties = 1000;
    };

    struct Result {
        std::vector<VcardEntry> entries;
        // Empty when the file was read; else where and why not ("line 12: ...").
        std::string error;
    };

    static Result Read(std::string_view bytes, const Limits& limits);
    static Result Read(std::string_view bytes) { return Read(bytes, Limits{}); }
};

}  // namespace names
