/*
 * Reads and writes the two windows' frames and open flags directly inside a 146-byte block, so
 * that its bytes can be stored as they are. The entries start at bytes 2 and 50, and an index
 * passed to the accessors must be 0 or 1: the -1 that EntryIndex gives for other windows has to be
 * caught first.
 */
#include "core/ViewStateBlock.h"

#include <algorithm>

#include <velcore/ByteOrder.h>

#include "core/ToDoIds.h"

namespace tasks {

// The marker stays 0 here, so SetMarker must run before the bytes are stored, or CopyFrom will
// refuse them later.
ViewStateBlock::ViewStateBlock() {
    vel::StoreLE16(&bytes_[EntryOffset(0)], kToDoWindow);
    vel::StoreLE16(&bytes_[EntryOffset(1)], kArchiveWindow);
}

int ViewStateBlock::EntryIndex(uint16_t windowId) {
    switch (windowId) {
        case kToDoWindow:
            return 0;
        case kArchiveWindow:
            return 1;
        default:
            return -1;
    }
}

ViewStateBlock::Entry ViewStateBlock::GetEntry(int index) const {
    const uint8_t* at = &bytes_[EntryOffset(index)];
    Entry entry;
    entry.windowId = vel::LoadLE16(at);
    entry.frame.top = int16_t(vel::LoadLE16(at + 2));
    entry.frame.left = int16_t(vel::LoadLE16(at + 4));
    entry.frame.bottom = int16_t(vel::LoadLE16(at + 6));
    entry.frame.right = int16_t(vel::LoadLE16(at + 8));
    entry.open = int16_t(vel::LoadLE16(at + 46));
    return entry;
}

void ViewStateBlock::SetEntry(int index, const Entry& entry) {
    uint8_t* at = &bytes_[EntryOffset(index)];
    vel::StoreLE16(at, entry.windowId);
    SetFrame(index, entry.frame);
    // Clears bytes 10 to 13 of the entry; the 32 reserved bytes after them keep what they held.
    vel::StoreLE32(at + 10, 0);
    SetOpen(index, entry.open);
}

void ViewStateBlock::SetFrame(int index, vel::Rect frame) {
    uint8_t* at = &bytes_[EntryOffset(index)];
    vel::StoreLE16(at + 2, uint16_t(frame.top));
    vel::StoreLE16(at + 4, uint16_t(frame.left));
    vel::StoreLE16(at + 6, uint16_t(frame.bottom));
    vel::StoreLE16(at + 8, uint16_t(frame.right));
}

void ViewStateBlock::SetOpen(int index, int16_t open) {
    vel::StoreLE16(&bytes_[EntryOffset(index) + 46], uint16_t(open));
}

bool ViewStateBlock::CopyFrom(std::string_view stored) {
    if (stored.size() < kSize || uint8_t(stored[0]) != kMarker) {
        return false;
    }
    // Anything past the first 146 bytes is ignored.
    std::copy_n(stored.begin(), kSize, bytes_.begin());
    return true;
}

}  // namespace tasks
