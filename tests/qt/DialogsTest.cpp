// The host's dialogs as Qt dialogs: messages and questions, file choosers, the
// password prompt, DLOG dialogs with their procedure, layout dialogs.
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>

#include "LayoutDialogWindow.h"
#include "LayoutPageWidget.h"
#include "ModalDialogWindow.h"
#include "QtFixture.h"
#include "velcore/HostLayoutDialog.h"
#include "velcore/ModalDialog.h"

namespace vel::qt::test {
namespace {

// Lives outside the tests because the dialog procedure is a plain C function and has no other way
// to reach a test's data. It outlasts a single test, so whoever relies on it starts by clearing
// it.
struct ConfirmState {
    std::vector<std::string> messages;
    bool doNotAsk = false;
} confirm;

}  // namespace
}  // namespace vel::qt::test

// Shaped like the note's close confirmation: the check box mirrors a setting, Yes
// and NO end the dialog, the static text is black on white.
extern "C" intptr_t QtTestConfirm(vel::HostModalDialog* dialog, uint16_t message, uint16_t wParam,
                                  int32_t /*lParam*/) {
    // The result depends on the message: 1 for the initialisation and for commands, 0 for painting
    // and whatever is not dealt with here, and a brush for the control colour.
    auto& state = vel::qt::test::confirm;
    switch (message) {
        case vel::kDialogInit:
            // Brings the setting into the check box before the user sees it; the command for 101
            // below carries it back.
            vel::CheckDialogItem(dialog, 101, state.doNotAsk);
            return 1;
        case vel::kDialogPaint:
            vel::DrawDialogBitmap(dialog, "Query", vel::Point{10, 10});
            return 0;
        case vel::kDialogControlColour:
            return vel::DialogBrush(vel::kWhite);
        case vel::kDialogCommand:
            // Noted before anything is done with it, so the command that ends the dialog is on the
            // list too.
            state.messages.push_back("command " + std::to_string(wParam));
            if (wParam == 1 || wParam == 2) {
                // The button's id becomes the result of the dialog, so Yes gives 1 and NO gives 2.
                vel::EndDialog(dialog, wParam);
            } else if (wParam == 101) {
                // Reads the box instead of flipping the setting, so the two cannot drift apart.
                state.doNotAsk = vel::IsDialogItemChecked(dialog, 101);
            }
            return 1;
        default:
            return 0;
    }
}

namespace vel::qt::test {
namespace {

// Records the number of each control reported as changed, in order, so a test can see what the
// window passes on to the model.
class PrintDialog : public HostLayoutDialog {
public:
    explicit PrintDialog(const ResourceModule* module) : HostLayoutDialog(module, 2005, 3013) {}
    std::vector<int> changed;

protected:
    void ControlChanged(int number) override { changed.push_back(number); }
};

class DialogsTest : public QtTest {};

TEST_F(DialogsTest, MessagesAndQuestionsAreMessageBoxesAndAreRemembered) {
    // Has to be queued before the dialog is opened, because the call that opens it returns only
    // once the dialog has been answered.
    watcher.Queue([](QDialog& dialog) {
        // A cast to a reference throws if the dialog is of another kind, so the type is checked
        // along the way.
        auto& box = dynamic_cast<QMessageBox&>(dialog);
        // The text is given with CR LF below and arrives with a plain line feed.
        EXPECT_EQ(box.text(), "Line one\nline two");
        EXPECT_EQ(box.icon(), QMessageBox::Warning);
        box.button(QMessageBox::Ok)->click();
    });
    ShowMessageText("Line one\r\nline two");
    for (bool yes : {true, false}) {
        watcher.Queue([yes](QDialog& dialog) {
            auto& box = dynamic_cast<QMessageBox&>(dialog);
            EXPECT_EQ(box.windowTitle(), "Delete");
            box.button(yes ? QMessageBox::Yes : QMessageBox::No)->click();
        });
        EXPECT_EQ(AskQuestionText("Delete it?", "Delete"), yes ? 1 : 0);
    }
    EXPECT_EQ(watcher.kinds, (std::vector<std::string>{"message", "question", "question"}));
    // Questions count as messages here, so the last one asked is the last message.
    EXPECT_EQ(Dialogs().LastMessage(), "Delete it?");
}

TEST_F(DialogsTest, FileChoosersUseThePromptAndThePathTyped) {
    watcher.Queue([](QDialog& dialog) {
        auto& chooser = dynamic_cast<QFileDialog&>(dialog);
        EXPECT_EQ(chooser.windowTitle(), "Save New Calendar As:");
        EXPECT_EQ(chooser.acceptMode(), QFileDialog::AcceptSave);
        chooser.selectFile("/tmp/Work.CL");
        // accept() is protected in QFileDialog and public in QDialog. It is virtual, so the call
        // through the base still runs the chooser's own version.
        static_cast<QDialog&>(chooser).accept();
    });
    EXPECT_EQ(ChooseFileToSave("CL", "Save New Calendar As:", "/tmp/MyCal.CL"),
              std::optional<std::string>("/tmp/Work.CL"));
    // The default answer of the watcher cancels.
    EXPECT_EQ(ChooseFileToOpen("CL", "Select a Calendar file to open:"), std::nullopt);
}

TEST_F(DialogsTest, ThePasswordIsTypedWithoutEcho) {
    watcher.Queue([](QDialog& dialog) {
        auto& input = dynamic_cast<QInputDialog&>(dialog);
        EXPECT_EQ(input.textEchoMode(), QLineEdit::Password);
        input.setTextValue("secret");
        input.accept();
    });
    EXPECT_EQ(Dialogs().AskPassword("Password:", "Privacy"), std::optional<std::string>("secret"));
    EXPECT_EQ(Dialogs().History().back().text, "Password:") << "the prompt, never the password";
}

TEST_F(DialogsTest, ADialogResourceIsLaidOutInDialogUnitsAndRunWithItsProcedure) {
    // Clears what an earlier run may have left, since the state is shared by the whole program.
    confirm = {};
    watcher.Queue([](QDialog& dialog) {
        auto& window = dynamic_cast<ModalDialogWindow&>(dialog);
        EXPECT_EQ(window.windowTitle(), "Confirm Delete");
        // The resource gives its measures in dialog units, which depend on the font, so the
        // expected pixels come from the window's own conversion.
        EXPECT_EQ(window.size(), window.ToPixels(0, 0, 239, 97).size());
        QWidget* yes = window.Control(1);
        ASSERT_NE(yes, nullptr);
        EXPECT_EQ(yes->geometry(), window.ToPixels(188, 80, 46, 12));
        EXPECT_TRUE(static_cast<QPushButton*>(yes)->isDefault());
        auto* box = qobject_cast<QCheckBox*>(window.Control(101));
        ASSERT_NE(box, nullptr);
        EXPECT_FALSE(box->isChecked());
        box->click();
        // The click has already reached the model by the time click() returns.
        EXPECT_TRUE(window.Model().IsChecked(101));
        static_cast<QPushButton*>(yes)->click();
    });
    EXPECT_EQ(RunModalDialog(Module(), "CONFIRMCLOSE", QtTestConfirm), 1);
    // The box reports first and the button second, each once.
    EXPECT_EQ(confirm.messages, (std::vector<std::string>{"command 101", "command 1"}));
    EXPECT_TRUE(confirm.doNotAsk);

    // Escape (reject) is command 2, which ends it with 2.
    watcher.Queue([](QDialog& dialog) {
        auto& window = dynamic_cast<ModalDialogWindow&>(dialog);
        EXPECT_TRUE(qobject_cast<QCheckBox*>(window.Control(101))->isChecked())
            << "the procedure set it at init";
        window.reject();
    });
    // The state is not cleared between the two runs, so the box starts out checked with the
    // setting the first run left.
    EXPECT_EQ(RunModalDialog(Module(), "CONFIRMCLOSE", QtTestConfirm), 2);
}

TEST_F(DialogsTest, ALayoutDialogsControlsAreNumberedAsItsLayoutAndFeedTheModel) {
    PrintDialog dialog(Module());
    // Done before the window exists. The item stays in the list, so the popup still counts two.
    dialog.EnablePopupItem(4, 1, false);
    watcher.Queue([&](QDialog& window) {
        LayoutPageWidget& page = dynamic_cast<LayoutDialogWindow&>(window).PageWidget();
        auto* popup = qobject_cast<QComboBox*>(page.Widget(4));
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->count(), 2);
        EXPECT_EQ(popup->itemText(1), "Contacts");
        // Widget(6, 3) is the third button of group 6, counted from 1. Clicking it makes the
        // group's value 3 and clears the first button.
        auto* third = qobject_cast<QRadioButton*>(page.Widget(6, 3));
        ASSERT_NE(third, nullptr);
        EXPECT_EQ(third->text(), "Found names");
        third->click();
        EXPECT_EQ(dialog.Control(6).Value(), 3);
        EXPECT_FALSE(qobject_cast<QRadioButton*>(page.Widget(6, 1))->isChecked());
        auto* message = qobject_cast<QLineEdit*>(page.Widget(8));
        ASSERT_NE(message, nullptr);
        // Setting the text counts as a change, so the model has it at once and not only when the
        // dialog closes.
        message->setText("Dear Ann");
        EXPECT_EQ(dialog.Control(8).Text(), "Dear Ann");
        EXPECT_EQ(qobject_cast<QLabel*>(page.Widget(7))->text(), "Message:");
        qobject_cast<QPushButton*>(page.Widget(1))->click();
    });
    EXPECT_EQ(dialog.Run(), 1);
    // The radio group and the text field are reported in the order they were used; the button that
    // ends the dialog is not among them.
    EXPECT_EQ(dialog.changed, (std::vector<int>{6, 8}));
}

}  // namespace
}  // namespace vel::qt::test
