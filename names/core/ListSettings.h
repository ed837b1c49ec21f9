#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace names {

// Settings block 2: the list's selected tab (a letter or the checked tab) and its sort
// command (menu positions 8-13), each 16 bits, most significant byte first.
struct ListSettings {
    static constexpr size_t kSize = 4;
    static constexpr int16_t kCheckedTab = 1;
    static constexpr int16_t kFoundTab = 2;
    static constexpr int16_t kFirstSort = 8;
    static constexpr int16_t kLastSort = 13;

    int16_t tab = 'A';
    int16_t sort = kFirstSort;

    // Nullopt unless the length fits, the tab is A-Z or the checked tab and the sort
    // is 8-13.
    static std::optional<ListSettings> FromBytes(std::string_view bytes);
    std::string Bytes() const;
};

}  // namespace names
