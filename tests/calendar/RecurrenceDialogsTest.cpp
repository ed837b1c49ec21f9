/*
 * Tests the two questions asked about a recurring event, before deleting it and before changing
 * it. The first test drives the dialog procedure through a real template, from initialisation and
 * painting to a button press. The second goes through AskDelete and AskChange with scripted
 * answers and checks how each answer maps to a SeriesAnswer.
 */
#include <gtest/gtest.h>

#include <velcore/DialogTemplate.h>
#include <velcore/testing/HeadlessPort.h>
#include <velcore/ModalDialog.h>

#include "CalendarFixture.h"
#include "core/RecurrenceDialogs.h"

namespace cal::test {
namespace {

class RecurrenceDialogsTest : public CalendarFixture {};

TEST_F(RecurrenceDialogsTest, TheProcedurePaintsTheQueryPictureAndEndsWithTheButtonPressed) {
    // Both templates use the same procedure, so each has to pass all of the checks below.
    for (const uint16_t id : {kDeleteDialog, kChangeDialog}) {
        SCOPED_TRACE(id);
        vel::HostModalDialog dialog(vel::DialogTemplate::Load(App().Module(), id), App().Module(),
                                    &ProccessMessage);
        EXPECT_EQ(ProccessMessage(&dialog, vel::kDialogInit, 0, 0), 1);
        dialog.Start();

        vel::HeadlessPort port;
        dialog.Paint(port);
        ASSERT_FALSE(port.Ops().empty());
        // The picture must be the first thing painted, at (10, 10).
        const vel::HeadlessPort::Op& picture = port.Ops().front();
        EXPECT_EQ(picture.kind, vel::HeadlessPort::OpKind::kBitmap);
        EXPECT_EQ(picture.rect.left, 10);
        EXPECT_EQ(picture.rect.top, 10);
        EXPECT_GT(picture.rect.Width(), 0);

        // The message is black on white; the buttons keep the front end's colours.
        const vel::HostModalDialog::ItemColours message = dialog.ColoursOf(65535);
        EXPECT_EQ(message.text, vel::kBlack);
        EXPECT_EQ(message.back, vel::kWhite);
        EXPECT_FALSE(dialog.ColoursOf(kAnswerFuture).text);

        // Command 0 names no button and must leave the dialog open. Only the press further down
        // ends it, and the id of that button becomes the result.
        EXPECT_EQ(ProccessMessage(&dialog, vel::kDialogCommand, 0, 0), 0);
        EXPECT_EQ(ProccessMessage(&dialog, 0x0200, 3, 0), 0) << "other messages are not its";
        EXPECT_FALSE(dialog.IsEnded());
        dialog.Press(kAnswerFuture);
        EXPECT_TRUE(dialog.IsEnded());
        EXPECT_EQ(dialog.Result(), kAnswerFuture);
    }
}

TEST_F(RecurrenceDialogsTest, TheAnswerIsTheButtonAndAnythingElseCancels) {
    struct Case {
        const char* answer;  // nullptr: none queued
        SeriesAnswer result;
    };
    // The numbers are button ids and do not follow the order of the choices: 2 is the cancel
    // button, between 1 for this occurrence and 3 for the future ones. Dismissing the dialog or
    // having no answer queued gives the same result as button 2.
    const Case cases[] = {
        {"press 1", kAnswerThis},  {"press 3", kAnswerFuture}, {"press 2", kAnswerCancel},
        {"cancel", kAnswerCancel}, {nullptr, kAnswerCancel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer != nullptr ? c.answer : "no answer");
        for (const bool deleting : {true, false}) {
            // Cleared in each round, so that entry 0 is the dialog of this call and a size of 1
            // shows that it asked once.
            Dialogs().ClearHistory();
            if (c.answer != nullptr) {
                Dialogs().QueueAnswer(c.answer);
            }
            EXPECT_EQ(deleting ? RecurrenceDialogs::AskDelete() : RecurrenceDialogs::AskChange(),
                      c.result);
            ASSERT_EQ(Dialogs().History().size(), 1u);
            EXPECT_EQ(Dialogs().History()[0].text,
                      deleting ? "Recurrence delete" : "Recurrence change");
        }
    }
}

}  // namespace
}  // namespace cal::test
