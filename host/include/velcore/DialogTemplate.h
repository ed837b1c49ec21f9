#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "velcore/Export.h"
#include "velcore/ResourceModule.h"

namespace vel {

// A "DLOG" resource: a modal dialog run with a plug-in's dialog procedure.
// Geometry is in dialog units (x, y, width, height).
// Stored form: caption, font name (strings NUL-terminated, padded even), u16 point
// size, i16 x, y, width, height, u16 item count, then per item u16 kind, u16 id,
// i16 x, y, width, height and the text (NUL-terminated, padded even).
struct VEL_EXPORT DialogTemplate {
    enum class ItemKind : uint16_t {
        kButton = 1,
        kDefaultButton = 2,
        kText = 3,
        kCheckBox = 4,
        kPicture = 5,  // text names a bitmap resource
        kEdit = 6,
    };
    struct Item {
        ItemKind kind = ItemKind::kText;
        uint16_t id = 0;
        int16_t x = 0, y = 0, width = 0, height = 0;
        std::string text;
        friend bool operator==(const Item&, const Item&) = default;
    };

    std::string caption;
    std::string font;
    uint16_t pointSize = 8;
    int16_t x = 0, y = 0, width = 0, height = 0;
    std::vector<Item> items;

    static std::optional<DialogTemplate> Parse(ResourceBytes bytes);
    std::vector<uint8_t> Encode() const;
    static DialogTemplate Load(const ResourceModule* module, uint16_t id);
    static DialogTemplate LoadNamed(const ResourceModule* module, const char* name);
};

}  // namespace vel
