#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "velcore/RecordData.h"

namespace vel {

// A set of record ids as it is kept in a store's log of changes: ascending runs of
// consecutive ids, each as two varints (the gap after the previous run, the run's
// length less one), so that the 100,000 new records of one update take a few bytes.
class IdRuns {
public:
    // The ids in any order, with repeats; the encoding of the set.
    static std::string Encode(std::vector<RecordId> ids);
    // Appends the ids of bytes to out; false when the bytes are not an encoding of ids
    // up to last (out then holds what was read before the damage). The runs ascend, so
    // no more than last ids come out, whatever the bytes hold.
    static bool Decode(std::string_view bytes, RecordId last, std::vector<RecordId>& out);
};

}  // namespace vel
