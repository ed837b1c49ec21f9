// The stored layout: string padding, the stored count, radio groups and the item
// numbering, and refusal of damaged bytes.
#include <gtest/gtest.h>

#include "StoredBytes.h"
#include "velcore/Layout.h"

namespace vel {
namespace {

using test::ByteList;
using test::Bytes;

// Checks the stored form of layouts in both directions. Layouts are built in memory with small
// helpers and encoded, and the bytes are compared with a hand-written list or parsed back and
// compared item by item. Stored items are a flat run in which a group is a start item, its buttons
// and an end item, while in memory the buttons are nested in the group, so the stored count and
// the item numbers can differ. Damaged bytes are written by hand or made from a good layout, and
// Parse must answer them with an empty optional.
LayoutItem Item(LayoutKind kind, LayoutRect rect, std::string text = {}) {
    LayoutItem item;
    item.kind = kind;
    item.rect = rect;
    item.text = std::move(text);
    return item;
}

// The buttons become nested items that carry the group's own rectangle. An empty caption list
// gives a group without buttons, which can still be stored and parsed.
LayoutItem Group(LayoutRect rect, std::vector<std::string> captions, uint16_t value = 1) {
    LayoutItem group = Item(LayoutKind::kRadioGroup, rect);
    group.value = value;
    for (std::string& caption : captions) {
        group.buttons.push_back(Item(LayoutKind::kRadioButton, rect, std::move(caption)));
    }
    return group;
}

TEST(LayoutFormat, PadsOddStringsToEvenLengthAndLeavesEvenOnesAlone) {
    Layout layout;
    LayoutItem label = Item(LayoutKind::kStaticText, {1, 2, 3, 4}, "abc");  // 3 + NUL: even
    label.font = "Ab";                                                      // 2 + NUL: odd
    label.pointSize = 9;
    LayoutItem check = Item(LayoutKind::kCheckBox, {5, 6, 7, 8}, "ab");
    check.value = 256;
    LayoutItem field = Item(LayoutKind::kEditField, {-1, 0, 0, 0}, "");  // NUL alone: odd
    field.font = "Application";
    layout.items = {label, check, field};

    // Words are stored low byte first: the count 3 is 3, 0, the word 256 is 0, 1 and the
    // coordinate -1 is FF FF. Every item opens with twelve bytes, eight of rectangle, two of flags
    // and two of kind, and what follows depends on the kind.
    const Bytes expected =
        ByteList()({3, 0})
        // static text: rectangle, flags, kind 8
        ({1, 0, 2, 0, 3, 0, 4, 0, 1, 1, 8, 0})("abc")({0})("Ab")({0, 0})({9, 0, 0, 0})
        // check box: kind 3, caption, word 256
        ({5, 0, 6, 0, 7, 0, 8, 0, 1, 1, 3, 0})("ab")({0, 0})({0, 1})
        // edit field: kind 10, empty text padded, font of 11
        ({0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 1, 1, 10, 0})({0, 0})("Application")({0})({0, 0, 0, 0})
            .Get();
    EXPECT_EQ(layout.Encode(), expected);
    const std::optional<Layout> parsed = Layout::Parse(expected);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->items, layout.items);
}

TEST(LayoutFormat, RadioGroupIsOneNumberedItemWithItsButtonsNumberedWithin) {
    Layout layout;
    LayoutItem placement = Item(LayoutKind::kFrame, {0, 17, 0, 16});
    placement.flagA = 0;
    placement.flagB = 0;
    layout.items = {
        Item(LayoutKind::kPushButton, {1, 1, 2, 2}, "OK"),
        Group({10, 40, 200, 100}, {"Day", "Week"}),
        placement,
    };
    const Bytes bytes = layout.Encode();
    // The stored count is of stored items: button, group start, two buttons, group
    // end, frame.
    EXPECT_EQ(bytes[0] | (bytes[1] << 8), 6);

    const std::optional<Layout> parsed = Layout::Parse(bytes);
    ASSERT_TRUE(parsed);
    // Six stored items give three numbered ones, since the two buttons and the end item stay
    // inside the group.
    ASSERT_EQ(parsed->Count(), 3);
    EXPECT_EQ(parsed->Item(1)->kind, LayoutKind::kPushButton);
    const LayoutItem* group = parsed->Item(2);
    ASSERT_EQ(group->kind, LayoutKind::kRadioGroup);
    ASSERT_EQ(group->buttons.size(), 2u);
    EXPECT_EQ(group->buttons[0].text, "Day");
    EXPECT_EQ(group->buttons[1].text, "Week");
    // The end item takes no number: the placement frame after the group is item 3.
    EXPECT_EQ(parsed->Item(3)->kind, LayoutKind::kFrame);
    EXPECT_EQ(parsed->Item(3)->flagA, 0);
    EXPECT_EQ(parsed->Item(3)->flagB, 0);
    EXPECT_EQ(parsed->Item(0), nullptr);
    EXPECT_EQ(parsed->Item(4), nullptr);
    EXPECT_EQ(parsed->items, layout.items);
}

TEST(LayoutFormat, GroupEndItemHasAnAllZeroRectangle) {
    Layout layout;
    layout.items = {Group({10, 40, 200, 100}, {"Day"})};
    const Bytes bytes = layout.Encode();
    // The group is the last item and its end has no payload, so the end item is the final twelve
    // bytes. It does not repeat the group's rectangle.
    const Bytes end(bytes.end() - 12, bytes.end());
    EXPECT_EQ(end, ByteList()({0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 5, 0}).Get());
}

// The names print dialog: fifteen items, the group as item 16 with three buttons,
// then "Message:", its field and "Print return address" as 17, 18 and 19.
TEST(LayoutFormat, NamesPrintDialogShapeNumbersTheItemsAfterTheGroupFromSeventeen) {
    Layout layout;
    for (int i = 1; i <= 15; ++i) {
        layout.items.push_back(Item(LayoutKind::kStaticText, {0, 0, 10, 10}, std::to_string(i)));
    }
    layout.items.push_back(
        Group({64, 228, 310, 290}, {"All names", "Only checked names", "Found names"}));
    layout.items.push_back(Item(LayoutKind::kStaticText, {10, 296, 80, 312}, "Message:"));
    layout.items.push_back(Item(LayoutKind::kEditField, {84, 296, 310, 312}));
    layout.items.push_back(
        Item(LayoutKind::kCheckBox, {10, 318, 200, 334}, "Print return address"));

    // The bytes hold 23 stored items: 15, then 5 for the group with its start and end, then 3.
    // Numbering gives 19, as the group counts once.
    const std::optional<Layout> parsed = Layout::Parse(layout.Encode());
    ASSERT_TRUE(parsed);
    ASSERT_EQ(parsed->Count(), 19);
    EXPECT_EQ(parsed->Item(16)->kind, LayoutKind::kRadioGroup);
    EXPECT_EQ(parsed->Item(16)->buttons.size(), 3u);
    EXPECT_EQ(parsed->Item(17)->text, "Message:");
    EXPECT_EQ(parsed->Item(18)->kind, LayoutKind::kEditField);
    EXPECT_EQ(parsed->Item(19)->text, "Print return address");
}

// Supplies items whose payloads differ in shape, with distinct values such as the bitmaps 4000 and
// 4001, so that swapped fields would show in a comparison. The word 65535 is the largest that can
// be stored.
Layout EveryKind() {
    Layout layout;
    LayoutItem button = Item(LayoutKind::kPushButton, {284, 163, 363, 183}, "Print...");
    button.value = 7;
    LayoutItem popup = Item(LayoutKind::kPopupMenu, {20, 11, 56, 27});
    popup.popup = 1130;
    LayoutItem list = Item(LayoutKind::kList, {8, 30, 300, 200});
    LayoutItem picture = Item(LayoutKind::kPictureButton, {10, 10, 35, 35});
    picture.bitmaps[0] = 4000;
    picture.bitmaps[1] = 4001;
    LayoutItem rule = Item(LayoutKind::kFrame, {8, 25, 300, 26});
    rule.value = 65535;
    LayoutItem label = Item(LayoutKind::kStaticText, {8, 8, 200, 24}, "C A L E N D A R");
    label.font = "APPLICATION";
    label.pointSize = 9;
    // A radio button may stand outside a group, and then it is a top-level item of its own.
    LayoutItem loneRadio = Item(LayoutKind::kRadioButton, {1, 2, 3, 4}, "alone");
    layout.items = {button, popup, list, picture, rule, label, loneRadio, Group({1, 1, 1, 1}, {})};
    return layout;
}

TEST(LayoutFormat, EveryKindRoundTrips) {
    const Layout layout = EveryKind();
    const std::optional<Layout> parsed = Layout::Parse(layout.Encode());
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->items, layout.items);
}

TEST(LayoutFormat, RefusesEveryTruncationAndTrailingBytes) {
    const Bytes bytes = EveryKind().Encode();
    // A cut before the last twelve bytes falls on an item border, but the stored count and the
    // open group still show that something is gone. Parsing must also use up the input, so one
    // extra byte is refused as well.
    test::ExpectEveryPrefixRefused<Layout>(bytes);
    test::ExpectTrailingByteRefused<Layout>(bytes);
}

TEST(LayoutFormat, RefusesDamagedItems) {
    // Each row: the stored count, then items as rectangle, flags, kind and payload.
    const struct {
        const char* name;
        // Apart from the empty row and the oversized count, the stored count agrees with the items
        // written, so the refusal has to come from the damage named in the row. The oversized
        // count claims 65535 items of at least twelve bytes, with fourteen bytes present.
        Bytes bytes;
    } damaged[] = {
        {"empty", {}},
        {"count far beyond the data",
         ByteList()({0xFF, 0xFF})({0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 17, 0, 1, 0}).Get()},
        {"unknown kind 9", ByteList()({1, 0})({1, 0, 2, 0, 3, 0, 4, 0, 1, 1, 9, 0, 0, 0}).Get()},
        {"unknown kind 0", ByteList()({1, 0})({1, 0, 2, 0, 3, 0, 4, 0, 1, 1, 0, 0, 0, 0}).Get()},
        {"group end outside a group",
         ByteList()({1, 0})({0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 5, 0}).Get()},
        {"group never ended", ByteList()({2, 0})({1, 0, 2, 0, 3, 0, 4, 0, 1, 1, 4, 0, 1, 0})(
                                  {1, 0, 2, 0, 3, 0, 4, 0, 1, 1, 6, 0})("a")({0})
                                  .Get()},
        {"group end with a rectangle", ByteList()({2, 0})({1, 0, 2, 0, 3, 0, 4, 0, 1, 1, 4, 0, 1,
                                                           0})({1, 0, 0, 0, 0, 0, 0, 0, 1, 1, 5, 0})
                                           .Get()},
        {"check box inside a group", ByteList()({3, 0})({1, 0, 2, 0, 3, 0, 4, 0, 1, 1, 4, 0, 1, 0})(
                                         {1, 0, 2, 0, 3, 0, 4, 0, 1, 1, 3, 0})("a")({0, 0, 0})(
                                         {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 5, 0})
                                         .Get()},
        {"caption without terminator",
         ByteList()({1, 0})({1, 0, 2, 0, 3, 0, 4, 0, 1, 1, 6, 0})("abc").Get()},
        {"pad byte that is not NUL",
         ByteList()({1, 0})({1, 0, 2, 0, 3, 0, 4, 0, 1, 1, 6, 0})("ab")({0, 7}).Get()},
    };
    for (const auto& row : damaged) {
        SCOPED_TRACE(row.name);
        // Parse reports damage through the empty result; Layout::Load is what turns it into a
        // raised error.
        EXPECT_FALSE(Layout::Parse(row.bytes));
    }
}

}  // namespace
}  // namespace vel
