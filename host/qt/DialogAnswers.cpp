/*
 * Answers an open dialog from a list of words, a verb and for some verbs an argument, by working
 * the dialog's own controls where it can. Apply tests for the particular Qt dialog classes first,
 * each with its own set of verbs, and treats what is left as a dialog with buttons to be found.
 * Accept is the shared search for the button that means OK. An answer that suits no control ends
 * in Fail.
 */
#include "DialogAnswers.h"

#include <QAbstractButton>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPushButton>

#include "ModalDialogWindow.h"
#include "QtPrinter.h"
#include "ScriptTargets.h"
#include "ScriptWords.h"

namespace vel::qt {

// The answer must hold at least one word, and a second one for press, path and text, since
// answer[1] is read without a check here.
void DialogAnswers::Apply(QDialog& dialog, const std::string& kind,
                          const std::vector<std::string>& answer) {
    const std::string& verb = answer.front();
    // The lines after a misfit() call use the pointer just found to be null, so they count on Fail
    // not returning.
    auto misfit = [&] {
        std::string words;
        for (const std::string& word : answer) {
            words += (words.empty() ? "" : " ") + word;
        }
        Fail("the answer " + Quoted(words) + " does not fit the " + kind + " " +
             Quoted(dialog.windowTitle().toStdString()));
    };
    // Handled before the kinds are told apart, so cancel works for each of them.
    if (verb == "cancel") {
        dialog.reject();
        return;
    }
    if (auto* box = qobject_cast<QMessageBox*>(&dialog)) {
        QAbstractButton* button = nullptr;
        if (verb == "yes") {
            button = box->button(QMessageBox::Yes);
        } else if (verb == "no") {
            button = box->button(QMessageBox::No);
        } else if (verb == "ok") {
            button = box->button(QMessageBox::Ok);
        } else if (verb == "press") {
            for (QAbstractButton* candidate : box->buttons()) {
                // Captions are compared through Lower on both sides; if two match, the later
                // button wins.
                if (Lower(ButtonText(*candidate)) == Lower(answer[1])) {
                    button = candidate;
                }
            }
        }
        if (button == nullptr) {
            misfit();
        }
        // Clicking, rather than accepting, lets the message box record which button was chosen,
        // which is what its caller asks for.
        button->click();
        return;
    }
    if (auto* print = qobject_cast<QPrintDialog*>(&dialog)) {
        // "path FILE" prints to that PDF file, as Print to File does; ok prints where
        // the dialog says.
        if (verb == "path") {
            // The path travels as a property on the dialog, made absolute so that it no longer
            // depends on the current directory.
            print->setProperty(QtPrinter::kPdfPathProperty,
                               QFileInfo(QString::fromStdString(answer[1])).absoluteFilePath());
            // done, not accept: the dialog's own settings would take the file back.
            print->QDialog::done(QDialog::Accepted);
            return;
        }
        if (verb != "ok") {
            misfit();
        }
        print->accept();
        return;
    }
    if (auto* setup = qobject_cast<QPageSetupDialog*>(&dialog)) {
        // "press Landscape" (or Portrait) sets the orientation and accepts.
        if (verb == "press") {
            auto* button = qobject_cast<QAbstractButton*>(ScriptTargets::DialogControl(*setup, answer[1]));
            if (button == nullptr) {
                misfit();
            }
            button->click();
        } else if (verb != "ok") {
            misfit();
        }
        // The orientation button only changes the setting; the dialog still has to be accepted.
        Accept(*setup);
        return;
    }
    if (auto* chooser = qobject_cast<QFileDialog*>(&dialog)) {
        if (verb == "ok") {
            // QFileDialog declares accept protected, while QDialog has it public; the call through
            // the base still runs the override.
            static_cast<QDialog*>(chooser)->accept();
            return;
        }
        if (verb != "path") {
            misfit();
        }
        chooser->selectFile(QFileInfo(QString::fromStdString(answer[1])).absoluteFilePath());
        static_cast<QDialog*>(chooser)->accept();
        return;
    }
    if (auto* input = qobject_cast<QInputDialog*>(&dialog)) {
        if (verb == "text") {
            // With ok instead of text, the value already in the field is accepted.
            input->setTextValue(QString::fromStdString(answer[1]));
        } else if (verb != "ok") {
            misfit();
        }
        input->accept();
        return;
    }
    if (verb == "ok") {
        Accept(dialog);
        return;
    }
    // Dialogs from resources: a button by id, number or caption; yes and no press
    // the buttons that say so.
    const std::string which = verb == "press" ? answer[1] : verb;
    QWidget* control = ScriptTargets::DialogControl(dialog, which);
    auto* button = qobject_cast<QAbstractButton*>(control);
    // The cast gives null both for no control and for one that is not a button, so one test covers
    // both.
    if (button == nullptr) {
        misfit();
    }
    button->click();
}

// Tries the surest sign of an OK button first and falls back step by step; the first one found is
// clicked and ends the search.
void DialogAnswers::Accept(QDialog& dialog) {
    if (auto* box = qobject_cast<QMessageBox*>(&dialog)) {
        QAbstractButton* button = box->button(QMessageBox::Ok);
        if (button == nullptr) {
            button = box->button(QMessageBox::Yes);
        }
        if (button != nullptr) {
            button->click();
            return;
        }
    }
    if (auto* buttons = dialog.findChild<QDialogButtonBox*>()) {
        if (QPushButton* ok = buttons->button(QDialogButtonBox::Ok)) {
            ok->click();
            return;
        }
    }
    if (auto* modal = dynamic_cast<ModalDialogWindow*>(&dialog)) {
        // A missing control 1, or one that is not a button, falls through to the default button
        // below.
        if (auto* button = qobject_cast<QAbstractButton*>(modal->Control(1))) {
            button->click();
            return;
        }
    }
    for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
        // A disabled button ignores click(), so it is passed over rather than taken as the answer.
        if (button->isDefault() && button->isEnabled()) {
            button->click();
            return;
        }
    }
    // These two kinds can be accepted directly when no button was found; other dialogs are not
    // closed by guesswork but reported.
    if (qobject_cast<QFileDialog*>(&dialog) != nullptr ||
        qobject_cast<QInputDialog*>(&dialog) != nullptr) {
        dialog.accept();
        return;
    }
    Fail("the dialog " + Quoted(dialog.windowTitle().toStdString()) +
         " has no OK button; press one of its buttons");
}

}  // namespace vel::qt
