/*
 * Keeps the list's columns and turns them into the stored block and back. Reading starts from the
 * defaults, checks each entry and returns the whole set or nothing, so a caller does not see a
 * half-read block. FromBytes and SetVisibleCount both hold to the rule that the shown columns form
 * one run from the first.
 */
#include "core/ColumnSettings.h"

#include <algorithm>

#include <velcore/ByteOrder.h>

#include "core/NameIds.h"

namespace names {

ColumnSettings::ColumnSettings() {
    constexpr uint8_t kFields[kCount] = {kFirstName, kLastName, kTitleField, kCompany, kAddress1};
    for (size_t i = 0; i < kCount; ++i) {
        columns_[i].field = kFields[i];
        columns_[i].visible = i < size_t(kMinimumVisible) ? 1 : 0;
    }
}

std::optional<ColumnSettings> ColumnSettings::FromBytes(std::string_view bytes) {
    if (bytes.size() != kSize) {
        return std::nullopt;
    }
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
    ColumnSettings settings;
    bool hiddenSeen = false;
    for (size_t i = 0; i < kCount; ++i, p += 6) {
        Column& column = settings.columns_[i];
        const uint16_t visible = vel::LoadBE16(p);
        const int16_t width = int16_t(vel::LoadBE16(p + 2));
        const uint8_t field = p[4];
        // The width is signed here, so a stored 0xFFFF is -1 and is refused. Visible flags of 1,
        // 1, 0, 1, 0 fail at the fourth entry, because the third has set hiddenSeen.
        if (visible > 1 || width < kMinimumWidth || !IsCardField(field) ||
            (visible == 1 && hiddenSeen)) {
            return std::nullopt;
        }
        hiddenSeen = hiddenSeen || visible == 0;
        column.visible = int16_t(visible);
        column.width = width;
        column.field = field;
        // The block does not hold left and minimumWidth, so they get fixed starting values.
        column.left = 0;
        column.minimumWidth = kMinimumWidth;
    }
    if (settings.VisibleCount() < kMinimumVisible) {
        return std::nullopt;
    }
    return settings;
}

std::string ColumnSettings::Bytes() const {
    // Filled with zeros, so the sixth byte of each entry, which is neither written below nor read
    // by FromBytes, is 0.
    std::string bytes(kSize, '\0');
    auto* p = reinterpret_cast<uint8_t*>(bytes.data());
    for (const Column& column : columns_) {
        vel::StoreBE16(p, uint16_t(column.visible));
        vel::StoreBE16(p + 2, uint16_t(column.width));
        p[4] = column.field;
        p += 6;
    }
    return bytes;
}

int ColumnSettings::VisibleCount() const {
    int count = 0;
    for (const Column& column : columns_) {
        count += column.visible != 0 ? 1 : 0;
    }
    return count;
}

void ColumnSettings::SetVisibleCount(int count) {
    // A count of 0 becomes 2 and a count of 9 becomes 5.
    count = std::clamp(count, kMinimumVisible, int(kCount));
    for (size_t i = 0; i < kCount; ++i) {
        columns_[i].visible = int(i) < count ? 1 : 0;
    }
}

}  // namespace names
