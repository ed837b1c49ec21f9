// The plug-in's own classes: the colour schemes and the fields of a note.
#include <gtest/gtest.h>

#include "core/Note.h"
#include "core/NoteAccessor.h"
#include "core/NoteIds.h"
#include "views/NoteScheme.h"

namespace notes {
namespace {

TEST(NoteScheme, PlainIsWhiteAndBlackAndWhiteDisplaysShowNothingElse) {
    for (int16_t level : {1, 4, 8, 24}) {
        // Only 1 to 3 are colours. The values on either side, 0 and 4, and the far ones, -1 and
        // 99, all fall back to white for both body and strip, whatever the display.
        for (int scheme : {-1, 0, 4, 99}) {
            SCOPED_TRACE(testing::Message() << "level " << level << " scheme " << scheme);
            EXPECT_EQ(NoteScheme::For(scheme, level), (NoteScheme{vel::kWhite, vel::kWhite}));
        }
    }
    for (int scheme : {1, 2, 3}) {
        EXPECT_EQ(NoteScheme::For(scheme, 1), (NoteScheme{vel::kWhite, vel::kWhite})) << scheme;
    }
}

TEST(NoteScheme, FewColoursAreSaturatedAndEightBitsOrMorePastel) {
    struct Case {
        int scheme;
        int16_t level;
        NoteScheme expected;
    };
    // Levels 7 and 8 sit on either side of the switch. Scheme 1 has a body of 65535, 65535, 0 at
    // level 7 and gains a blue of 39321 at level 8; its strip is the darker second colour in each
    // pair.
    const Case cases[] = {
        {1, 4, {{65535, 65535, 0}, {34952, 34952, 0}}},
        {2, 4, {{65535, 0, 65535}, {34952, 0, 34952}}},
        {3, 4, {{0, 65535, 65535}, {0, 34952, 34952}}},
        {1, 7, {{65535, 65535, 0}, {34952, 34952, 0}}},
        {1, 8, {{65535, 65535, 39321}, {52428, 52428, 26214}}},
        {2, 8, {{65535, 39321, 65535}, {52428, 26214, 52428}}},
        {3, 24, {{39321, 65535, 65535}, {26214, 52428, 52428}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " scheme " << c.scheme);
        EXPECT_EQ(NoteScheme::For(c.scheme, c.level), c.expected);
    }
}

vel::RecordPtr NewNote() {
    return std::make_shared<Note>();
}

TEST(NoteAccessor, AColourIsOneOfTheFourOrNone) {
    struct Case {
        const char* name;
        // The cases pass an explicit length because a zero byte ends a plain literal: without it
        // "\x00\x00" would become an empty string and be taken for an absent field. The low byte
        // comes first, so "\x02\x00" is 2 and "\xFE\xFF" is -2.
        std::string bytes;  // absent when empty
        std::optional<int16_t> expected;
    };
    const Case cases[] = {
        {"absent", "", std::nullopt},
        {"plain", std::string("\xFF\xFF", 2), int16_t(-1)},
        {"first", std::string("\x00\x00", 2), int16_t(0)},
        {"third", std::string("\x02\x00", 2), int16_t(2)},
        {"too large", std::string("\x03\x00", 2), std::nullopt},
        {"too small", std::string("\xFE\xFF", 2), std::nullopt},
        {"wrong width", std::string("\x01\x00\x00\x00", 4), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NoteAccessor note(NewNote());
        if (!c.bytes.empty()) {
            note.SetFieldBytes(kColourTag, c.bytes);
        }
        // The accepted values are -1, 0, 1 and 2. The four-byte case would read as a valid 1, yet
        // it is refused for its width alone.
        EXPECT_EQ(note.ColourIndex(), c.expected);
    }
}

TEST(NoteAccessor, TheFrameIsStoredInTheOrderOfTheHostsFrame) {
    NoteAccessor note(NewNote());
    // With no frame fields set, each side reads as 0, and that empty rectangle counts as unusable,
    // so callers can tell a missing frame from a real one.
    EXPECT_EQ(note.Frame(), vel::Rect{});
    EXPECT_FALSE(NoteAccessor::IsUsableFrame(note.Frame()));
    note.SetFrame(vel::Rect{10, 20, 300, 400});
    // Four different numbers are used so that two swapped sides cannot pass. Reading the tags one
    // by one pins the layout in the file, which a round trip through Frame alone would not.
    EXPECT_EQ(note.GetFieldShort(0x0028), 10);   // top
    EXPECT_EQ(note.GetFieldShort(0x0128), 20);   // left
    EXPECT_EQ(note.GetFieldShort(0x0228), 300);  // bottom
    EXPECT_EQ(note.GetFieldShort(0x0328), 400);  // right
    EXPECT_EQ(note.Frame(), (vel::Rect{10, 20, 300, 400}));
    EXPECT_TRUE(NoteAccessor::IsUsableFrame(note.Frame()));
}

TEST(NoteAccessor, MakeNoteSetsTheKindOnlyWhenItDiffers) {
    vel::RecordPtr record = NewNote();
    NoteAccessor note(record);
    note.MakeNote();
    EXPECT_EQ(note.GetRecordKind(), 4000);
    EXPECT_TRUE(record->Data().HasField(vel::kKindTag));
    EXPECT_TRUE(record->IsEmpty()) << "a kind alone is no note worth keeping";
    note.SetFieldText(vel::kTextTag, "x");
    EXPECT_FALSE(record->IsEmpty());
    // Emptying the text makes the record empty again, although its kind and now a frame are still
    // set. Text is what decides here whether a note is kept.
    note.SetFieldText(vel::kTextTag, "");
    note.SetFrame(vel::Rect{1, 2, 3, 4});
    EXPECT_TRUE(record->IsEmpty()) << "a frame without text is no note either";
}

}  // namespace
}  // namespace notes
