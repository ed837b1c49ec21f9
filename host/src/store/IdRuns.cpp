/*
 * Packs a set of record ids into a short string and unpacks it again. Encode and Decode each carry
 * the id after the previous run in next, and must advance it alike or every later gap shifts.
 */
#include "store/IdRuns.h"

#include <algorithm>
#include <cstdint>

namespace vel {
namespace {

// Seven bits a byte, lowest first, the top bit set while more follow: 300 becomes AC 02.
void PutVarint(std::string& out, uint64_t value) {
    while (value >= 0x80) {
        out.push_back(char(uint8_t(value) | 0x80));
        value >>= 7;
    }
    out.push_back(char(value));
}

bool GetVarint(std::string_view& bytes, uint64_t& value) {
    value = 0;
    for (int shift = 0; shift < 64 && !bytes.empty(); shift += 7) {
        const uint8_t byte = uint8_t(bytes.front());
        bytes.remove_prefix(1);
        value |= uint64_t(byte & 0x7F) << shift;
        if ((byte & 0x80) == 0) {
            return true;
        }
    }
    return false;
}

}  // namespace

std::string IdRuns::Encode(std::vector<RecordId> ids) {
    // The new records of an update come in order already.
    if (!std::is_sorted(ids.begin(), ids.end())) {
        std::sort(ids.begin(), ids.end());
    }
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    std::string out;
    uint64_t next = 0;  // the first id after the previous run
    for (size_t i = 0; i < ids.size();) {
        size_t end = i + 1;
        while (end < ids.size() && ids[end] == ids[end - 1] + 1) {
            ++end;
        }
        // Ids 5, 6, 7, 10 give the pairs 5, 2 and 2, 0: the second gap counts from 8.
        PutVarint(out, ids[i] - next);
        PutVarint(out, end - i - 1);
        next = uint64_t(ids[end - 1]) + 1;
        i = end;
    }
    return out;
}

bool IdRuns::Decode(std::string_view bytes, RecordId last, std::vector<RecordId>& out) {
    uint64_t next = 0;
    while (!bytes.empty()) {
        uint64_t gap = 0;
        uint64_t more = 0;
        if (!GetVarint(bytes, gap) || !GetVarint(bytes, more)) {
            return false;
        }
        const uint64_t first = next + gap;
        // Comparing more with last - first avoids a sum that could wrap; first is at most last by
        // then.
        if (first > last || more > last - first) {
            return false;
        }
        for (uint64_t id = first; id <= first + more; ++id) {
            out.push_back(RecordId(id));
        }
        next = first + more + 1;
    }
    return true;
}

}  // namespace vel
