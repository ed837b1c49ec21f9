/*
 * Pins down the byte layout of a window state block and what it accepts from stored bytes. The
 * tests fill a block through SetEntry or CopyFrom, then look at the raw Bytes() or read back
 * through GetEntry, so a moved field fails here.
 */
#include <gtest/gtest.h>

#include "core/CalendarIds.h"
#include "core/WindowStateBlock.h"

namespace cal {
namespace {

TEST(WindowStateBlockTest, AFreshBlockHasTheMarkerAndTheFourWindowIds) {
    const WindowStateBlock block;
    const std::string_view bytes = block.Bytes();
    ASSERT_EQ(bytes.size(), 242u);
    EXPECT_EQ(bytes[0], 'w');
    const uint16_t ids[] = {kMonthWindow, kWeekWindow, kDayWindow, kMiniMonthWindow};
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        // Entries are 48 bytes apart after 2 leading bytes, so entry 3 starts at 2 + 48 * 3 = 146,
        // with its window id in the first two bytes, low byte first.
        const size_t at = 2 + 48 * size_t(k);
        EXPECT_EQ(uint8_t(bytes[at]) | (uint8_t(bytes[at + 1]) << 8), ids[k]);
        for (size_t i = at + 2; i < at + 48; ++i) {
            EXPECT_EQ(bytes[i], 0) << "offset " << i;
        }
    }
}

TEST(WindowStateBlockTest, EntriesSitAtTheirOffsetsLittleEndian) {
    WindowStateBlock block;
    block.SetEntry(2, {kDayWindow, vel::Rect{46, 17, 342, 241}, 0x11223344, 1});
    const std::string_view bytes = block.Bytes();
    const size_t at = 2 + 48 * 2;
    EXPECT_EQ(uint8_t(bytes[at + 2]), 46);       // top
    EXPECT_EQ(uint8_t(bytes[at + 4]), 17);       // left
    EXPECT_EQ(uint8_t(bytes[at + 10]), 0x44);    // date, low byte first
    EXPECT_EQ(uint8_t(bytes[at + 13]), 0x11);
    EXPECT_EQ(uint8_t(bytes[at + 46]), 1);       // open flag
    const WindowStateBlock::Entry entry = block.GetEntry(2);
    EXPECT_EQ(entry.frame, (vel::Rect{46, 17, 342, 241}));
    EXPECT_EQ(entry.date, 0x11223344u);
    EXPECT_EQ(entry.open, 1);
}

TEST(WindowStateBlockTest, AShortStoredBlockIsNotTaken) {
    WindowStateBlock block;
    EXPECT_FALSE(block.CopyFrom(std::string(241, 'w')));
    EXPECT_EQ(block.GetEntry(0).windowId, kMonthWindow);
    // Length decides here, not content: 300 zero bytes cover the 242 needed and are taken, and
    // only HasMarker tells that they hold no marker.
    EXPECT_TRUE(block.CopyFrom(std::string(300, '\0')));
    EXPECT_FALSE(block.HasMarker());
}

TEST(WindowStateBlockTest, OnlyTheFourCalendarWindowsAreRemembered) {
    EXPECT_EQ(WindowStateBlock::EntryIndex(kMonthWindow), 0);
    EXPECT_EQ(WindowStateBlock::EntryIndex(kMiniMonthWindow), 3);
    EXPECT_EQ(WindowStateBlock::EntryIndex(kEventWindow), -1);
    EXPECT_EQ(WindowStateBlock::EntryIndex(kPrintWindow), -1);
}

}  // namespace
}  // namespace cal
