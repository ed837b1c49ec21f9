/*
 * Checks the address book's core values without a window or a book file: card texts, header
 * letters, sort keys, tab positions and the byte blocks that keep settings. MakeCard turns field
 * and text pairs into a card in memory, which goes straight to the function under test. KeyText
 * then cuts the readable part out of a sort key. Blocks of settings are written with Bytes and
 * read back with FromBytes, which gives an empty optional for a block it refuses. The tests share
 * no state, so they run in any order.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/Card.h"
#include "core/ColumnSettings.h"
#include "core/HeaderLetter.h"
#include "core/ListSettings.h"
#include "core/NameIds.h"
#include "core/SortKey.h"
#include "core/ViewState.h"
#include "velcore/ByteOrder.h"
#include "velcore/RecordAccessor.h"
#include "views/TabStrip.h"

namespace names {
namespace {

using Fields = std::vector<std::pair<int, std::string>>;

// A field left out of the list is never set at all, which is how the cases below stand for missing
// text. The card comes back as the base record type, so a test that needs one of Card's own
// methods has to cast it.
vel::RecordPtr MakeCard(const Fields& fields) {
    auto card = std::make_shared<Card>();
    vel::RecordAccessor access(card);
    access.SetFieldShort(vel::kKindTag, kCardKind);
    for (const auto& [field, text] : fields) {
        access.SetFieldText(FieldTag(field), text);
    }
    return card;
}

// Building from a pair of iterators keeps the zero bytes that pad the key, where a C string would
// end at the first one. The id behind the text is left off.
std::string KeyText(const SortKey::Bytes& key) {
    return std::string(key.begin(), key.begin() + SortKey::kTextLength);
}

TEST(Card, DescribesItselfOnOneLineAndAsAnAddress) {
    // The line takes the second phone only when the first is missing. A title shows only after a
    // last name, so "Dr" vanishes from Cy's address. The space between the names is kept even with
    // one side empty: " Zed" in the line, "Bo " in the address. The company's line break stays for
    // an empty company, while other empty address lines are dropped, hence two breaks for a card
    // with nothing.
    const struct {
        const char* name;
        Fields fields;
        std::string line;
        std::string address;
    } cases[] = {
        {"whole", {{kFirstName, "Ann"}, {kLastName, "Lee"}, {kTitleField, "CEO"}, {kCompany, "Acme"},
                   {kAddress1, "1 Main St"}, {kCity, "Springfield"}, {kState, "IL"}, {kZip, "62701"},
                   {kCountry, "USA"}, {kPhone1, "555-1"}, {kPhone2, "555-2"}},
         "Ann Lee 555-1", "Ann Lee, CEO\r\nAcme\r\n1 Main St\r\nSpringfield, IL 62701\r\nUSA\r\n"},
        {"second phone", {{kFirstName, "Bo"}, {kPhone2, "555-2"}}, "Bo 555-2", "Bo \r\n\r\n"},
        {"last name only", {{kLastName, "Zed"}}, " Zed", "Zed\r\n\r\n"},
        {"title without a last name", {{kFirstName, "Cy"}, {kTitleField, "Dr"}}, "Cy", "Cy \r\n\r\n"},
        {"nothing", {}, "", "\r\n\r\n"},
    };
    for (const auto& c : cases) {
        const vel::RecordPtr card = MakeCard(c.fields);
        EXPECT_EQ(card->Describe(), c.line) << c.name;
        EXPECT_EQ(card->DescribeAgain(), c.address) << c.name;
    }
}

TEST(Card, IsEmptyWithoutTextWhateverItsCheckMark) {
    vel::RecordPtr card = MakeCard({});
    // The check mark is a number in a field of its own, so setting it must not make a blank card
    // count as filled.
    vel::RecordAccessor(card).SetFieldShort(kCheckedTag, 1);
    EXPECT_TRUE(card->IsEmpty());
    card = MakeCard({{kNotes, "x"}});
    EXPECT_FALSE(card->IsEmpty());
    EXPECT_TRUE(static_cast<Card&>(*card).IsEmptyExcept(kNotes));
}

TEST(Card, FilesUnderAWholeFirstCharacter) {
    // "é" comes back as its whole UTF-8 sequence and in its own case, while "zed" gives "Z". When
    // the sort field is empty the name stands in: sorting by city files Bo under "B". A zip that
    // starts with a digit gives a blank, and both a card without text and a sort by notes give
    // "A".
    const struct {
        Fields fields;
        int sortField;
        std::string letter;
    } cases[] = {
        {{{kFirstName, "émile"}}, kFirstName, "é"},
        {{{kLastName, "Ørsted"}, {kFirstName, "Hans"}}, kLastName, "Ø"},
        {{{kLastName, "zed"}}, kFirstName, "Z"},
        {{{kCompany, "acme"}}, kCompany, "A"},
        {{{kFirstName, "Bo"}}, kCity, "B"},
        {{{kCustom, "日本"}}, kCustom, "日"},
        {{{kZip, "12345"}}, kZip, " "},
        {{}, kLastName, "A"},
        {{{kFirstName, "Bo"}}, kNotes, "A"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HeaderLetter(*MakeCard(c.fields), c.sortField), c.letter) << c.letter;
    }
}

TEST(SortKey, PacksTheKeptCharactersUpperCasedThenTheId) {
    using namespace std::string_literals;
    // Twelve characters are shared out by index: eight and four for last and first name, so SMITH
    // takes three zeros before ANNA, or six and six by first name, so Alexander is cut to ALEXAN.
    // Without a last name the first name moves to the front but keeps its limit of four: JOAN,
    // then eight zeros. The s suffix is needed for literals holding zeros.
    const struct {
        const char* name;
        int index;
        Fields fields;
        std::string key;
    } cases[] = {
        {"Smith, Anna", SortKey::kByLast, {{kLastName, "Smith"}, {kFirstName, "Anna"}}, "SMITH\0\0\0ANNA"s},
        {"Smith, Bob", SortKey::kByLast, {{kLastName, "Smith"}, {kFirstName, "Bob"}}, "SMITH\0\0\0BOB\0"s},
        {"no last name", SortKey::kByLast, {{kFirstName, "Joanna"}}, "JOAN\0\0\0\0\0\0\0\0"s},
        {"first name of six", SortKey::kByFirst, {{kFirstName, "Alexander"}, {kLastName, "Zed"}},
         "ALEXANZED\0\0\0"s},
        {"company, else first", SortKey::kByCompany, {{kCompany, "acme"}, {kFirstName, "Al"}},
         "ACME\0\0\0\0AL\0\0"s},
        {"nothing", SortKey::kByZip, {}, std::string(12, '\0')},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(KeyText(SortKey::Build(c.index, *MakeCard(c.fields))), c.key) << c.name;
    }
}

TEST(SortKey, EqualTextsOrderByTheIdMostSignificantByteFirst) {
    const SortKey::Bytes mc = SortKey::FromTexts(SortKey::kByLast, "McDonald", "", 0x01020304);
    const SortKey::Bytes caps = SortKey::FromTexts(SortKey::kByLast, "MCDONALD", "", 0x01020305);
    EXPECT_EQ(KeyText(mc), KeyText(caps));
    // The id starts at byte 12, right behind the text. This line is what pins the byte order: the
    // comparison below would also hold with the low byte first, since these ids differ in that
    // byte alone.
    EXPECT_EQ(vel::LoadBE32(mc.data() + 12), 0x01020304u);
    EXPECT_LT(mc, caps);
    // Alexander and Alexandra tie on six letters; the last name decides.
    EXPECT_GT(SortKey::FromTexts(SortKey::kByFirst, "Alexander", "Zed"),
              SortKey::FromTexts(SortKey::kByFirst, "Alexandra", "Young"));
}

TEST(TabStrip, GivesTheLeftOverPixelsToTheRightmostTabs) {
    // 640 pixels, 28 tabs: 22 each, and the 24 rightmost 23.
    int wider = 0;
    // Each width is the distance to the next tab's left edge, with the strip's own width closing
    // the last one. The expected widths add up exactly: 4 x 22 + 24 x 23 = 640.
    for (int i = 0; i < 28; ++i) {
        const int right = i + 1 < 28 ? TabStrip::TabLeft(i + 1, 640, 28) : 640;
        const int width = right - TabStrip::TabLeft(i, 640, 28);
        EXPECT_EQ(width, i < 4 ? 22 : 23) << "tab " << i;
        wider += width == 23 ? 1 : 0;
    }
    EXPECT_EQ(wider, 24);
    EXPECT_EQ(TabStrip::TabLeft(0, 640, 28), 0);
    EXPECT_EQ(TabStrip::TabLeft(0, 260, 26), 0);
    EXPECT_EQ(TabStrip::TabLeft(25, 260, 26), 250);
}

TEST(SettingsBlocks, ColumnsAndTheListReadBackBigEndian) {
    ColumnSettings columns;
    columns.At(2).field = kNotes;
    columns.At(1).width = 300;
    columns.SetVisibleCount(3);
    const std::string bytes = columns.Bytes();
    // Five columns of six bytes each. Within a column the shown flag ends at byte 1, the width
    // fills bytes 2 and 3, and the field is at byte 4; column 1 therefore starts at byte 6.
    ASSERT_EQ(bytes.size(), 30u);
    EXPECT_EQ(uint8_t(bytes[6 + 2]), 1);  // 300 = 0x012C, high byte first
    EXPECT_EQ(uint8_t(bytes[6 + 3]), 0x2C);
    const std::optional<ColumnSettings> back = ColumnSettings::FromBytes(bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->VisibleCount(), 3);
    EXPECT_EQ(back->At(1).width, 300);
    EXPECT_EQ(back->At(2).field, kNotes);

    ListSettings list{'K', 12};
    const std::optional<ListSettings> listBack = ListSettings::FromBytes(list.Bytes());
    ASSERT_TRUE(listBack);
    EXPECT_EQ(listBack->tab, 'K');
    EXPECT_EQ(listBack->sort, 12);
    // The length is given because the block starts with a zero byte: two bytes of tab, then two of
    // sort.
    EXPECT_EQ(list.Bytes(), std::string("\0K\0\x0C", 4));
}

TEST(SettingsBlocks, BlocksWithValuesNoListCanShowKeepTheDefaults) {
    const std::string good = ColumnSettings().Bytes();
    // Copies the default block and changes one byte, so each refusal built this way comes from
    // that byte alone.
    auto with = [&](size_t at, uint8_t byte) {
        std::string bytes = good;
        bytes[at] = char(byte);
        return bytes;
    };
    const struct {
        const char* name;
        std::string bytes;
    } columns[] = {
        {"short", good.substr(0, 29)},
        {"long", good + '\0'},
        {"field 0", with(4, 0)},
        {"field 17", with(4, 17)},
        {"width 74", with(3, 74)},
        {"a shown column after a hidden one", with(19, 1)},
        {"one column shown", with(7, 0)},
        {"visible 2", with(1, 2)},
    };
    for (const auto& c : columns) {
        EXPECT_FALSE(ColumnSettings::FromBytes(c.bytes)) << c.name;
    }
    // The tabs and sorts sit just outside what is accepted: '@' comes right before 'A', and 7 and
    // 14 enclose the sorts. The last block is one byte short.
    for (const std::string& bytes : {std::string("\0@\0\x08", 4), std::string("\0A\0\x07", 4),
                                     std::string("\0A\0\x0E", 4), std::string("\0\x02\0\x08", 4),
                                     std::string("\0A\0", 3)}) {
        EXPECT_FALSE(ListSettings::FromBytes(bytes));
    }
    EXPECT_TRUE(ListSettings::FromBytes(std::string("\0\x01\0\x08", 4)));  // the checked tab
}

TEST(SettingsBlocks, TheViewStateIsKeptInMemoryOrderBehindItsMarker) {
    ViewState state;
    // The rectangle's fourth number is its right edge, as the check of 400 below shows; MakeRect
    // elsewhere takes left, top, right, bottom.
    state.SetEntry(ViewState::kCardEntry, {kCardWindow, vel::Rect{10, 20, 300, 400}, 0x0A0B0C0D, 1});
    const std::string bytes = state.Bytes();
    ASSERT_EQ(bytes.size(), 146u);
    EXPECT_EQ(uint8_t(bytes[0]), 0x77);
    // The numbers here are little-endian, unlike in the column and list blocks. The list window's
    // entry is there although the test set only the card's.
    EXPECT_EQ(vel::LoadLE16(reinterpret_cast<const uint8_t*>(bytes.data()) + 2), kListWindow);
    EXPECT_EQ(vel::LoadLE32(reinterpret_cast<const uint8_t*>(bytes.data()) + 60), 0x0A0B0C0Du);
    EXPECT_EQ(vel::LoadLE16(reinterpret_cast<const uint8_t*>(bytes.data()) + 96), 1);
    const std::optional<ViewState> back = ViewState::FromBytes(bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->GetEntry(ViewState::kCardEntry).frame.right, 400);
    // Another marker, or a block of another length, is no view state.
    std::string other = bytes;
    other[0] = 'x';
    EXPECT_FALSE(ViewState::FromBytes(other));
    EXPECT_FALSE(ViewState::FromBytes(bytes.substr(0, 145)));
}

}  // namespace
}  // namespace names
