/*
 * Checks how the privacy password is stored, verified, asked for and changed. Answers are queued
 * at the scripted dialogs, which hand them to the prompts in order and keep a history of what was
 * shown. The password itself lives in the preferences as a hash, and the tests compare that entry,
 * the shell's view of it and the file on disk.
 */
#include <gtest/gtest.h>

#include "ViewsFixture.h"
#include "velcore/PrivacyPassword.h"
#include "velcore/ProfileFile.h"

namespace vel::test {
namespace {

class PrivacyPasswordTest : public ViewsTest {
protected:
    // Makes a new object at each call, so a check can't lean on something an earlier object
    // remembered.
    PrivacyPassword Password() { return PrivacyPassword(ThePrefs()); }
    // Messages land in the same history, so only entries of the password kind are counted.
    size_t Prompts() {
        size_t count = 0;
        for (const auto& shown : Dialogs().History()) {
            count += shown.kind == "password" ? 1 : 0;
        }
        return count;
    }
};

TEST_F(PrivacyPasswordTest, TheStoredFormIsALibsodiumHashThatVerifiesOnlyThePassword) {
    EXPECT_FALSE(TheShell().HasPrivacyPassword());
    // With nothing stored, even the empty password fails to verify.
    EXPECT_FALSE(Password().Verify(""));
    ASSERT_TRUE(Password().Set("s3cret pass"));

    const std::string stored = ThePrefs().ReadProfileString("General", "Privacy Password", "");
    // Searching backwards from position 0 can match only there, so this tests the prefix. The
    // libsodium text form begins with the algorithm's name and carries the salt and cost settings
    // that verifying needs.
    EXPECT_EQ(stored.rfind("$argon2id$", 0), 0u) << stored;
    EXPECT_EQ(stored.find("s3cret"), std::string::npos);
    EXPECT_EQ(TheShell().GetPrivacyPassword(), stored);
    // The file on disk holds the hash, not the password.
    const std::string file = ReadFileBytes(ThePrefs().Path());
    // Finding the hash here also shows that Set has already written the file.
    EXPECT_NE(file.find(stored), std::string::npos);
    EXPECT_EQ(file.find("s3cret"), std::string::npos);

    struct Case {
        const char* candidate;
        bool right;
    };
    for (const Case& c : {Case{"s3cret pass", true}, Case{"s3cret", false},
                          Case{"S3cret pass", false}, Case{"", false}}) {
        SCOPED_TRACE(c.candidate);
        EXPECT_EQ(Password().Verify(c.candidate), c.right);
    }
    // The same password hashes differently each time (a salt of its own).
    ASSERT_TRUE(Password().Set("s3cret pass"));
    EXPECT_NE(TheShell().GetPrivacyPassword(), stored);
}

TEST_F(PrivacyPasswordTest, ThePromptSucceedsOnlyWithTheRightPassword) {
    EXPECT_EQ(AskPrivacyPassword(kAskPassword), 1) << "with no password there is nothing to ask";
    EXPECT_EQ(Prompts(), 0u);
    ASSERT_TRUE(Password().Set("open sesame"));

    Dialogs().QueueAnswer("open sesame");
    EXPECT_EQ(AskPrivacyPassword(kAskPassword), 1);
    Dialogs().QueueAnswer("wrong");
    EXPECT_EQ(AskPrivacyPassword(kAskPassword), 0);
    EXPECT_FALSE(Dialogs().LastMessage().empty()) << "a wrong password is told";
    Dialogs().QueueAnswer("cancel");
    EXPECT_EQ(AskPrivacyPassword(kAskPassword), 0);
    EXPECT_EQ(AskPrivacyPassword(kAskPassword), 0) << "no answer at all is a cancel";
    // The first call, made with no password set, showed no prompt; the four later ones showed one
    // each.
    EXPECT_EQ(Prompts(), 4u);
    for (const auto& shown : Dialogs().History()) {
        EXPECT_EQ(shown.text.find("sesame"), std::string::npos) << "never shown or kept";
    }
}

// The prompts come as old, new, new again, and the password changes only if all three fit. The
// rows build on each other: the first three must leave "first" in place for the fourth to replace
// it.
TEST_F(PrivacyPasswordTest, ChangingAsksForTheOldOneAndTheNewOneTwice) {
    // Setting the first one needs no old password.
    for (const char* answer : {"first", "first"}) {
        Dialogs().QueueAnswer(answer);
    }
    EXPECT_EQ(AskPrivacyPassword(kChangePassword), 1);
    EXPECT_TRUE(Password().Verify("first"));

    struct Case {
        const char* name;
        std::vector<std::string> answers;
        int result;
        const char* holds;
    };
    const Case cases[] = {
        {"a wrong old password", {"nope"}, 0, "first"},
        {"the new ones differ", {"first", "second", "secnod"}, 0, "first"},
        {"cancelled at the second", {"first", "second", "cancel"}, 0, "first"},
        {"changed", {"first", "second", "second"}, 1, "second"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const std::string& answer : c.answers) {
            Dialogs().QueueAnswer(answer);
        }
        EXPECT_EQ(AskPrivacyPassword(kChangePassword), c.result);
        EXPECT_TRUE(Password().Verify(c.holds));
        // No answer may be left over: it would mean the prompts ended early, and it would be taken
        // as the next row's first answer.
        EXPECT_EQ(Dialogs().AnswersLeft(), 0u);
    }
    // An empty new password removes it.
    for (const char* answer : {"second", "", ""}) {
        Dialogs().QueueAnswer(answer);
    }
    EXPECT_EQ(AskPrivacyPassword(kChangePassword), 1);
    EXPECT_FALSE(TheShell().HasPrivacyPassword());
}

}  // namespace
}  // namespace vel::test
