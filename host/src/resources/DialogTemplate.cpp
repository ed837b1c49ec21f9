/*
 * Converts a dialog template between its packed bytes and a DialogTemplate. Both directions walk
 * the same sequence: caption, font, point size, rectangle, item count, then the items. A field is
 * found only by its place in that sequence, so Parse and Encode have to change together.
 */
#include "velcore/DialogTemplate.h"

#include "resources/ByteReader.h"
#include "resources/ByteWriter.h"

namespace vel {
namespace {

// Tests a range, so it relies on the item kinds from kButton to kEdit having consecutive numbers.
bool IsItemKind(uint16_t kind) {
    return kind >= uint16_t(DialogTemplate::ItemKind::kButton) &&
           kind <= uint16_t(DialogTemplate::ItemKind::kEdit);
}

}  // namespace

std::optional<DialogTemplate> DialogTemplate::Parse(ResourceBytes bytes) {
    ByteReader in(bytes);
    DialogTemplate dialog;
    dialog.caption = in.PaddedString();
    dialog.font = in.PaddedString();
    dialog.pointSize = in.U16();
    dialog.x = in.I16();
    dialog.y = in.I16();
    dialog.width = in.I16();
    dialog.height = in.I16();
    const uint16_t count = in.U16();
    // Ends at the first failed read, so a large count in a short resource does not pile up items.
    for (uint16_t i = 0; i < count && in.Ok(); ++i) {
        Item item;
        const uint16_t kind = in.U16();
        // Checked before the cast to ItemKind; one unknown kind rejects the whole template.
        if (!IsItemKind(kind)) {
            return std::nullopt;
        }
        item.kind = ItemKind(kind);
        item.id = in.U16();
        item.x = in.I16();
        item.y = in.I16();
        item.width = in.I16();
        item.height = in.I16();
        item.text = in.PaddedString();
        dialog.items.push_back(std::move(item));
    }
    // The items must account for the whole resource, otherwise nothing is returned.
    if (!in.Done()) {
        return std::nullopt;
    }
    return dialog;
}

std::vector<uint8_t> DialogTemplate::Encode() const {
    ByteWriter out;
    out.PaddedString(caption);
    out.PaddedString(font);
    out.U16(pointSize);
    out.I16(x);
    out.I16(y);
    out.I16(width);
    out.I16(height);
    out.U16(uint16_t(items.size()));
    for (const Item& item : items) {
        out.U16(uint16_t(item.kind));
        out.U16(item.id);
        out.I16(item.x);
        out.I16(item.y);
        out.I16(item.width);
        out.I16(item.height);
        out.PaddedString(item.text);
    }
    return out.Take();
}

}  // namespace vel
