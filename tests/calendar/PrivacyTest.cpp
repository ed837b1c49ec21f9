/*
 * Checks the switch that shows or hides all private text, the refusal to work on a masked event,
 * and the privacy flag of a single event. Answers to prompts are queued before the call that asks
 * for them, and the dialog history afterwards tells what was shown. Changes to an event's flag are
 * also followed to the fake notifier, whose copy of the text has to be masked too.
 */
#include <gtest/gtest.h>

#include <velcore/HostMenus.h>
#include <velcore/HostShell.h>
#include <velcore/PrivacyPassword.h>

#include "AlarmFixture.h"
#include "core/CalendarIds.h"
#include "core/Privacy.h"

namespace cal::test {
namespace {

class PrivacyTest : public AlarmFixture {
protected:
    static void SetPassword() {
        // A failed ASSERT returns from this helper only, so the calling test would carry on
        // without a password.
        ASSERT_TRUE(vel::PrivacyPassword(vel::ThePrefs()).Set("swordfish"));
    }
    static std::string ItemTen() {
        return vel::TheMenus().MenuItemCaption(kCalendarMenu, kShowAllItem);
    }
    size_t PasswordPrompts() {
        size_t prompts = 0;
        for (const vel::ScriptedDialogs::Shown& shown : Dialogs().History()) {
            prompts += shown.kind == "password" ? 1 : 0;
        }
        return prompts;
    }
};

TEST_F(PrivacyTest, ShowingNeedsThePasswordAndHidingNeverAsks) {
    SetPassword();
    const std::string showCaption = ItemTen();
    EXPECT_EQ(showCaption, "&Show All Private Text...");

    Dialogs().QueueAnswer("cancel");
    EXPECT_EQ(Privacy::ToggleShowAllPrivate(), 0);
    EXPECT_EQ(App().showAllPrivate, 0);
    EXPECT_EQ(ItemTen(), showCaption) << "a cancelled prompt leaves the caption";

    Dialogs().QueueAnswer("wrong");
    EXPECT_EQ(Privacy::SetShowAllPrivate(1), 0);
    EXPECT_EQ(App().showAllPrivate, 0);

    Dialogs().QueueAnswer("swordfish");
    EXPECT_EQ(Privacy::SetShowAllPrivate(1), 1);
    EXPECT_EQ(App().showAllPrivate, 1);
    EXPECT_EQ(ItemTen(), "Hide &All Private Text");
    // No answer is queued for this call, so it has to succeed without a prompt.
    EXPECT_EQ(Privacy::SetShowAllPrivate(1), 1) << "already shown: nothing asked";

    // Cleared so that the prompt count below covers the hiding alone.
    Dialogs().ClearHistory();
    EXPECT_EQ(Privacy::ToggleShowAllPrivate(), 1);
    EXPECT_EQ(App().showAllPrivate, 0);
    // The mnemonic is now the A of "All", whereas the caption the menu started with marks the S of
    // "Show".
    EXPECT_EQ(ItemTen(), "Show &All Private Text...");
    EXPECT_EQ(PasswordPrompts(), 0u);
    EXPECT_EQ(Dialogs().AnswersLeft(), 0u);
}

TEST_F(PrivacyTest, AMaskedEventIsRefusedWithTheMessage) {
    const vel::RecordPtr secret = Timed(kNow + kHour, 0, "Therapy", EventAccessor::kPrivateFlag);
    const vel::RecordPtr open = Timed(kNow + kHour, 0, "Dentist");
    EXPECT_FALSE(Privacy::RefuseIfMasked(open));
    EXPECT_TRUE(Shown().empty());
    EXPECT_TRUE(Privacy::RefuseIfMasked(secret));
    EXPECT_EQ(Shown(), std::vector<std::string>{
                           "message: Select \"Show All Private Text...\" from the Calendar menu "
                           "before performing this operation."});
    // Set directly, without a password, because only the effect of the switch on masking matters
    // here.
    App().showAllPrivate = 1;
    Dialogs().ClearHistory();
    EXPECT_FALSE(Privacy::RefuseIfMasked(secret));
    EXPECT_TRUE(Shown().empty());
}

TEST_F(PrivacyTest, ThePrivacyFlagNeedsAPasswordToExistAndTellsTheNotifier) {
    const vel::RecordPtr event = Timed(kNow + kHour, 0, "Therapy");
    EXPECT_EQ(Privacy::PrivacyFlagCaption(event), "Set Privacy Flag");

    // Without a password nothing could hide the text again.
    EXPECT_EQ(Privacy::TogglePrivacyFlag(event), 0);
    EXPECT_FALSE(EventAccessor(event).IsPrivate());
    // One message is required and it must say something, but its wording is left open.
    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_EQ(Shown()[0].rfind("message: ", 0), 0u);
    EXPECT_GT(Shown()[0].size(), std::string("message: ").size());

    SetPassword();
    // With an alarm set, a change of the flag concerns the notifier as well.
    EventAccessor(event).SetAlarm(1);
    EXPECT_EQ(Privacy::TogglePrivacyFlag(event), 1);
    EXPECT_TRUE(EventAccessor(event).IsPrivate());
    // The toggle leaves no unsaved change in the record.
    EXPECT_FALSE(event->IsModified());
    EXPECT_EQ(Privacy::PrivacyFlagCaption(event), "Remove Privacy Flag...");
    std::vector<FakeNotifier::Received> posted = Notifier().Take();
    ASSERT_EQ(posted.size(), 1u);
    // The alarm carries the masked text, or the notifier would show what the calendar hides.
    EXPECT_EQ(posted[0].record->text, "Private");

    // Making it public again while its text is hidden needs the password.
    Dialogs().QueueAnswer("cancel");
    EXPECT_EQ(Privacy::TogglePrivacyFlag(event), 0);
    EXPECT_TRUE(EventAccessor(event).IsPrivate());
    Dialogs().QueueAnswer("swordfish");
    EXPECT_EQ(Privacy::TogglePrivacyFlag(event), 1);
    EXPECT_FALSE(EventAccessor(event).IsPrivate());
    posted = Notifier().Take();
    // A single post for the two attempts: the cancelled one sent nothing.
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].command, vel::AlarmRecord::kSetAlarm);
    EXPECT_EQ(posted[0].record->text, "Therapy");
}

}  // namespace
}  // namespace cal::test
