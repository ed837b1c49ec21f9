/*
 * Saves a UserInfo into a profile and loads it again, checking that empty fields stay empty and
 * that one unusable field does not cost the others.
 */
#include <gtest/gtest.h>

#include <string>

#include "TempDir.h"
#include "velcore/ProfileFile.h"
#include "velcore/UserInfo.h"

namespace vel {
namespace {

TEST(UserInfoTest, SurvivesTheStoreAndKeepsEmptyFieldsEmpty) {
    test::TempDir dir;
    const std::string path = dir.Path() + "/velcore.ini";
    UserInfo me{"Ada Byron", "", "12 Analytical Row", "London", "", "NW1", "555-0100", ""};
    {
        // This object ends with the block, so the comparison below reads what reached the disk.
        auto prefs = ProfileFile::Open(path, true);
        EXPECT_TRUE(UserInfo::Load(*prefs).IsEmpty());
        EXPECT_TRUE(me.Save(*prefs));
    }
    auto reopened = ProfileFile::Open(path, true);
    EXPECT_EQ(UserInfo::Load(*reopened), me);
    EXPECT_FALSE(me.IsEmpty());
}

TEST(UserInfoTest, AFieldWithALineBreakIsRefusedAndTheOthersKept) {
    test::TempDir dir;
    auto prefs = ProfileFile::Open(dir.Path() + "/velcore.ini", true);
    UserInfo me;
    me.name = "Ada";
    me.address = "line one\nline two";
    // False reports that a field was refused; the remaining fields are saved all the same.
    EXPECT_FALSE(me.Save(*prefs));
    const UserInfo read = UserInfo::Load(*prefs);
    EXPECT_EQ(read.name, "Ada");
    EXPECT_EQ(read.address, "");
}

}  // namespace
}  // namespace vel
