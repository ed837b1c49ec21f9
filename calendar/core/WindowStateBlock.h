#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include <velcore/Geometry.h>
#include <velcore/TimeValue.h>

namespace cal {

// What a calendar file remembers of its windows: settings block 0, 242 bytes,
// little-endian. Byte 0 is the marker "w"; a block without it is ignored. Then one
// 48-byte entry per window kind (month, week, day, mini-month): window id, frame
// (top, left, bottom, right), date, 32 reserved bytes, open flag; then 48 reserved
// bytes. The layout is stored in users' files and never changes.
class WindowStateBlock {
public:
    static constexpr size_t kSize = 242;
    static constexpr uint8_t kMarker = 'w';
    static constexpr int kEntryCount = 4;

    struct Entry {
        uint16_t windowId = 0;
        vel::Rect frame;
        vel::TimeValue date = 0;
        int16_t open = 0;
    };

    // A fresh block: the marker, the four window ids, everything else zero.
    WindowStateBlock();

    // The entry for a window id (0 month, 1 week, 2 day, 3 mini-month); -1 for the
    // windows that are not remembered.
    static int EntryIndex(uint16_t windowId);

    Entry GetEntry(int index) const;
    void SetEntry(int index, const Entry& entry);
    void SetFrame(int index, vel::Rect frame);
    void SetOpen(int index, int16_t open);

    bool HasMarker() const { return bytes_[0] == kMarker; }
    void SetMarker() { bytes_[0] = kMarker; }
    // Copies the first kSize bytes of a stored block; false (and nothing copied) when
    // it is shorter.
    bool CopyFrom(std::string_view stored);
    std::string_view Bytes() const {
        return {reinterpret_cast<const char*>(bytes_.data()), bytes_.size()};
    }

private:
    static size_t EntryOffset(int index) { return 2 + 48 * size_t(index); }
    std::array<uint8_t, kSize> bytes_{};
};

}  // namespace cal
