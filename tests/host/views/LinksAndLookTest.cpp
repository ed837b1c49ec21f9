/*
 * Checks links from one record to another, the mapping of typeface names to font families, and the
 * measures used for drawing. A link is stored as bytes in a field of the linking record, and
 * following one whose item can't be shown asks the user whether to remove it. The font and grid
 * tests compare exact numbers, which is possible because the headless metrics are fixed.
 */
#include <gtest/gtest.h>

#include "ViewsFixture.h"
#include "velcore/ErrorFrame.h"
#include "velcore/HostFont.h"
#include "velcore/HostLook.h"
#include "velcore/RecordLinks.h"
#include "velcore/RectMath.h"

namespace vel::test {
namespace {

class LinksTest : public ViewsTest {};

TEST_F(LinksTest, ALinkNamesTheFileTheKindAndTheRecord) {
    ViewsDocument& notes = NewDocument("notes.tst");
    ViewsDocument& tasks = NewDocument("tasks.tst");
    RecordPtr note = Committed(notes, "See the task");
    RecordPtr task = Committed(tasks, "Buy milk");
    EXPECT_EQ(GetRecordLink(*note), std::nullopt);

    SetRecordLink(*note, *task);
    // SetRecordLink only changes the record in hand; committing it is the caller's part.
    notes.Store()->CommitRecord(*note);
    const std::optional<RecordLink> link = GetRecordLink(*note);
    ASSERT_TRUE(link);
    EXPECT_EQ(link->path, tasks.Path());
    EXPECT_EQ(KindCodeText(link->kind), "VTST");
    EXPECT_EQ(link->id, task->Id());
    // Encoding and decoding must give back an equal link, with path, kind and id unharmed.
    EXPECT_EQ(RecordLink::Decode(link->Encode()), link);

    // A field that does not read as a link is no link.
    for (const std::string& junk :
         {std::string(), std::string("\x01\x02\x03"), std::string(8, '\0') + "x"}) {
        // The bytes are written straight into the field, past SetRecordLink, to reach the
        // decoder's refusals.
        RecordAccessor(note).SetFieldBytes(RecordLink::kLinkTag, junk);
        EXPECT_EQ(GetRecordLink(*note), std::nullopt);
    }
    RemoveRecordLink(*note);
    EXPECT_FALSE(note->Data().HasField(RecordLink::kLinkTag));

    // Only a record that is in a file can be linked to.
    RecordPtr uncommitted = tasks.Store()->NewRecord();
    // Guarded returns true when the call inside it fails, and the error code stays pending until
    // it is cleared below.
    EXPECT_TRUE(Guarded(nullptr, [&] { SetRecordLink(*note, *uncommitted); }));
    EXPECT_EQ(PendingError(), kErrBadArgument);
    ClearPendingError();
}

TEST_F(LinksTest, FollowingALinkToAnItemThatIsGoneOffersToRemoveIt) {
    ViewsDocument& notes = NewDocument("notes.tst");
    ViewsDocument& tasks = NewDocument("tasks.tst");
    RecordPtr note = Committed(notes, "See the task");
    SetRecordLink(*note, *Committed(tasks, "Buy milk"));
    // The note is committed with its link, so that being unmodified at the end shows that the
    // removal made its own commit.
    notes.Store()->CommitRecord(*note);

    // No plug-in serves ".tst" files: the item cannot be shown.
    Dialogs().QueueAnswer("no");
    // The result is false for both answers because the item wasn't shown; the answer decides only
    // whether the link stays.
    EXPECT_FALSE(FollowLink(*note));
    EXPECT_TRUE(GetRecordLink(*note)) << "kept when the user says no";
    Dialogs().QueueAnswer("yes");
    EXPECT_FALSE(FollowLink(*note));
    EXPECT_FALSE(GetRecordLink(*note));
    EXPECT_FALSE(note->IsModified()) << "the removal was committed";
    EXPECT_EQ(Dialogs().History().size(), 2u);
}

TEST(HostFontTest, TheResourcesTypefacesAreTheLiberationFamilies) {
    const struct {
        const char* name;
        const char* family;
    } cases[] = {{"Application", "Liberation Sans"}, {"APPLICATION", "Liberation Sans"},
                 {"Arial", "Liberation Sans"},       {"Times New Roman", "Liberation Serif"},
                 {"Courier", "Liberation Mono"},     {"DejaVu Sans", "DejaVu Sans"}};
    for (const auto& c : cases) {
        // "Application" matches in either case, and a name without a mapping, such as "DejaVu
        // Sans", passes through unchanged.
        EXPECT_EQ((HostFont{c.name, 9, 0}.FamilyName()), c.family) << c.name;
    }
    EXPECT_EQ((HostFont{"Arial", 9, 0}.WithStyle(2)), (HostFont{"Arial", 9, HostFont::kItalic}));
}

class LookTest : public ViewsTest {};

TEST_F(LookTest, HeadlessMetricsAreFixedNumbers) {
    EXPECT_EQ(FontHeight(HostFont{"Application", 9, 0}), 12);
    // At size 9 a character is 5 wide, so "Lunch" takes 5 x 5 = 25. Bold adds one pixel to each: 2
    // x 6 = 12.
    EXPECT_EQ(TextWidth(HostFont{"Application", 9, 0}, "Lunch"), 25);
    EXPECT_EQ(TextWidth(HostFont{"Arial", 14, 0}, "10"), 16);
    EXPECT_EQ(TextWidth(HostFont{"Arial", 9, HostFont::kBold}, "ab"), 12);
    EXPECT_EQ(TextWidth(HostFont{"Arial", 9, 0}, "\xC3\xA9t\xC3\xA9"), 15)
        << "characters, not bytes";
}

TEST_F(LookTest, TheGridGivesTheSurplusPixelsToTheLastColumnsAndRows) {
    const HostLook& look = TheLook();
    const Rect body = MakeRect(0, 20, 703, 272);  // 703 = 7 x 100 + 3; 252 = 5 x 50 + 2
    EXPECT_EQ(look.Grid(body, 5, 7, 0, 0).outer, MakeRect(0, 20, 100, 70));
    // The 3 surplus pixels go to columns 4 to 6, so column 4 is 101 wide, from 400 to 501.
    // Likewise rows 3 and 4 are 51 high, and the last one starts at 20 + 3 x 50 + 51 = 221.
    EXPECT_EQ(look.Grid(body, 5, 7, 0, 4).outer, MakeRect(400, 20, 501, 70));
    EXPECT_EQ(look.Grid(body, 5, 7, 4, 6).outer, MakeRect(602, 221, 703, 272));
    const HostLook::GridCell cell = look.Grid(body, 5, 7, 1, 1);
    // The outer cell ends at 200 and 120. The inner one gives up one more pixel on the right and
    // at the bottom before the margins are taken off, hence 199 and 119.
    EXPECT_EQ(cell.inner, MakeRect(100 + look.listMargins.left, 70 + look.listMargins.top,
                                   199 - look.listMargins.right, 119 - look.listMargins.bottom));
}

}  // namespace
}  // namespace vel::test
