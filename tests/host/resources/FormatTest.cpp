// Window templates, menus, popup records, picture slices and dialogs: their stored
// bytes, round trips, and refusal of damaged bytes.
#include <gtest/gtest.h>

#include "StoredBytes.h"
#include "velcore/DialogTemplate.h"
#include "velcore/MenuResource.h"
#include "velcore/PictureSlice.h"
#include "velcore/PopupRecord.h"
#include "velcore/WindowTemplate.h"

namespace vel {
namespace {

using test::ByteList;
using test::Bytes;

TEST(WindowTemplateFormat, StoresUnpaddedNameThenFrameStylesAndReservedWords) {
    WindowTemplate window;
    window.name = "Note";  // five bytes with the NUL, and no pad after it
    window.frame = Rect{110, 90, 270, 250};
    window.styleA = 0;
    window.styleB = 12;
    // Words are stored with the low byte first: the edge 270 is 0x010E and becomes 14, 1. The
    // leading 0 ends the name, so the words after it start at an odd offset. The two styles follow
    // the frame, then two words that are zero.
    const Bytes expected =
        ByteList()("Note")({0, 110, 0, 90, 0, 14, 1, 250, 0})({0, 0, 12, 0, 0, 0, 0, 0}).Get();
    EXPECT_EQ(window.Encode(), expected);

    const std::optional<WindowTemplate> parsed = WindowTemplate::Parse(expected);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->name, "Note");
    EXPECT_EQ(parsed->frame, window.frame);
    EXPECT_EQ(parsed->styleB, 12);
    // The record has to fill its bytes exactly: cut short anywhere or followed by one more byte,
    // it is refused.
    test::ExpectEveryPrefixRefused<WindowTemplate>(expected);
    test::ExpectTrailingByteRefused<WindowTemplate>(expected);
}

TEST(WindowTemplateFormat, KeepsNegativeEdgesAndLargeStyles) {
    WindowTemplate window;
    window.name = "Print Calendar";
    // Edges are signed 16-bit words, and -32768 and 32767 are the ends of their range. The style
    // 65535 below needs the unsigned range and must not come back as -1.
    window.frame = Rect{-5, -32768, 32767, 470};
    window.styleA = 128;
    window.styleB = 65535;
    const std::optional<WindowTemplate> parsed = WindowTemplate::Parse(window.Encode());
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->frame, window.frame);
    EXPECT_EQ(parsed->styleA, 128);
    EXPECT_EQ(parsed->styleB, 65535);
}

TEST(PopupRecordFormat, StoresMenuIdThenUnpaddedTitle) {
    const PopupRecord record{1060, "Print Format"};
    // 1060 is 0x0424, stored as 0x24, 0x04. The title follows at once and ends with its NUL,
    // without padding.
    const Bytes expected = ByteList()({0x24, 0x04})("Print Format")({0}).Get();
    EXPECT_EQ(record.Encode(), expected);
    const std::optional<PopupRecord> parsed = PopupRecord::Parse(expected);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->menuId, 1060);
    EXPECT_EQ(parsed->title, "Print Format");
    test::ExpectEveryPrefixRefused<PopupRecord>(expected);
    test::ExpectTrailingByteRefused<PopupRecord>(expected);
}

TEST(PictureSliceFormat, StoresEightWords) {
    const PictureSlice slice{16000, 16001, 31, 62, 56, 87};
    // 16000 is 0x3E80 and 16001 is 0x3E81, low byte first. The six fields take six words; the last
    // two are zero and have no field in the struct.
    const Bytes expected =
        ByteList()({0x80, 0x3E, 0x81, 0x3E, 31, 0, 62, 0, 56, 0, 87, 0, 0, 0, 0, 0}).Get();
    EXPECT_EQ(slice.Encode(), expected);
    const std::optional<PictureSlice> parsed = PictureSlice::Parse(expected);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->bitmap, 16000);
    EXPECT_EQ(parsed->mask, 16001);
    EXPECT_EQ(parsed->left, 31);
    EXPECT_EQ(parsed->top, 62);
    EXPECT_EQ(parsed->right, 56);
    EXPECT_EQ(parsed->bottom, 87);
    test::ExpectEveryPrefixRefused<PictureSlice>(expected);
    test::ExpectTrailingByteRefused<PictureSlice>(expected);
}

// Mixes what a menu item can carry: command ids, items by position, a separator with an empty
// caption, and two flags combined in one word.
MenuResource SampleMenu() {
    MenuResource menu;
    menu.items = {
        {20553, 0, 0, "&New Event\tCtrl+I"},
        {MenuResource::kByPosition, 0, MenuResource::kSeparator, ""},
        {MenuResource::kByPosition, 0, 0, "Show &Month"},
        {20600, 5100, MenuResource::kChecked | MenuResource::kDisabled, "High"},
    };
    return menu;
}

TEST(MenuResourceFormat, StoresItemsWithEvenPaddedCaptions) {
    MenuResource menu;
    menu.items = {{7, 0, 0, "ab"}, {MenuResource::kByPosition, 5100, 0, "abc"}};
    // The count comes first, then three words and the caption for an item. "ab" and its NUL take
    // three bytes and get one pad byte; "abc" and its NUL take four and get none. 5100 is 0x13EC,
    // stored as 0xEC, 0x13.
    const Bytes expected = ByteList()({2, 0})({7, 0, 0, 0, 0, 0})("ab")({0, 0})(
                               {0xFF, 0xFF, 0xEC, 0x13, 0, 0})("abc")({0})
                               .Get();
    EXPECT_EQ(menu.Encode(), expected);
}

TEST(MenuResourceFormat, RoundTripsAndRefusesDamage) {
    const MenuResource menu = SampleMenu();
    const Bytes bytes = menu.Encode();
    const std::optional<MenuResource> parsed = MenuResource::Parse(bytes);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->items, menu.items);
    EXPECT_TRUE(parsed->items[1].IsSeparator());
    test::ExpectEveryPrefixRefused<MenuResource>(bytes);
    test::ExpectTrailingByteRefused<MenuResource>(bytes);

    // The first row announces 65535 items and has none, so the count must be held against the
    // bytes that are there. In the third, "x" stands where the pad byte of "ab" belongs. The last
    // is too short even for the count.
    const struct {
        const char* name;
        Bytes bytes;
    } damaged[] = {
        {"count far beyond the data", ByteList()({0xFF, 0xFF}).Get()},
        {"caption without terminator", ByteList()({1, 0, 1, 0, 0, 0, 0, 0})("abc").Get()},
        {"pad byte that is not NUL", ByteList()({1, 0, 1, 0, 0, 0, 0, 0})("ab")({0, 'x'}).Get()},
        {"odd length", ByteList()({1}).Get()},
    };
    for (const auto& row : damaged) {
        SCOPED_TRACE(row.name);
        EXPECT_FALSE(MenuResource::Parse(row.bytes));
    }
}

// Has items of six kinds. The edit field has a negative x, so positions must be stored as signed
// numbers, and its empty caption must survive as well. "&&" is kept as two characters.
DialogTemplate SampleDialog() {
    DialogTemplate dialog;
    dialog.caption = "Recurrence delete";
    dialog.font = "Arial";
    dialog.pointSize = 8;
    dialog.x = 7;
    dialog.y = 18;
    dialog.width = 263;
    dialog.height = 93;
    using Kind = DialogTemplate::ItemKind;
    dialog.items = {
        {Kind::kDefaultButton, 1, 204, 76, 54, 13, "Delete This"},
        {Kind::kButton, 3, 145, 76, 54, 13, "This && Future"},
        {Kind::kText, 0xFFFF, 96, 9, 158, 61, "You are deleting a recurring event."},
        {Kind::kPicture, 0xFFFF, 10, 10, 32, 32, "Query"},
        {Kind::kCheckBox, 4, 10, 70, 120, 12, "Do not ask me again!"},
        {Kind::kEdit, 5, -10, 50, 120, 12, ""},
    };
    return dialog;
}

TEST(DialogTemplateFormat, RoundTripsAndRefusesDamage) {
    const DialogTemplate dialog = SampleDialog();
    const Bytes bytes = dialog.Encode();
    const std::optional<DialogTemplate> parsed = DialogTemplate::Parse(bytes);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->caption, dialog.caption);
    EXPECT_EQ(parsed->font, dialog.font);
    EXPECT_EQ(parsed->pointSize, 8);
    EXPECT_EQ(parsed->x, 7);
    EXPECT_EQ(parsed->y, 18);
    EXPECT_EQ(parsed->width, 263);
    EXPECT_EQ(parsed->height, 93);
    EXPECT_EQ(parsed->items, dialog.items);
    test::ExpectEveryPrefixRefused<DialogTemplate>(bytes);
    test::ExpectTrailingByteRefused<DialogTemplate>(bytes);

    // An item of a kind the host does not know cannot be shown: refused.
    for (uint16_t kind : {0, 7, 0xFFFF}) {
        SCOPED_TRACE(kind);
        DialogTemplate one;
        // The cast lets Encode store a number that has no named kind, so the refusal has to come
        // from Parse.
        one.items = {{DialogTemplate::ItemKind(kind), 1, 0, 0, 10, 10, "x"}};
        EXPECT_FALSE(DialogTemplate::Parse(one.Encode()));
    }
}

TEST(StoredStrings, StopAtAnEmbeddedNulSoTheRecordStaysReadable) {
    // The explicit length of 5 keeps the NUL and the "cd" behind it in the string. If Encode
    // stored them, Parse would end the title at the NUL and refuse the record because of the bytes
    // left over.
    PopupRecord record{1, std::string("ab\0cd", 5)};
    const std::optional<PopupRecord> parsed = PopupRecord::Parse(record.Encode());
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->title, "ab");
}

}  // namespace
}  // namespace vel
