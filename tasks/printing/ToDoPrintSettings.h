#pragma once

#include <cstdint>

namespace tasks {

// The print dialog's choices that the printout reads, in this order: the paper size
// (HostPrintable::PaperSize), the look's typefaces, the cutting guides, and whether
// the archived items are printed after the list's.
struct ToDoPrintSettings {
    int16_t paperSize = 3;
    int16_t lookTypefaces = 0;
    int16_t guides = 0;
    int16_t printArchived = 0;
};

}  // namespace tasks
