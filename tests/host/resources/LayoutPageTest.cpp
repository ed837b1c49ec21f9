// Pages built from the compiled layouts: the controls by number, radio groups,
// edit fields with their limits, and the errors of wrong numbers and kinds.
#include <gtest/gtest.h>

#include <limits>

#include "RaisedError.h"
#include "resources/ContainerWriter.h"
#include "velcore/LayoutPage.h"

namespace vel {
namespace {

// Loads compiled layouts of the test binary's own module into a page and works on the controls
// through free functions that take a control reference. SetUp opens the module and TearDown closes
// it, and both fixture members are built anew for each test. Controls are looked up by a number
// counted from 1, then read or changed by value, by text or by typed characters. Refused requests
// come out of RaisedError as a HostError, whose code and text are then checked.
class LayoutPageTest : public ::testing::Test {
protected:
    void SetUp() override { module_ = OpenModuleResources(nullptr, ThisModule()); }
    void TearDown() override { CloseModuleResources(module_); }

    ResourceModule* module_ = nullptr;
    HostLayoutPage page_;
};

TEST_F(LayoutPageTest, BuildsOneControlPerTopLevelItemNumberedFromOne) {
    LoadLayout(page_, 3007, module_);
    EXPECT_EQ(page_.LayoutId(), 3007);
    ASSERT_EQ(page_.ControlCount(), 13);
    for (int n = 1; n <= 13; ++n) {
        EXPECT_EQ(LayoutControl(page_, n).Number(), n);
    }
    EXPECT_EQ(LayoutControl(page_, 1).Kind(), LayoutKind::kStaticText);
    EXPECT_EQ(GetEditText(LayoutControl(page_, 1)), "C A L E N D A R");
    EXPECT_EQ(LayoutControl(page_, 6).Kind(), LayoutKind::kEditField);
    EXPECT_EQ(GetEditText(LayoutControl(page_, 6)), "60");
    EXPECT_EQ(LayoutControl(page_, 11).Kind(), LayoutKind::kFrame);
    EXPECT_EQ(LayoutControl(page_, 11).Item().rect, (LayoutRect{8, 25, 300, 26}));
}

TEST_F(LayoutPageTest, ControlNumberOutsideThePageRaisesBadArgument) {
    LoadLayout(page_, 3007, module_);
    // The page holds controls 1 to 13, so 0 and 14 are the nearest wrong numbers on either side.
    for (int number : {0, -1, 14}) {
        SCOPED_TRACE(number);
        const HostError error = test::RaisedError([&] { LayoutControl(page_, number); });
        EXPECT_EQ(error.Code(), kErrBadArgument);
        EXPECT_NE(error.Info().find("layout 3007"), std::string::npos);
    }
    // The page's own lookup answers null for the same number that LayoutControl turns into an
    // error, so callers of Control must check the pointer.
    EXPECT_EQ(page_.Control(14), nullptr);
}

TEST_F(LayoutPageTest, CheckBoxesHoldZeroOrOne) {
    LoadLayout(page_, 3007, module_);
    HostControl& alarm = LayoutControl(page_, 2);
    EXPECT_EQ(GetControlValue(alarm), 0);
    EXPECT_EQ(GetControlValue(LayoutControl(page_, 3)), 1);  // `value 1` in the script
    SetControlValue(alarm, 1);
    EXPECT_EQ(GetControlValue(alarm), 1);
    // 256 has a zero low byte, so a value cut to eight bits would read back as 0. The box must
    // still read 1.
    SetControlValue(alarm, 256);
    EXPECT_EQ(GetControlValue(alarm), 1);
    SetControlValue(alarm, 0);
    EXPECT_EQ(GetControlValue(alarm), 0);
}

TEST_F(LayoutPageTest, NumberFieldTakesOnlyAllowedCharactersUpToItsLength) {
    LoadLayout(page_, 3007, module_);
    HostControl& duration = LayoutControl(page_, 9);
    SetEditMaxLength(duration, 3);
    SetEditCharset(duration, "1234567890");
    // Traced: 1 and 2 go in, a is not in the set, 4 fills the third place and 5 finds no room. The
    // result counts what went in, not what was offered.
    EXPECT_EQ(duration.TypeText("12a45"), 3u);
    EXPECT_EQ(GetEditText(duration), "124");
    EXPECT_EQ(duration.TypeText("7"), 0u);  // full
    EXPECT_EQ(GetEditNumber(duration), 124);

    // Setting the text cuts it too, and a lower limit cuts what is there.
    SetEditText(duration, "98765");
    EXPECT_EQ(GetEditText(duration), "987");
    SetEditMaxLength(duration, 2);
    EXPECT_EQ(GetEditText(duration), "98");
}

TEST_F(LayoutPageTest, EditNumberRoundTrips) {
    LoadLayout(page_, 3007, module_);
    HostControl& field = LayoutControl(page_, 6);
    // The smallest value needs eleven characters with its sign, and its magnitude does not fit in
    // int32_t, so reading the digits first and negating afterwards would overflow.
    for (int32_t value :
         {0, 45, -7, std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min()}) {
        SCOPED_TRACE(value);
        SetEditNumber(field, value);
        EXPECT_EQ(GetEditText(field), std::to_string(value));
        EXPECT_EQ(GetEditNumber(field), value);
    }
}

TEST_F(LayoutPageTest, EditNumberReadsTheNumberAtTheStartOfTheText) {
    LoadLayout(page_, 3007, module_);
    HostControl& field = LayoutControl(page_, 6);
    const struct {
        const char* text;
        // Leading spaces and a sign are accepted, reading stops at the first other character, and
        // text without digits gives 0. Numbers out of range stop at the nearest int32_t limit
        // instead of wrapping.
        int32_t number;
    } rows[] = {
        {"", 0},
        {"abc", 0},
        {"12abc", 12},
        {"  -5", -5},
        {"+8", 8},
        {"-", 0},
        {"99999999999", std::numeric_limits<int32_t>::max()},
        {"-99999999999", std::numeric_limits<int32_t>::min()},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        SetEditText(field, row.text);
        EXPECT_EQ(GetEditNumber(field), row.number);
    }
}

TEST_F(LayoutPageTest, TextLimitsNeverSplitACharacter) {
    LoadLayout(page_, 3007, module_);
    HostControl& field = LayoutControl(page_, 6);
    // The limit counts bytes. The text below is 1 + 2 + 2 bytes, so a cut at 4 would fall inside
    // the second accented letter, and the whole letter is dropped, leaving 3 bytes.
    SetEditMaxLength(field, 4);
    SetEditText(field, "a\xC3\xA9\xC3\xA9");  // "aéé": five bytes
    EXPECT_EQ(GetEditText(field), "a\xC3\xA9");

    SetEditText(field, "");
    // The literal is in two parts because a hex escape takes in all hex digits after it, and the
    // letter a would become part of the escape.
    SetEditCharset(field,
                   "\xC3\xA9"
                   "a");
    // "é" is allowed, "ü" and a stray continuation byte are not.
    EXPECT_EQ(field.TypeText("\xC3\xBC\x80\xC3\xA9"
                             "a"
                             "\xC3\xA9"),
              3u);
    // The last accented letter is allowed but needs two bytes, and 3 of the 4 are used, so it is
    // left out whole. The typed count of 3 is in bytes too: 2 + 1.
    EXPECT_EQ(GetEditText(field),
              "\xC3\xA9"
              "a");
}

TEST_F(LayoutPageTest, EditOperationsRefuseControlsWithoutText) {
    LoadLayout(page_, 3007, module_);
    HostControl& check = LayoutControl(page_, 2);
    const HostError error = test::RaisedError([&] { SetEditMaxLength(check, 3); });
    EXPECT_EQ(error.Code(), kErrBadArgument);
    EXPECT_NE(error.Info().find("control 2 of layout 3007 (a check box)"), std::string::npos);
    EXPECT_EQ(test::RaisedError([&] { GetEditNumber(check); }).Code(), kErrBadArgument);
    // Control 6 does take text, so here it is the negative limit that is refused.
    EXPECT_EQ(test::RaisedError([&] { SetEditMaxLength(LayoutControl(page_, 6), -1); }).Code(),
              kErrBadArgument);
}

TEST_F(LayoutPageTest, RadioGroupIsOneControlWhoseButtonsAreTheRadios) {
    LoadLayout(page_, 3013, module_);
    ASSERT_EQ(page_.ControlCount(), 19);
    HostControl& group = LayoutControl(page_, 16);
    ASSERT_EQ(group.Kind(), LayoutKind::kRadioGroup);
    ASSERT_EQ(group.ButtonCount(), 3);
    EXPECT_EQ(group.Button(1)->Text(), "All names");
    EXPECT_EQ(group.Button(2)->Text(), "Only checked names");
    EXPECT_EQ(group.Button(3)->Text(), "Found names");
    EXPECT_EQ(group.Button(3)->Number(), 3);
    EXPECT_EQ(group.Button(0), nullptr);
    EXPECT_EQ(group.Button(4), nullptr);
    EXPECT_EQ(GetEditText(LayoutControl(page_, 17)), "Message:");
    EXPECT_EQ(LayoutControl(page_, 18).Kind(), LayoutKind::kEditField);
    EXPECT_EQ(LayoutControl(page_, 19).Item().text, "Print return address");

    // The group holds the choice; its buttons follow it, and choosing a button
    // chooses it in the group.
    EXPECT_EQ(GetControlValue(group), 1);
    EXPECT_EQ(GetControlValue(*group.Button(1)), 1);
    SetControlValue(group, 3);
    EXPECT_EQ(GetControlValue(*group.Button(1)), 0);
    EXPECT_EQ(GetControlValue(*group.Button(3)), 1);
    SetControlValue(*group.Button(2), 1);
    EXPECT_EQ(GetControlValue(group), 2);
    EXPECT_EQ(GetControlValue(*group.Button(3)), 0);
    // Clearing the chosen button leaves the group at 0, which stands for no choice.
    SetControlValue(*group.Button(2), 0);
    EXPECT_EQ(GetControlValue(group), 0);
    EXPECT_EQ(test::RaisedError([&] { SetControlValue(group, 4); }).Code(), kErrBadArgument);
}

TEST_F(LayoutPageTest, OtherControlsKeepTheirWords) {
    LoadLayout(page_, 3013, module_);
    EXPECT_EQ(GetControlValue(LayoutControl(page_, 1)), 1);  // "Print..." value 1
    EXPECT_EQ(GetControlValue(LayoutControl(page_, 5)), 0);  // popup: first position
    EXPECT_EQ(LayoutControl(page_, 5).Item().popup, 3021);
    EXPECT_EQ(GetControlValue(LayoutControl(page_, 13)), 1);  // check box word 256
    EXPECT_EQ(LayoutControl(page_, 13).Item().value, 256);
    EXPECT_EQ(LayoutControl(page_, 10).Item().flagA, 0);  // frame drawn by the plug-in
}

TEST_F(LayoutPageTest, PlacementOnlyItemsAreNumberedToo) {
    LoadLayout(page_, 3014, module_);
    ASSERT_EQ(page_.ControlCount(), 3);
    EXPECT_EQ(LayoutControl(page_, 2).Item().rect, (LayoutRect{3, 3, 0, 0}));
    EXPECT_EQ(LayoutControl(page_, 3).Item().flagB, 0);
    // The stored word is unsigned, and 65535 read as a signed 16-bit value is -1.
    EXPECT_EQ(GetControlValue(LayoutControl(page_, 3)), -1);  // the word 65535
}

TEST_F(LayoutPageTest, ReportsChangesOnlyWhenStateChanges) {
    LoadLayout(page_, 3007, module_);
    std::vector<int> changed;
    page_.onChange = [&](HostControl& control) { changed.push_back(control.Number()); };
    SetControlValue(LayoutControl(page_, 2), 1);
    SetControlValue(LayoutControl(page_, 2), 1);
    SetEditText(LayoutControl(page_, 6), "60");  // unchanged
    SetEditText(LayoutControl(page_, 6), "30");
    LayoutControl(page_, 9).TypeText("5");
    // Five calls give three reports: the repeated 1 and the unchanged text add none.
    EXPECT_EQ(changed, (std::vector<int>{2, 6, 9}));
}

TEST_F(LayoutPageTest, FailedLoadKeepsThePageAsItWas) {
    LoadLayout(page_, 3007, module_);
    EXPECT_EQ(test::RaisedError([&] { LoadLayout(page_, 3999, module_); }).Code(), kErrNoResource);
    EXPECT_EQ(page_.ControlCount(), 13);
    EXPECT_EQ(page_.LayoutId(), 3007);

    ContainerWriter writer;
    // The count says one item but a single byte follows it, so the container parses and the layout
    // in it does not.
    writer.Add(kLayoutResource, 3007, {1, 0, 1});
    const std::vector<uint8_t> bytes = writer.Build();
    const ModuleImage image{"BROKEN", bytes.data(), bytes.size()};
    const std::optional<ResourceModule> broken = ResourceModule::Parse(&image);
    ASSERT_TRUE(broken);
    EXPECT_EQ(test::RaisedError([&] { LoadLayout(page_, 3007, &*broken); }).Code(),
              kErrBadResource);
    // The broken layout has the same id as the loaded one, so the control count is what shows that
    // the old page survived.
    EXPECT_EQ(page_.ControlCount(), 13);
}

}  // namespace
}  // namespace vel
