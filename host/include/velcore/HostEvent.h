#pragma once

#include <cstdint>

#include "velcore/Geometry.h"

namespace vel {

class DragSession;

// One piece of user input, as the front end (or a script) delivers it to a window
// (HostDesktop::Deliver). Points are in the window's own coordinates.
struct HostEvent {
    enum class Kind : uint8_t {
        kPress,  // a button went down; clicks is 2 for a double press
        kRelease,
        kPointerMove,  // with or without a button held
        kKey,          // a key with its character and key code
        kDragOver,     // a drag (drag) moves over the window
        kDragLeave,    // the drag left the window or was cancelled
        kDrop,         // the drag was dropped here
        kFocusIn,      // the window got the keyboard focus
        kFocusOut
    };

    // Modifier bits.
    enum Modifier : uint16_t {
        kShift = 1,
        kControl = 2,
        kAlt = 4,
        // The modifier that turns a drag into a copying drag (Ctrl on this desktop).
        kCopyModifier = kControl
    };

    // Key codes of the keys the plug-ins test by number (virtual key codes).
    enum KeyCode : uint16_t {
        kKeyBackspace = 8,
        kKeyTab = 9,
        kKeyReturn = 13,
        kKeyEscape = 27,
        kKeyPageUp = 33,
        kKeyPageDown = 34,
        kKeyEnd = 35,
        kKeyHome = 36,
        kKeyLeft = 37,
        kKeyUp = 38,
        kKeyRight = 39,
        kKeyDown = 40,
        kKeyDelete = 46
    };
    // Characters the plug-ins test by number. 30 commits an edit in progress (the
    // front end sends it for Enter on the keypad, and scripts may type it).
    enum Character : uint32_t {
        kCharBackspace = 8,
        kCharTab = 9,
        kCharReturn = 13,
        kCharEscape = 27,
        kCharCommit = 30
    };

    Kind kind = Kind::kPress;
    Point where;
    uint16_t modifiers = 0;
    int16_t clicks = 1;           // presses: 1, or 2 for a double press
    uint32_t character = 0;       // keys: the Unicode character typed, 0 for none
    uint16_t keyCode = 0;         // keys: the key's code, 0 for a plain character
    DragSession* drag = nullptr;  // drag events: the drag in progress

    bool IsDoublePress() const { return kind == Kind::kPress && clicks >= 2; }
    bool Has(uint16_t modifier) const { return (modifiers & modifier) != 0; }
    // Delete key or Backspace character: the two ways to remove a line.
    bool IsDeleteKey() const { return keyCode == kKeyDelete || character == kCharBackspace; }
    bool IsEscape() const { return keyCode == kKeyEscape || character == kCharEscape; }

    static HostEvent Press(Point at, uint16_t mods = 0, int16_t clicks = 1) {
        HostEvent e;
        e.kind = Kind::kPress;
        e.where = at;
        e.modifiers = mods;
        e.clicks = clicks;
        return e;
    }
    static HostEvent Release(Point at, uint16_t mods = 0) {
        HostEvent e;
        e.kind = Kind::kRelease;
        e.where = at;
        e.modifiers = mods;
        return e;
    }
    static HostEvent Move(Point at, uint16_t mods = 0) {
        HostEvent e;
        e.kind = Kind::kPointerMove;
        e.where = at;
        e.modifiers = mods;
        return e;
    }
    static HostEvent Key(uint32_t character, uint16_t keyCode = 0, uint16_t mods = 0) {
        HostEvent e;
        e.kind = Kind::kKey;
        e.character = character;
        e.keyCode = keyCode;
        e.modifiers = mods;
        return e;
    }
};

}  // namespace vel
