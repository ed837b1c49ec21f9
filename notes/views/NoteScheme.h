#pragma once

#include <cstdint>

#include <velcore/Colour.h>

namespace notes {

// The two colours of a note window: its body, and the strip along its top.
struct NoteScheme {
    vel::Colour body;
    vel::Colour strip;

    // Scheme 0 is plain white, 1 to 3 are yellow, pink and cyan. Displays of fewer
    // than 8 bits get the saturated colours they can show; a black-and-white display
    // (1 bit) shows every note white. A scheme outside 0-3 is plain.
    static NoteScheme For(int scheme, int16_t colourLevel);

    friend bool operator==(const NoteScheme&, const NoteScheme&) = default;
};

}  // namespace notes
