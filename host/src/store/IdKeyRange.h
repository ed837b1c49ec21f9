#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>

#include "velcore/ByteOrder.h"

namespace vel {

// The ids whose 4-byte big-endian keys lie in [low, high] in unsigned byte order,
// where the bounds may have any length. Index 0 keeps no keys: its range becomes a
// range of ids.
class IdKeyRange {
public:
    static std::optional<std::pair<uint32_t, uint32_t>> Of(std::span<const uint8_t> low,
                                                           std::span<const uint8_t> high) {
        // Keys grow with ids, so each bound is found by bisection over the ids.
        if (Less(Key(UINT32_MAX), low) || Less(high, Key(0))) {
            return std::nullopt;
        }
        uint64_t first = 0;  // the least id whose key is not below low
        uint64_t past = uint64_t(UINT32_MAX) + 1;
        while (first < past) {
            const uint64_t mid = (first + past) / 2;
            if (Less(Key(uint32_t(mid)), low)) {
                first = mid + 1;
            } else {
                past = mid;
            }
        }
        uint64_t below = 0;  // one past the greatest id whose key is not above high
        uint64_t end = uint64_t(UINT32_MAX) + 1;
        while (below < end) {
            const uint64_t mid = (below + end) / 2;
            if (Less(high, Key(uint32_t(mid)))) {
                end = mid;
            } else {
                below = mid + 1;
            }
        }
        if (below == 0 || first > below - 1) {
            return std::nullopt;
        }
        return std::make_pair(uint32_t(first), uint32_t(below - 1));
    }

private:
    struct Bytes {
        uint8_t b[4];
    };

    static Bytes Key(uint32_t id) {
        Bytes key;
        StoreBE32(key.b, id);
        return key;
    }
    static bool Less(const Bytes& a, std::span<const uint8_t> b) {
        return std::lexicographical_compare(a.b, a.b + 4, b.begin(), b.end());
    }
    static bool Less(std::span<const uint8_t> a, const Bytes& b) {
        return std::lexicographical_compare(a.begin(), a.end(), b.b, b.b + 4);
    }
};

}  // namespace vel
