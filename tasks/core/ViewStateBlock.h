#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include <velcore/Geometry.h>

namespace tasks {

// What a to-do file remembers of its two windows: settings block 0, 146 bytes. Byte
// 0 is the marker "w"; then a 48-byte record for the To-Do window and one for the
// Archive window (little-endian: window id, frame top, left, bottom, right, four zero
// bytes, 32 reserved, the open flag), then 48 reserved bytes. The layout is stored
// in users' files and never changes.
class ViewStateBlock {
public:
    static constexpr size_t kSize = 146;
    static constexpr uint8_t kMarker = 'w';

    struct Entry {
        uint16_t windowId = 0;
        vel::Rect frame;
        int16_t open = 0;
    };

    // A fresh block: the two window ids, everything else zero.
    ViewStateBlock();

    // 0 for the To-Do window (2000), 1 for the Archive window (2001), -1 otherwise.
    static int EntryIndex(uint16_t windowId);

    Entry GetEntry(int index) const;
    void SetEntry(int index, const Entry& entry);
    void SetFrame(int index, vel::Rect frame);
    void SetOpen(int index, int16_t open);

    void SetMarker() { bytes_[0] = kMarker; }
    // Copies a stored block that starts with the marker and is long enough; false
    // (and nothing copied) otherwise.
    bool CopyFrom(std::string_view stored);
    std::string_view Bytes() const {
        return {reinterpret_cast<const char*>(bytes_.data()), bytes_.size()};
    }

private:
    static size_t EntryOffset(int index) { return 2 + 48 * size_t(index); }
    std::array<uint8_t, kSize> bytes_{};
};

}  // namespace tasks
