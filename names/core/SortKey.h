#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include <velcore/HostRecord.h>

namespace names {

// The key of a card in one of the six sort indexes: 12 bytes of upper-cased text (the
// primary field's first characters, then the secondary field's), NUL-padded, and the
// card's id most significant byte first, so that byte order is the list's order.
class SortKey {
public:
    static constexpr int kTextLength = 12;
    static constexpr int kLength = kTextLength + 4;
    using Bytes = std::array<uint8_t, kLength>;

    // The indexes in the order the store declares them.
    enum Index : int { kByLast = 1, kByFirst = 2, kByCompany = 3, kByCity = 4, kByZip = 5, kByCustom = 6 };
    static constexpr int kIndexCount = 6;

    // A field's text takes part with at most this many bytes (a 20-byte buffer).
    static constexpr size_t kFieldBuffer = 20;

    // The key of a card for index (1-6).
    static Bytes Build(int index, const vel::HostRecord& card);
    // The same packing from given texts, with id 0: the lookups' keys.
    static Bytes FromTexts(int index, std::string_view primary, std::string_view secondary,
                           vel::RecordId id = 0);
    // The last key of an index: every card's key lies below it.
    static Bytes Highest(int index);
    // The characters of the primary field that count for index.
    static int PrimaryLength(int index);

    // The sort field (CardField) of an index, and the index of a sort field (0 when it
    // has none).
    static int FieldOfIndex(int index);
    static int IndexOfField(int field);
};

}  // namespace names
