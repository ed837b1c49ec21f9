/*
 * Checks that keys packed from an event's kind, start, text and id sort byte by byte in the order
 * of those values. Build makes the keys, IdOf reads the id back, and Low and High bound a range of
 * starts. Byte order matches numeric order only because each number is written with its high byte
 * first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/EventKey.h"
#include "rules/EventFields.h"

namespace cal {
namespace {

EventKey::Bytes Key(int16_t kind, vel::TimeValue start, std::string_view text, vel::RecordId id) {
    EventKey::Bytes key{};
    EventKey::Build(kind, start, text, id, key);
    return key;
}

TEST(EventKeyTest, LaysOutKindStartTextAndIdMostSignificantByteFirst) {
    // Two bytes of kind, four of start, eight of text and four of id make 18. Kind 1002 gives 03
    // EA, and the text is cut after its eighth byte, the space.
    const EventKey::Bytes key = Key(kRepeatingEvent, 0x01020304, "Dentist appointment", 0xA0B0C0D0);
    const EventKey::Bytes expected = {0x03, 0xEA, 0x01, 0x02, 0x03, 0x04, 'D',  'e',  'n',
                                      't',  'i',  's',  't',  ' ',  0xA0, 0xB0, 0xC0, 0xD0};
    EXPECT_EQ(key, expected);
    EXPECT_EQ(EventKey::IdOf(key), 0xA0B0C0D0u);
    // Short texts are padded with zero bytes.
    const EventKey::Bytes shortText = Key(kOneTimeEvent, 0, "Tea", 1);
    EXPECT_EQ(std::vector<uint8_t>(shortText.begin() + 6, shortText.begin() + 14),
              (std::vector<uint8_t>{'T', 'e', 'a', 0, 0, 0, 0, 0}));
}

TEST(EventKeyTest, ByteOrderOrdersByKindStartTextThenId) {
    // In the order the keys must sort.
    const std::vector<EventKey::Bytes> ordered = {
        Key(kOneTimeEvent, 100, "Zebra", 9),
        Key(kOneTimeEvent, 0x00010000, "Apple", 1),
        Key(kOneTimeEvent, 0x80000000, "Apple", 1),  // a start with its top bit set
        Key(kOneTimeEvent, 0x80000000, "Apple", 2),
        Key(kOneTimeEvent, 0x80000000, "Apples", 1),
        Key(kBannerEvent, 0, "", 1),
        Key(kRepeatingEvent, 0, "", 0),
    };
    for (size_t i = 1; i < ordered.size(); ++i) {
        SCOPED_TRACE(i);
        // Comparing neighbours is enough because the order is transitive, and two equal keys fail
        // as well.
        EXPECT_TRUE(std::lexicographical_compare(ordered[i - 1].begin(), ordered[i - 1].end(),
                                                 ordered[i].begin(), ordered[i].end()));
    }
}

TEST(EventKeyTest, RangeBoundsEncloseEveryKeyOfTheRange) {
    const EventKey::Bytes low = EventKey::Low(kOneTimeEvent, 1000);
    const EventKey::Bytes high = EventKey::High(kOneTimeEvent, 1999);
    const EventKey::Bytes inside[] = {Key(kOneTimeEvent, 1000, "", 0),
                                      Key(kOneTimeEvent, 1999, "\xff\xff\xff\xff\xff\xff\xff\xff",
                                          4294967295u)};
    for (const auto& key : inside) {
        EXPECT_LE(low, key);
        EXPECT_LE(key, high);
    }
    EXPECT_LT(Key(kOneTimeEvent, 2000, "", 0), EventKey::Low(kOneTimeEvent, 2000 + 1));
    EXPECT_GT(Key(kOneTimeEvent, 2000, "", 0), high);
    // Every kind: from kind 0 up to 32767.
    EXPECT_LE(EventKey::Low(0, 0), Key(kOneTimeEvent, 0, "", 0));
    // Kind 0 makes High cover every kind; taken literally, it would sort below kind 1002 and fail
    // here.
    EXPECT_GE(EventKey::High(0, vel::kNoLimit), Key(kRepeatingEvent, vel::kNoLimit, "zzzzzzzz", 7));
}

}  // namespace
}  // namespace cal
