// The to-do list's values without a window: the sort keys and their bounds, the
// values out of range, the thresholds of the passes, and the marks' tables.
#include <gtest/gtest.h>

#include <vector>

#include <velcore/HostRecord.h>

#include "core/ArchivePasses.h"
#include "core/ItemAccessor.h"
#include "core/ToDoIds.h"
#include "core/ToDoItem.h"
#include "core/ToDoSortKey.h"
#include "core/ViewStateBlock.h"
#include "views/ItemMarks.h"

namespace tasks {
namespace {

// The kind leads every key and the record id ends it. Index 1 puts the second value before the
// third, index 2 swaps them, and index 3 moves the fourth ahead of both. With the most significant
// byte first (2000 is 07 D0), comparing bytes gives the same order as comparing the numbers.
TEST(ToDoSortKeyTest, EachIndexPutsItsCriteriaFirstMostSignificantByteFirst) {
    const ToDoSortKey::Values values{2000, 1, 4, 0x11223344, 0x55667788, 0x0A0B0C0D};
    struct Case {
        int index;
        std::vector<uint8_t> key;
    };
    const Case cases[] = {
        {1, {0x07, 0xD0, 0, 1, 0, 4, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 10, 11, 12, 13}},
        {2, {0x07, 0xD0, 0, 4, 0, 1, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 10, 11, 12, 13}},
        {3, {0x07, 0xD0, 0x11, 0x22, 0x33, 0x44, 0, 1, 0, 4, 0x55, 0x66, 0x77, 0x88, 10, 11, 12, 13}},
    };
    for (const Case& c : cases) {
        const ToDoSortKey key(c.index);
        const ToDoSortKey::Bytes bytes = key.Make(values);
        EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.end()), c.key) << "index " << c.index;
        // The id can be read back from a key without knowing which index made it, because it has
        // the same place in all three.
        EXPECT_EQ(ToDoSortKey::RecordIdOf(bytes), 0x0A0B0C0Du);
    }
}

TEST(ToDoSortKeyTest, AnItemWithoutMarksKeysAtTheTopYetStaysWithinTheListsBounds) {
    // The record has text and kind but no priority and no status.
    const auto made = std::make_shared<ToDoItem>();
    // Only kind and text are set, so Build meets a record whose mark fields are absent, not merely
    // set to none.
    vel::RecordAccessor fields(made);
    fields.SetFieldShort(vel::kKindTag, kToDoKind);
    fields.SetFieldText(vel::kTextTag, "No marks");
    for (int index = 1; index <= 3; ++index) {
        const ToDoSortKey key(index);
        ToDoSortKey::Bytes bytes{};
        key.Build(*made, bytes);
        const ToDoSortKey::Bytes oldBound = key.Make({kToDoKind, 3, 4, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF});
        // Sorted by priority or status it lay above the old bound (3, 4) and vanished.
        if (index != 3) {
            // Index 3 compares another value before the marks, so the strict comparison is made
            // only for the two indexes where a mark comes straight after the kind.
            EXPECT_GT(bytes, oldBound) << "index " << index << ": the key holds 0xFFFF";
        }
        EXPECT_LE(bytes, key.High(kToDoKind)) << "index " << index;
        EXPECT_GE(bytes, key.Low(kToDoKind)) << "index " << index;
        // The two kinds' ranges must not overlap, or a scan of the to-do items could take in
        // archived ones.
        EXPECT_LT(key.High(kToDoKind), key.Low(kArchivedKind));
    }
}

TEST(ItemValuesTest, OutOfRangeMarksReadAsNone) {
    struct Case {
        int16_t value, priority, status;
    };
    // Each value is read once as a priority and once as a status. A priority outside 0 to 3 reads
    // as 3, a status outside 0 to 4 as 0; so 4 is a valid status but as a priority falls back to
    // 3.
    const Case cases[] = {{-1, 3, 0}, {0, 0, 0}, {3, 3, 3}, {4, 3, 4}, {5, 3, 0}, {32767, 3, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(ShownPriority(c.value), c.priority) << c.value;
        EXPECT_EQ(ShownStatus(c.value), c.status) << c.value;
    }
}

TEST(ArchivePassesTest, TheThresholdIsNowLessTheDaysAndNeverWraps) {
    struct Case {
        vel::TimeValue now;
        int16_t days;
        vel::TimeValue threshold;
    };
    // Seven days are 604800 seconds, which gives 3879997200 in the first case. In the third, 30
    // days before 86400 would be 2505600 seconds below zero, and the result stops at 0.
    const Case cases[] = {
        {3880602000, 7, 3880602000 - 7 * 86400},
        {3880602000, 0, 3880602000},
        {86400, 30, 0},        // before the clock's beginning: 0, not a date in 2040
        {0, 999, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ArchivePasses::Threshold(c.now, c.days), c.threshold) << c.now << " " << c.days;
    }
}

TEST(ItemMarksTest, PopupPositionsMapBothWaysAndStrayValuesAreNone) {
    // Going to a position and back must give the same priority, or opening the popup and leaving
    // it alone would change the item.
    for (int16_t priority = 0; priority <= 3; ++priority) {
        EXPECT_EQ(ItemMarks::PriorityOfPosition(ItemMarks::PriorityPosition(priority)), priority);
    }
    EXPECT_EQ(ItemMarks::PriorityPosition(1), 3);  // Medium is "Medium Priority"
    // Indexed by status, with positions counted from 1. The order is not that of the values:
    // status 2 is at position 5 and status 4 at position 3.
    const int statusPositions[] = {1, 2, 5, 4, 3};
    for (int16_t status = 0; status <= 4; ++status) {
        EXPECT_EQ(ItemMarks::StatusPosition(status), statusPositions[status]);
        EXPECT_EQ(ItemMarks::StatusOfPosition(statusPositions[status]), status);
    }
    // A stray value gets position 1, a real entry of the popup, and not 0 or a position past its
    // end.
    EXPECT_EQ(ItemMarks::StatusPosition(9), 1);
    EXPECT_EQ(ItemMarks::PriorityPosition(-1), 1);
}

TEST(ItemMarksTest, MarksGoGreyBelowFiveColoursInTheToDoListAndBelowThreeInTheArchive) {
    struct Case {
        int16_t priority, level;
        std::optional<vel::Colour> toDo, archive;
    };
    // At level 1 the two lists differ: a high priority is white in the to-do list and black in the
    // archive. No priority and the stray value 7 give no colour at any level tested.
    const Case cases[] = {
        {kHigh, 24, vel::kRed, vel::kRed},
        {kMedium, 24, vel::kGreen, vel::kGreen},
        {kLow, 4, vel::kBlue, vel::kBlue},
        {kHigh, 1, vel::kWhite, vel::kBlack},
        {kMedium, 1, vel::kLightGrey, vel::kGrey},
        {kLow, 1, vel::kDarkGrey, vel::kWhite},
        {kNoPriority, 24, std::nullopt, std::nullopt},
        {7, 24, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ItemMarks::ToDoColour(c.priority, c.level), c.toDo) << c.priority << "/" << c.level;
        EXPECT_EQ(ItemMarks::ArchiveColour(c.priority, c.level), c.archive)
            << c.priority << "/" << c.level;
    }
}

TEST(ViewStateBlockTest, KeepsBothWindowsAndRefusesABlockWithoutItsMarker) {
    ViewStateBlock block;
    // Only entry 1 is set. Entry 0 is expected to name the to-do window below, so a new block has
    // to come with that already filled in.
    block.SetEntry(1, {kArchiveWindow, vel::Rect{40, 32, 387, 358}, 1});
    block.SetMarker();
    ViewStateBlock read;
    ASSERT_TRUE(read.CopyFrom(block.Bytes()));
    EXPECT_EQ(read.GetEntry(0).windowId, kToDoWindow);
    EXPECT_EQ(read.GetEntry(1).frame, (vel::Rect{40, 32, 387, 358}));
    EXPECT_EQ(read.GetEntry(1).open, 1);
    std::string other(block.Bytes());
    // The marker takes in the first byte, so changing that one is enough to have the block
    // refused.
    other[0] = 'x';
    EXPECT_FALSE(read.CopyFrom(other));
    // The first 100 bytes still begin with the right marker, so this refusal has to come from the
    // length.
    EXPECT_FALSE(read.CopyFrom(block.Bytes().substr(0, 100)));
}

}  // namespace
}  // namespace tasks
