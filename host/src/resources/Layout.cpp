/*
 * Converts a layout between a flat run of stored records and a nested list of items. In the stored
 * form a radio group is a start record, its buttons and an end record; in memory the buttons hang
 * from the group and the end record is gone. Parse does the nesting and Encode undoes it, both
 * through ReadItem and WriteItem, whose field order must match kind by kind.
 */
#include "velcore/Layout.h"

#include "resources/ByteReader.h"
#include "resources/ByteWriter.h"

namespace vel {
namespace {

// One stored item: rectangle, flags, kind and the payload of its kind. False for a
// kind without a known payload, since nothing after it could be found.
bool ReadItem(ByteReader& in, LayoutItem& item) {
    item.rect.left = in.I16();
    item.rect.top = in.I16();
    item.rect.right = in.I16();
    item.rect.bottom = in.I16();
    item.flagA = in.U8();
    item.flagB = in.U8();
    const uint16_t kind = in.U16();
    // The number is cast unchecked; one that matches no case below reaches the default and fails
    // the parse.
    item.kind = LayoutKind(kind);
    switch (item.kind) {
        case LayoutKind::kPushButton:
        case LayoutKind::kCheckBox:
            item.text = in.PaddedString();
            item.value = in.U16();
            break;
        case LayoutKind::kRadioGroup:
        case LayoutKind::kFrame:
            item.value = in.U16();
            break;
        case LayoutKind::kRadioGroupEnd:
            break;
        case LayoutKind::kRadioButton:
            item.text = in.PaddedString();
            break;
        case LayoutKind::kPopupMenu:
            item.popup = in.U16();
            break;
        case LayoutKind::kStaticText:
        case LayoutKind::kEditField:
            item.text = in.PaddedString();
            item.font = in.PaddedString();
            item.pointSize = in.U16();
            item.style = in.U16();
            break;
        case LayoutKind::kList:
            // The list payload has a fixed size and is kept as raw bytes, which WriteItem puts
            // back unchanged.
            in.Bytes(item.listBytes, sizeof item.listBytes);
            break;
        case LayoutKind::kPictureButton:
            item.bitmaps[0] = in.U16();
            item.bitmaps[1] = in.U16();
            break;
        default:
            return false;
    }
    // Failed reads are noticed only here, after the fields have been filled, so the caller must
    // drop the item on false.
    return in.Ok();
}

// Each case must write what the same case of ReadItem reads, because a payload carries no length
// by which a reader could skip it.
void WriteItem(ByteWriter& out, const LayoutItem& item) {
    out.I16(item.rect.left);
    out.I16(item.rect.top);
    out.I16(item.rect.right);
    out.I16(item.rect.bottom);
    out.U8(item.flagA);
    out.U8(item.flagB);
    out.U16(uint16_t(item.kind));
    switch (item.kind) {
        case LayoutKind::kPushButton:
        case LayoutKind::kCheckBox:
            out.PaddedString(item.text);
            out.U16(item.value);
            break;
        case LayoutKind::kRadioGroup:
        case LayoutKind::kFrame:
            out.U16(item.value);
            break;
        case LayoutKind::kRadioGroupEnd:
            break;
        case LayoutKind::kRadioButton:
            out.PaddedString(item.text);
            break;
        case LayoutKind::kPopupMenu:
            out.U16(item.popup);
            break;
        case LayoutKind::kStaticText:
        case LayoutKind::kEditField:
            out.PaddedString(item.text);
            out.PaddedString(item.font);
            out.U16(item.pointSize);
            out.U16(item.style);
            break;
        case LayoutKind::kList:
            out.Bytes(item.listBytes);
            break;
        case LayoutKind::kPictureButton:
            out.U16(item.bitmaps[0]);
            out.U16(item.bitmaps[1]);
            break;
    }
}

}  // namespace

// Item numbers start at 1: with three items, 1 gives items[0], 3 gives items[2], and 0 or 4 gives
// null. Buttons inside a group have no number of their own here.
const LayoutItem* Layout::Item(int number) const {
    if (number < 1 || number > Count()) {
        return nullptr;
    }
    return &items[size_t(number - 1)];
}

// Five stored records such as push button, group start, radio button, radio button, group end
// become two items, the second holding two buttons. Any record out of place rejects the whole
// layout.
std::optional<Layout> Layout::Parse(ResourceBytes bytes) {
    ByteReader in(bytes);
    Layout layout;
    const uint16_t stored = in.U16();
    // Index of the radio group whose buttons are being read; -1 outside a group.
    ptrdiff_t group = -1;
    for (uint16_t i = 0; i < stored; ++i) {
        LayoutItem item;
        if (!ReadItem(in, item)) {
            return std::nullopt;
        }
        if (item.kind == LayoutKind::kRadioGroupEnd) {
            // An end record needs an open group and must have an all-zero rectangle.
            if (group < 0 || !item.rect.IsZero()) {
                return std::nullopt;
            }
            group = -1;
            continue;
        }
        if (group >= 0) {
            // Only radio buttons stand between the start and the end of a group.
            if (item.kind != LayoutKind::kRadioButton) {
                return std::nullopt;
            }
            layout.items[size_t(group)].buttons.push_back(std::move(item));
            continue;
        }
        // A radio button met outside a group also lands here and becomes an item of its own.
        layout.items.push_back(std::move(item));
        if (layout.items.back().kind == LayoutKind::kRadioGroup) {
            group = ptrdiff_t(layout.items.size() - 1);
        }
    }
    // A group still open after the last record is as malformed as bytes left over.
    if (group >= 0 || !in.Done()) {
        return std::nullopt;
    }
    return layout;
}

std::vector<uint8_t> Layout::Encode() const {
    // Counts records, not items: a group with three buttons adds five, for its start, the buttons
    // and its end.
    size_t stored = 0;
    for (const LayoutItem& item : items) {
        stored += 1;
        if (item.kind == LayoutKind::kRadioGroup) {
            stored += item.buttons.size() + 1;
        }
    }
    ByteWriter out;
    out.U16(uint16_t(stored));
    for (const LayoutItem& item : items) {
        WriteItem(out, item);
        if (item.kind != LayoutKind::kRadioGroup) {
            continue;
        }
        for (const LayoutItem& button : item.buttons) {
            WriteItem(out, button);
        }
        // Parse does not keep the end record, so it is made anew with the flags of its group. Its
        // rectangle is left at the default, and Parse accepts only a zero one.
        LayoutItem end;
        end.kind = LayoutKind::kRadioGroupEnd;
        end.flagA = item.flagA;
        end.flagB = item.flagB;
        WriteItem(out, end);
    }
    return out.Take();
}

}  // namespace vel
