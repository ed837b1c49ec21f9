/*
 * Converts a menu between its bytes and a list of items: a 16-bit count, then for each item the
 * command id, picture, flags and caption, in an order Parse and Encode must share.
 */
#include "velcore/MenuResource.h"

#include "resources/ByteReader.h"
#include "resources/ByteWriter.h"

namespace vel {

std::optional<MenuResource> MenuResource::Parse(ResourceBytes bytes) {
    ByteReader in(bytes);
    MenuResource menu;
    const uint16_t count = in.U16();
    // The count comes from the resource, so a failed read also ends the loop instead of adding
    // empty items.
    for (uint16_t i = 0; i < count && in.Ok(); ++i) {
        Item item;
        item.commandId = in.U16();
        item.picture = in.U16();
        item.flags = in.U16();
        item.caption = in.PaddedString();
        menu.items.push_back(std::move(item));
    }
    if (!in.Done()) {
        return std::nullopt;
    }
    return menu;
}

std::vector<uint8_t> MenuResource::Encode() const {
    ByteWriter out;
    out.U16(uint16_t(items.size()));
    for (const Item& item : items) {
        out.U16(item.commandId);
        out.U16(item.picture);
        out.U16(item.flags);
        out.PaddedString(item.caption);
    }
    return out.Take();
}

}  // namespace vel
