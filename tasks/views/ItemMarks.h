#pragma once

#include <cstdint>
#include <optional>

#include <velcore/Colour.h>
#include <velcore/Geometry.h>

namespace vel {
class HostPort;
}

namespace tasks {

// How an item's priority and status look and are chosen: the priority marks and
// their colours, the status glyphs, and the positions of the Priority (1110) and
// Status (1120) popups. Out-of-range values are None.
class ItemMarks {
public:
    static constexpr int kMarkSize = 7;
    static constexpr int kGlyphSize = 9;

    // The mark colour of the To-Do list: red, green, blue with five colours or more,
    // white, light grey, dark grey below; none for None.
    static std::optional<vel::Colour> ToDoColour(int16_t priority, int16_t colourLevel);
    // The Archive list's: red, green, blue with three colours or more, black, grey,
    // white below.
    static std::optional<vel::Colour> ArchiveColour(int16_t priority, int16_t colourLevel);

    // A filled mark of kMarkSize at left, centred on the row, outlined in black so
    // that a white mark shows.
    static void DrawPriorityMark(vel::HostPort& port, int left, vel::Rect row, vel::Colour colour);
    // The status glyph in its box of kGlyphSize at left, centred on the row.
    static void DrawStatusGlyph(vel::HostPort& port, int16_t status, int left, vel::Rect row);
    // The square of kGlyphSize (or kMarkSize) at left, centred on the row.
    static vel::Rect Square(int left, vel::Rect row, int size);

    static int PriorityPosition(int16_t priority);
    static int16_t PriorityOfPosition(int position);
    static int StatusPosition(int16_t status);
    static int16_t StatusOfPosition(int position);

    // The number of colours a surface of that many bits per pixel shows.
    static int64_t Colours(int16_t colourLevel);
};

}  // namespace tasks
