/*
 * Checks that IdRuns packs a set of record ids into bytes and back, and that Decode refuses
 * damaged bytes.
 */
#include <gtest/gtest.h>

#include "store/IdRuns.h"

namespace vel {
namespace {

TEST(IdRuns, SetsOfIdsComeBackAscendingAndOnceEach) {
    const struct {
        const char* name;
        std::vector<RecordId> ids;
        std::vector<RecordId> expected;
    } cases[] = {
        {"none", {}, {}},
        {"one", {7}, {7}},
        {"a run", {3, 4, 5, 6}, {3, 4, 5, 6}},
        {"out of order with repeats", {9, 2, 3, 9, 1, 2}, {1, 2, 3, 9}},
        {"the ends of the ids", {UINT32_MAX, 1, UINT32_MAX - 1}, {1, UINT32_MAX - 1, UINT32_MAX}},
    };
    // Decode gets the highest id there is as its limit, so no case fails for being out of range.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<RecordId> back;
        EXPECT_TRUE(IdRuns::Decode(IdRuns::Encode(c.ids), UINT32_MAX, back));
        EXPECT_EQ(back, c.expected);
    }
    // The new records of a large update take a few bytes.
    std::vector<RecordId> update(100000);
    for (size_t i = 0; i < update.size(); ++i) {
        update[i] = RecordId(5000 + i);
    }
    // One unbroken run of 100,000 ids must fit in 8 bytes, where four bytes an id would take
    // 400,000.
    EXPECT_LE(IdRuns::Encode(update).size(), 8u);
}

TEST(IdRuns, DamagedBytesAreRefusedAndCannotNameMoreIdsThanThereAre) {
    // The highest id is 300, so the same bytes are refused below when the limit is 299.
    const std::string good = IdRuns::Encode({1, 2, 3, 300});
    const struct {
        const char* name;
        std::string bytes;
        RecordId last;
    } cases[] = {
        {"cut inside a varint", good.substr(0, good.size() - 1) + "\x80", UINT32_MAX},
        {"a run past the last id", good, 299},
        {"a run of four billion", std::string("\x01\xFF\xFF\xFF\xFF\x0F", 6), 1000},
        {"a varint that never ends", std::string(20, '\xFF'), UINT32_MAX},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<RecordId> out;
        EXPECT_FALSE(IdRuns::Decode(c.bytes, c.last, out));
        // A refused decode may leave some ids in out, but never more than the limit, however long
        // a run the bytes claim.
        EXPECT_LE(out.size(), size_t(c.last));
    }
}

}  // namespace
}  // namespace vel
