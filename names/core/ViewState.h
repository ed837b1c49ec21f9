#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <velcore/Geometry.h>
#include <velcore/RecordData.h>

namespace names {

// Settings block 0 of an address book: where the list window and the card window
// were, which card the card window showed and whether each was open. 146 bytes in
// memory order (little-endian), starting with the marker 0x77.
class ViewState {
public:
    static constexpr size_t kSize = 146;
    static constexpr uint8_t kMarker = 0x77;
    static constexpr int kListEntry = 0;
    static constexpr int kCardEntry = 1;

    struct Entry {
        uint16_t windowId = 0;
        vel::Rect frame;  // all zero: none saved
        vel::RecordId cardId = 0;
        int16_t open = 0;
    };

    // A new address book's: the marker, the two window ids, nothing saved.
    ViewState();

    // The block as stored; nullopt when it is not one (another length, no marker), so
    // that the defaults stay.
    static std::optional<ViewState> FromBytes(std::string_view bytes);
    std::string Bytes() const;

    const Entry& GetEntry(int index) const { return entries_[size_t(index)]; }
    void SetEntry(int index, const Entry& entry) { entries_[size_t(index)] = entry; }
    // Once a window was made at its saved frame, later ones open at the template's.
    void ClearFrame(int index) { entries_[size_t(index)].frame = vel::Rect{}; }
    void ClearOpenFlags();

private:
    std::array<Entry, 2> entries_;
};

}  // namespace names
