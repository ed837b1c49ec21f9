/*
 * Converts the saved state of the list window and the card window to and from one 146-byte
 * settings block. FromBytes checks the block and fills both entries, and Bytes writes them back at
 * the same offsets, so a change to one method needs the same change in the other.
 */
#include "core/ViewState.h"

#include <velcore/ByteOrder.h>

#include "core/NameIds.h"

namespace names {
namespace {

// Each entry's place in the block: 50 bytes from offset 2.
constexpr size_t kEntryOffset[2] = {2, 50};
// Within an entry: id, frame (top, left, bottom, right), card id, then 32 zero bytes
// and the open flag.
constexpr size_t kFrameAt = 2;
constexpr size_t kCardAt = 10;
// The flag fills bytes 46 and 47 of an entry, which for the second one are bytes 96 and 97 of the
// block.
constexpr size_t kOpenAt = 46;

}  // namespace

ViewState::ViewState() {
    entries_[kListEntry].windowId = kListWindow;
    entries_[kCardEntry].windowId = kCardWindow;
}

std::optional<ViewState> ViewState::FromBytes(std::string_view bytes) {
    // The length is tested first, so bytes[0] and the fixed offsets below lie inside the block.
    if (bytes.size() != kSize || uint8_t(bytes[0]) != kMarker) {
        return std::nullopt;
    }
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
    ViewState state;
    for (size_t i = 0; i < 2; ++i) {
        const uint8_t* entry = p + kEntryOffset[i];
        Entry& e = state.entries_[i];
        e.windowId = vel::LoadLE16(entry);
        // Coordinates are signed: 0xFFF6 must come back as -10, not 65526.
        e.frame.top = int16_t(vel::LoadLE16(entry + kFrameAt));
        e.frame.left = int16_t(vel::LoadLE16(entry + kFrameAt + 2));
        e.frame.bottom = int16_t(vel::LoadLE16(entry + kFrameAt + 4));
        e.frame.right = int16_t(vel::LoadLE16(entry + kFrameAt + 6));
        e.cardId = vel::LoadLE32(entry + kCardAt);
        e.open = int16_t(vel::LoadLE16(entry + kOpenAt));
    }
    return state;
}

std::string ViewState::Bytes() const {
    // Zero-filled first, so bytes that no entry field covers are stored as 0.
    std::string bytes(kSize, '\0');
    auto* p = reinterpret_cast<uint8_t*>(bytes.data());
    p[0] = kMarker;
    for (size_t i = 0; i < 2; ++i) {
        uint8_t* entry = p + kEntryOffset[i];
        const Entry& e = entries_[i];
        vel::StoreLE16(entry, e.windowId);
        vel::StoreLE16(entry + kFrameAt, uint16_t(e.frame.top));
        vel::StoreLE16(entry + kFrameAt + 2, uint16_t(e.frame.left));
        vel::StoreLE16(entry + kFrameAt + 4, uint16_t(e.frame.bottom));
        vel::StoreLE16(entry + kFrameAt + 6, uint16_t(e.frame.right));
        vel::StoreLE32(entry + kCardAt, e.cardId);
        vel::StoreLE16(entry + kOpenAt, uint16_t(e.open));
    }
    return bytes;
}

void ViewState::ClearOpenFlags() {
    for (Entry& entry : entries_) {
        entry.open = 0;
    }
}

}  // namespace names
