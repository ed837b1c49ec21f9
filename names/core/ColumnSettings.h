#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace names {

// The list window's five columns (settings block 1): which field each shows, how
// wide it is and whether it shows. Stored as five entries of six bytes, numbers
// most significant byte first. The visible columns are always the first ones, at
// least two.
class ColumnSettings {
public:
    static constexpr size_t kCount = 5;
    static constexpr size_t kSize = 30;
    static constexpr int16_t kMinimumWidth = 75;
    static constexpr int16_t kDefaultWidth = 100;
    static constexpr int kMinimumVisible = 2;

    struct Column {
        int16_t visible = 0;
        int16_t left = 0;
        int16_t minimumWidth = kMinimumWidth;
        int16_t width = kDefaultWidth;
        uint8_t field = 0;
    };

    // A new address book's: first name, last name, title, company and address, 100
    // wide, the first two shown.
    ColumnSettings();

    // The block as stored; nullopt unless it has the length and every value is one a
    // list can show (fields 1-16, widths of 75 or more, shown columns first and at
    // least two of them), so that the defaults stay.
    static std::optional<ColumnSettings> FromBytes(std::string_view bytes);
    std::string Bytes() const;

    const Column& At(size_t index) const { return columns_[index]; }
    Column& At(size_t index) { return columns_[index]; }
    int VisibleCount() const;
    // Shows the first count columns (2-5).
    void SetVisibleCount(int count);

private:
    std::array<Column, kCount> columns_;
};

}  // namespace names
