// Answers queued by a script, given to the real dialogs.
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "DialogAnswers.h"
#include "QtFixture.h"
#include "ScriptWords.h"

namespace vel::qt::test {
namespace {

// Gives the tests a way to run a modal dialog and answer it from the same thread.
class AnswersTest : public QtTest {
protected:
    // Runs the dialog with the answer given once it is up; the error the answer
    // raised, "" when none.
    std::string Answer(QDialog& dialog, const std::string& kind, std::vector<std::string> answer) {
        std::string error;
        // Queued before exec(), which blocks until the dialog closes. A timer of 0 fires in the
        // event loop that exec() runs, when the dialog is already up. The references stay valid
        // because Answer does not return before exec() does.
        QTimer::singleShot(0, &dialog, [&] {
            try {
                DialogAnswers::Apply(dialog, kind, answer);
            } catch (const ScriptError& e) {
                // Caught inside the callback, since an exception must not travel through Qt's
                // event loop. The reject() then ends exec(), which would otherwise wait for an
                // answer that is not coming.
                error = e.message;
                dialog.reject();
            }
        });
        dialog.exec();
        return error;
    }
};

TEST_F(AnswersTest, QuestionsTakeYesNoOrAButtonByItsCaption) {
    struct Case {
        std::vector<std::string> answer;
        // NoButton marks the case in which clickedButton() is expected to be null.
        QMessageBox::StandardButton clicked;
    } cases[] = {{{"yes"}, QMessageBox::Yes},
                 {{"no"}, QMessageBox::No},
                 {{"press", "no"}, QMessageBox::No},
                 {{"cancel"}, QMessageBox::NoButton}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer.front());
        QMessageBox box(QMessageBox::Question, "Delete", "Delete it?",
                        QMessageBox::Yes | QMessageBox::No, &Window());
        EXPECT_EQ(Answer(box, "question", c.answer), "");
        EXPECT_EQ(box.clickedButton(),
                  c.clicked == QMessageBox::NoButton ? nullptr : box.button(c.clicked));
    }
}

TEST_F(AnswersTest, FileChoosersTakeAPathAndPromptsTheirText) {
    QFileDialog chooser(&Window(), "Select a Calendar file to open:");
    // A native chooser is not made of Qt widgets, and its selection could not be set and read here
    // in the same way.
    chooser.setOption(QFileDialog::DontUseNativeDialog);
    EXPECT_EQ(Answer(chooser, "open", {"path", "/tmp/Work.CL"}), "");
    EXPECT_EQ(chooser.result(), QDialog::Accepted);
    EXPECT_EQ(chooser.selectedFiles().value(0), "/tmp/Work.CL");

    QInputDialog prompt(&Window());
    prompt.setTextEchoMode(QLineEdit::Password);
    EXPECT_EQ(Answer(prompt, "password", {"text", "secret"}), "");
    EXPECT_EQ(prompt.result(), QDialog::Accepted);
    EXPECT_EQ(prompt.textValue(), "secret");
}

TEST_F(AnswersTest, AnAnswerThatDoesNotFitTheDialogSaysSo) {
    QMessageBox box(QMessageBox::Question, "Delete", "Delete it?",
                    QMessageBox::Yes | QMessageBox::No, &Window());
    // The misfit comes back as text, and the dialog has been rejected by then.
    EXPECT_NE(Answer(box, "question", {"path", "/tmp/x"}).find("does not fit the question"),
              std::string::npos);
    QInputDialog prompt(&Window());
    EXPECT_NE(Answer(prompt, "password", {"yes"}).find("does not fit the password"),
              std::string::npos);
}

}  // namespace
}  // namespace vel::qt::test
