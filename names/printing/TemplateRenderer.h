#pragma once

#include <string>

#include <velcore/Geometry.h>
#include <velcore/HostRecord.h>

#include "printing/PrintTemplate.h"

namespace vel {
class HostPort;
class HostPrintable;
}  // namespace vel

namespace names {

// Prints one card through a template into a box of device pixels: line by line from
// the box's top, each line from the box's left in plain style, stopping at the first
// line that does not fit. The same pass measures without drawing.
class TemplateRenderer {
public:
    struct Style {
        int bodyPoints = 8;
        // <*h>: bold (labels, envelopes) rather than larger type (pages).
        bool headingBold = false;
        // The notes field breaks into lines within the box (pages).
        bool wrapNotes = false;
    };
    struct Result {
        int height = 0;         // of the lines that fitted
        bool complete = true;   // every line fitted
    };

    TemplateRenderer(const vel::HostPrintable& printable, const PrintTemplate& lines, Style style);

    // Draws when draw is set; measures only otherwise (port is used for metrics).
    Result Print(vel::HostPort& port, const vel::HostRecord& card, vel::Rect box, bool draw) const;

private:
    const vel::HostPrintable& printable_;
    const PrintTemplate& template_;
    Style style_;
};

}  // namespace names
