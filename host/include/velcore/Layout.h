#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "velcore/Export.h"
#include "velcore/ResourceModule.h"

namespace vel {

// Item kinds of a layout ("LAOT" resource).
enum class LayoutKind : uint16_t {
    kPushButton = 2,
    kCheckBox = 3,
    kRadioGroup = 4,     // start of a radio group
    kRadioGroupEnd = 5,  // end of a radio group; its rectangle is all zero
    kRadioButton = 6,
    kPopupMenu = 7,
    kStaticText = 8,
    kEditField = 10,
    kList = 11,
    kPictureButton = 15,
    kFrame = 17,  // a frame or rule
};

// A layout rectangle in the stored order: left, top, right, bottom.
struct LayoutRect {
    int16_t left = 0;
    int16_t top = 0;
    int16_t right = 0;
    int16_t bottom = 0;
    bool IsZero() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
    friend bool operator==(const LayoutRect&, const LayoutRect&) = default;
};

struct VEL_EXPORT LayoutItem {
    LayoutRect rect;
    uint8_t flagA = 1;  // 0: a frame the plug-in draws itself, or placement only
    uint8_t flagB = 1;  // 0: placement only
    LayoutKind kind = LayoutKind::kFrame;
    std::string text;       // caption, static text or initial edit text
    std::string font;       // static text and edit fields
    uint16_t pointSize = 0;
    uint16_t style = 0;
    uint16_t value = 0;     // button, check box, radio group, frame word
    uint16_t popup = 0;     // popup-menu record number
    uint16_t bitmaps[2] = {0, 0};   // picture button
    uint8_t listBytes[6] = {0, 0, 0, 0, 0, 1};
    std::vector<LayoutItem> buttons;  // the radio buttons of a group, numbered from 1

    friend bool operator==(const LayoutItem&, const LayoutItem&) = default;
};

// A parsed layout. Items are numbered from 1 in top-level order; a radio group (its
// start item, its buttons and its end item) is one top-level item, its end item is
// not numbered.
//
// Stored form: a word with the number of stored items, then the items. That count
// is of every stored item, a group's start item, buttons and end item each
// included; the numbering above is derived from the items when parsing. Each item:
// left, top, right, bottom, flag A byte, flag B byte, kind word, the payload of its
// kind; strings in a payload are NUL-terminated and padded with one NUL to an even
// length. A group's end item carries the group's flag bytes and an all-zero
// rectangle.
struct VEL_EXPORT Layout {
    std::vector<LayoutItem> items;

    const LayoutItem* Item(int number) const;
    int Count() const { return int(items.size()); }

    static std::optional<Layout> Parse(ResourceBytes bytes);
    // The stored form, for the resource compiler and round-trip tests.
    std::vector<uint8_t> Encode() const;
    // Raises kErrNoResource or kErrBadResource.
    static Layout Load(const ResourceModule* module, uint16_t id);
};

}  // namespace vel
