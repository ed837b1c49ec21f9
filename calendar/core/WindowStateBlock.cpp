/*
 * Keeps the remembered windows as one fixed block of bytes and converts single entries to and from
 * it. The byte array is the only state: the setters write straight into it, so Bytes is current
 * after each of them. An index must be 0 to 3; the accessors do not check it, so a -1 from
 * EntryIndex has to be caught before the call.
 */
#include "core/WindowStateBlock.h"

#include <cstring>

#include <velcore/ByteOrder.h>

#include "core/CalendarIds.h"

namespace cal {
namespace {

// The order here is the order of the entries in the stored block; changing it would assign saved
// frames to the wrong windows.
constexpr uint16_t kRememberedWindows[WindowStateBlock::kEntryCount] = {
    kMonthWindow, kWeekWindow, kDayWindow, kMiniMonthWindow};

// Offsets within an entry.
constexpr size_t kIdAt = 0;
constexpr size_t kFrameAt = 2;
constexpr size_t kDateAt = 10;
// The last two bytes of an entry: the date ends at 14, and 32 reserved bytes follow.
constexpr size_t kOpenAt = 46;

}  // namespace

WindowStateBlock::WindowStateBlock() {
    bytes_[0] = kMarker;
    for (int index = 0; index < kEntryCount; ++index) {
        vel::StoreLE16(&bytes_[EntryOffset(index) + kIdAt], kRememberedWindows[index]);
    }
}

int WindowStateBlock::EntryIndex(uint16_t windowId) {
    for (int index = 0; index < kEntryCount; ++index) {
        if (kRememberedWindows[index] == windowId) {
            return index;
        }
    }
    return -1;
}

WindowStateBlock::Entry WindowStateBlock::GetEntry(int index) const {
    const uint8_t* at = &bytes_[EntryOffset(index)];
    Entry entry;
    entry.windowId = vel::LoadLE16(at + kIdAt);
    // The cast back to a signed number keeps negative coordinates: -5 is stored as 65531 and read
    // as -5 again.
    entry.frame.top = int16_t(vel::LoadLE16(at + kFrameAt));
    entry.frame.left = int16_t(vel::LoadLE16(at + kFrameAt + 2));
    entry.frame.bottom = int16_t(vel::LoadLE16(at + kFrameAt + 4));
    entry.frame.right = int16_t(vel::LoadLE16(at + kFrameAt + 6));
    entry.date = vel::LoadLE32(at + kDateAt);
    entry.open = int16_t(vel::LoadLE16(at + kOpenAt));
    return entry;
}

void WindowStateBlock::SetEntry(int index, const Entry& entry) {
    uint8_t* at = &bytes_[EntryOffset(index)];
    vel::StoreLE16(at + kIdAt, entry.windowId);
    // The reserved bytes between date and open flag are left as they were.
    SetFrame(index, entry.frame);
    vel::StoreLE32(at + kDateAt, entry.date);
    SetOpen(index, entry.open);
}

void WindowStateBlock::SetFrame(int index, vel::Rect frame) {
    uint8_t* at = &bytes_[EntryOffset(index) + kFrameAt];
    vel::StoreLE16(at, uint16_t(frame.top));
    vel::StoreLE16(at + 2, uint16_t(frame.left));
    vel::StoreLE16(at + 4, uint16_t(frame.bottom));
    vel::StoreLE16(at + 6, uint16_t(frame.right));
}

void WindowStateBlock::SetOpen(int index, int16_t open) {
    vel::StoreLE16(&bytes_[EntryOffset(index) + kOpenAt], uint16_t(open));
}

bool WindowStateBlock::CopyFrom(std::string_view stored) {
    // Bytes beyond kSize are ignored. The marker is copied without a test, so the caller has to
    // ask HasMarker afterwards.
    if (stored.size() < kSize) {
        return false;
    }
    std::memcpy(bytes_.data(), stored.data(), kSize);
    return true;
}

}  // namespace cal
