/*
 * Checks the page of the preferences dialog that sets, changes and removes the privacy password.
 * Pressing a button raises prompts, which take their answers from a queue filled beforehand, and
 * the outcome is read back both from the page and from the stored password. The page's state text
 * and its visible buttons must agree with the store after each step. Answers therefore have to be
 * queued before the press, in the order in which the prompts ask for them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ViewsFixture.h"
#include "velcore/HostResources.h"
#include "velcore/LayoutPage.h"
#include "velcore/PrivacyPassword.h"
#include "velcore/runtime/HostPreferencesDialog.h"

namespace vel::test {
namespace {

using hostres::kChangePasswordButton;
using hostres::kRemovePasswordButton;
using hostres::kSetPasswordButton;

class GeneralPreferencePageTest : public ViewsTest {
protected:
    // A new object over the shared preferences is made on each call, so the tests check what is
    // stored there and not what the page remembers.
    PrivacyPassword Password() { return PrivacyPassword(ThePrefs()); }
    static std::string State(HostLayoutPage& page) {
        return page.Control(hostres::kPasswordState)->Text();
    }
    // The password buttons that show, by number.
    static std::vector<int> Buttons(HostLayoutPage& page) {
        std::vector<int> shown;
        // The fixed order set, change, remove is what the expected vectors rely on.
        for (int number : {kSetPasswordButton, kChangePasswordButton, kRemovePasswordButton}) {
            if (page.Control(number)->IsVisible()) {
                shown.push_back(number);
            }
        }
        return shown;
    }
};

TEST_F(GeneralPreferencePageTest, ComesFirstAndSaysWhetherAPasswordIsSet) {
    HostPreferencesDialog dialog;
    ASSERT_GE(dialog.PageCount(), 1u);
    EXPECT_EQ(dialog.PageTitle(0), "General");
    EXPECT_EQ(dialog.PageApp(0), nullptr);
    EXPECT_EQ(dialog.Current(), 0u);
    HostLayoutPage& page = dialog.Page(0);
    EXPECT_EQ(page.LayoutId(), hostres::kGeneralPage);
    EXPECT_EQ(page.Control(kSetPasswordButton)->Text(), "Set Password...");
    EXPECT_EQ(page.Control(kChangePasswordButton)->Text(), "Change Password...");
    EXPECT_EQ(page.Control(kRemovePasswordButton)->Text(), "Remove Password...");
    EXPECT_EQ(State(page), "No privacy password is set.");
    EXPECT_EQ(Buttons(page), std::vector<int>{kSetPasswordButton});

    // The password is set past the page, so a second dialog is opened to show what a page built
    // afterwards looks like.
    ASSERT_TRUE(Password().Set("given"));
    HostPreferencesDialog again;
    EXPECT_EQ(State(again.Page(0)), "A privacy password is set.");
    EXPECT_EQ(Buttons(again.Page(0)),
              (std::vector<int>{kChangePasswordButton, kRemovePasswordButton}));
}

TEST_F(GeneralPreferencePageTest, ButtonsSetChangeAndRemoveThePasswordThroughThePrompts) {
    HostPreferencesDialog dialog;
    HostLayoutPage& page = dialog.Page(0);
    struct Step {
        const char* name;
        int button;
        std::vector<std::string> answers;
        const char* holds;    // nullptr: no password
        const char* message;  // the last message afterwards, "" for none
    };
    // The steps build on each other: the password goes from none to "first", to "second" and back
    // to none, so they can't be reordered. Steps with no answers press a button that is hidden by
    // then, which must neither prompt nor change anything.
    const Step steps[] = {
        {"set", kSetPasswordButton, {"first", "first"}, "first", ""},
        {"set is gone once one is set", kSetPasswordButton, {}, "first", ""},
        {"change with a wrong old password",
         kChangePasswordButton,
         {"wrong"},
         "first",
         "The privacy password is not correct."},
        {"change", kChangePasswordButton, {"first", "second", "second"}, "second", ""},
        {"remove with a wrong password",
         kRemovePasswordButton,
         {"first"},
         "second",
         "The privacy password is not correct."},
        {"remove cancelled", kRemovePasswordButton, {"cancel"}, "second", ""},
        {"remove", kRemovePasswordButton, {"second"}, nullptr, ""},
        {"remove is gone once none is set", kRemovePasswordButton, {}, nullptr, ""},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        // Forgetting earlier messages makes the last message belong to this step, or be empty if
        // it shows none.
        Dialogs().ClearHistory();
        for (const std::string& answer : step.answers) {
            Dialogs().QueueAnswer(answer);
        }
        page.Press(step.button);
        // An empty queue proves that the prompts asked for all the answers given. After a wrong
        // password a single answer is enough, as no further prompt follows.
        EXPECT_EQ(Dialogs().AnswersLeft(), 0u);
        EXPECT_EQ(Dialogs().LastMessage(), step.message);
        if (step.holds == nullptr) {
            EXPECT_FALSE(TheShell().HasPrivacyPassword());
            EXPECT_EQ(State(page), "No privacy password is set.");
            EXPECT_EQ(Buttons(page), std::vector<int>{kSetPasswordButton});
        } else {
            EXPECT_TRUE(Password().Verify(step.holds));
            EXPECT_EQ(State(page), "A privacy password is set.");
            // The same page object is checked throughout, so its buttons must follow the password
            // without the dialog being reopened.
            EXPECT_EQ(Buttons(page),
                      (std::vector<int>{kChangePasswordButton, kRemovePasswordButton}));
        }
    }
    // Removing asks for the current password, and only for that.
    ASSERT_TRUE(Password().Set("third"));
    // With the history emptied, the count of one below covers the removal alone.
    Dialogs().ClearHistory();
    Dialogs().QueueAnswer("third");
    HostPreferencesDialog fresh;
    fresh.Page(0).Press(kRemovePasswordButton);
    ASSERT_EQ(Dialogs().History().size(), 1u);
    EXPECT_EQ(Dialogs().History()[0].text, "Enter the current privacy password:");
}

TEST_F(GeneralPreferencePageTest, APasswordSetOnThePageHoldsWhenTheDialogIsCancelled) {
    HostPreferencesDialog dialog;
    // The first answer is for the dialog itself: press the button, then cancel. The two "kept"
    // answers go to the prompts which that press opens, for the password and its repetition.
    Dialogs().QueueAnswer("press " + std::to_string(kSetPasswordButton) + "; cancel");
    Dialogs().QueueAnswer("kept");
    Dialogs().QueueAnswer("kept");
    // Run returns false for a cancelled dialog, yet the password stays, since the button stored it
    // at once.
    EXPECT_FALSE(dialog.Run());
    EXPECT_TRUE(Password().Verify("kept"));
}

}  // namespace
}  // namespace vel::test
