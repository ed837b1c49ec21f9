/*
 * Turns a scheme number and a display's colour level into a pair of constant colours.
 */
#include "views/NoteScheme.h"

namespace notes {
namespace {

constexpr NoteScheme kPlain{vel::kWhite, vel::kWhite};

// Indexed by scheme 1 to 3.
constexpr NoteScheme kFewColours[] = {
    {{65535, 65535, 0}, {34952, 34952, 0}},
    {{65535, 0, 65535}, {34952, 0, 34952}},
    {{0, 65535, 65535}, {0, 34952, 34952}},
};
constexpr NoteScheme kManyColours[] = {
    {{65535, 65535, 39321}, {52428, 52428, 26214}},
    {{65535, 39321, 65535}, {52428, 26214, 52428}},
    {{39321, 65535, 65535}, {26214, 52428, 52428}},
};

}  // namespace

NoteScheme NoteScheme::For(int scheme, int16_t colourLevel) {
    // The early return keeps scheme - 1 inside the three-row tables below: scheme 1 reads row 0
    // and scheme 3 reads row 2.
    if (scheme < 1 || scheme > 3 || colourLevel <= 1) {
        return kPlain;
    }
    return colourLevel < 8 ? kFewColours[scheme - 1] : kManyColours[scheme - 1];
}

}  // namespace notes
