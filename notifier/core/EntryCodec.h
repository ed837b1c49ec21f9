#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "notifier/core/AlarmEntry.h"

namespace vel::notify {

// One alarm as the schedule file and its journal write it, little-endian.
//   version 1: snoozed (8), 0 (8), exception count (16), ring time (32), the 396-byte
//              AlarmRecord, the exceptions (8 bytes each)
//   version 2: snoozed (8), 0 (8), exception count (16), ring time (32), long-form
//              length (32), the 396-byte AlarmRecord, its long form (the whole path
//              and text, which the record's fields may not hold), the exceptions
// Only version 2 is written.
class EntryCodec {
public:
    static constexpr uint16_t kLatest = 2;

    // The bytes Append writes for the entry.
    static size_t EncodedBytes(const AlarmEntry& entry);
    static void Append(std::string& out, const AlarmEntry& entry);
    // Reads the entry at offset in the layout of version and moves offset past it;
    // nullopt with the reason in error when the bytes there are not one.
    static std::optional<AlarmEntry> Read(std::string_view bytes, size_t& offset, uint16_t version,
                                          std::string& error);
};

}  // namespace vel::notify
