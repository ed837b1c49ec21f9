/*
 * Carries out the script commands that stand in for a user's hands, plus waiting and running
 * programs. The usual path is to check the arguments, find the target through desk_.targets or the
 * dialog in front, refuse one that is disabled, and then act through Gestures or the Qt widget
 * itself. Fail leaves by throwing ScriptError, which ScriptRunner reports before ending the
 * script, so code after a check relies on it having passed. A dialog or menu that opens may run
 * its own event loop, and later script lines then run inside the call that opened it.
 */
#include "ScriptGestures.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QProcess>
#include <QRadioButton>

#include <cctype>
#include <cstdio>
#include <optional>

#include <velcore/Clock.h>
#include <velcore/HostApp.h>
#include <velcore/HostDesktop.h>
#include <velcore/HostMenus.h>
#include <velcore/ResourceModule.h>
#include <velcore/runtime/HostEnvironment.h>

#include "DialogAnswers.h"
#include "Gestures.h"
#include "KeyMapping.h"
#include "LaunchButtonWidget.h"
#include "LaunchPadBar.h"
#include "MainWindow.h"
#include "PreferencesWindow.h"
#include "QtFrontEnd.h"
#include "ScriptDesk.h"
#include "ScriptWords.h"
#include "ViewWidget.h"
#include "WindowFrame.h"

namespace vel::qt {

void ScriptGestures::Menu(const ScriptLine& line) {
    Arguments(line, 2, 2, "menu TITLE CAPTION");
    QAction& action = desk_.targets.MenuItem(line.Arg(0), line.Arg(1));
    // trigger() does nothing on a disabled action, so without this check the line would pass with
    // no effect.
    if (!action.isEnabled()) {
        Fail("the menu item " + Quoted(line.Arg(0)) + " > " + Quoted(line.Arg(1)) +
             " is not available now");
    }
    action.trigger();
}

// With one argument the button is found by its picture, and the last one that has it is taken.
// With two, the plug-in is found first and its buttons are counted from 1 in the pad's order: if
// the buttons belong to modules A, B and A, position 2 of A is the third button.
void ScriptGestures::Launch(const ScriptLine& line) {
    Arguments(line, 1, 2, "launch PICTURE, or launch PLUG-IN POSITION");
    const std::vector<LaunchButtonWidget*>& buttons = desk_.window.Pad().Buttons();
    LaunchButtonWidget* target = nullptr;
    std::string name;
    if (line.ArgCount() == 1) {
        const int picture = Number(line.Arg(0), "the picture");
        name = "with picture " + line.Arg(0);
        for (LaunchButtonWidget* button : buttons) {
            if (button->UpPicture() == picture) {
                target = button;
            }
        }
    } else {
        const std::string plugin = Lower(line.Arg(0));
        const int position = Number(line.Arg(1), "the position");
        name = std::to_string(position) + " of " + Quoted(line.Arg(0));
        const ResourceModule* module = nullptr;
        for (HostApp* app : HostEnvironment::Current().Loader().Apps()) {
            if (Lower(app->AppTitle(0)) == plugin || Lower(app->Identity()) == plugin ||
                (app->Module() != nullptr && Lower(app->Module()->Name()) == plugin)) {
                module = app->Module();
            }
        }
        if (module == nullptr) {
            Fail("no plug-in " + Quoted(line.Arg(0)) + " is loaded");
        }
        int seen = 0;
        for (LaunchButtonWidget* button : buttons) {
            // The count rises only for this plug-in's buttons, because && stops before ++seen for
            // the others; a position of 0 or less matches nothing.
            if (button->Module() == module && ++seen == position) {
                target = button;
            }
        }
    }
    if (target == nullptr) {
        Fail("no launch button " + name);
    }
    if (!target->isEnabled()) {
        Fail("the launch button " + name + " is not available now");
    }
    Gestures::Click(*target, target->rect().center(), Qt::NoModifier);
}

void ScriptGestures::ClickAt(const ScriptLine& line, bool twice) {
    if (line.ArgCount() < 3) {
        Fail(twice ? "expected: double-click WINDOW X Y|on TEXT [shift] [ctrl] [alt]"
                   : "expected: click WINDOW X Y|on TEXT [shift] [ctrl] [alt]");
    }
    if (line.Arg(0) == "dialog") {
        // A point of the dialog in front, from its top-left corner: the items the
        // plug-in draws there (a print dialog's small calendar).
        QDialog& dialog = desk_.NeedDialog(twice ? "double-click dialog" : "click dialog");
        const QPoint at(Number(line.Arg(1), "x"), Number(line.Arg(2), "y"));
        QPoint local;
        QWidget& target = Gestures::WidgetAt(dialog, at, local);
        if (twice) {
            Gestures::DoubleClick(target, local, ModifierWords(line, 3));
        } else {
            Gestures::Click(target, local, ModifierWords(line, 3));
        }
        return;
    }
    // ScriptRunner lets click and double-click run with a dialog open, for the sake of the form
    // above, so the window form has to refuse one here.
    if (QDialog* dialog = desk_.TopDialog()) {
        Fail(Quoted(line.Command()) + " cannot be done while the dialog " +
             Quoted(dialog->windowTitle().toStdString()) +
             " is open; finish it with ok, cancel or press");
    }
    WindowFrame& window = desk_.targets.WindowNamed(line.Arg(0));
    // With "on" the next word is a text to aim at instead of a coordinate. Both forms take three
    // arguments (calendar on Total, calendar 10 20), so the modifiers start at 3 in either.
    const QPoint point = line.Arg(1) == "on"
                             ? desk_.targets.PointOnText(window, line.Arg(2))
                             : desk_.targets.PointIn(window, line.Arg(1), line.Arg(2));
    const Qt::KeyboardModifiers modifiers = ModifierWords(line, 3);
    QPoint local;
    QWidget& target = Gestures::WidgetAt(window.Content(), point, local);
    // The window system gives a clicked native editor the focus before the press;
    // an event sent by hand does not. The window's own content decides its focus.
    for (QWidget* widget = &target; widget != nullptr && widget != &window.Content();
         widget = widget->parentWidget()) {
        if (widget->isEnabled() && (widget->focusPolicy() & Qt::ClickFocus) != 0) {
            widget->setFocus(Qt::MouseFocusReason);
            break;
        }
    }
    if (twice) {
        Gestures::DoubleClick(target, local, modifiers);
    } else {
        Gestures::Click(target, local, modifiers);
    }
}

void ScriptGestures::Drag(const ScriptLine& line) {
    const char* usage = "drag WINDOW X Y to [WINDOW] X Y [copy] [shift] [alt]";
    if (line.ArgCount() < 6 || line.Arg(3) != "to") {
        Fail(std::string("expected: ") + usage);
    }
    WindowFrame& from = desk_.targets.WindowNamed(line.Arg(0));
    const QPoint start = desk_.targets.PointIn(from, line.Arg(1), line.Arg(2));
    // The target window may be left out: the drag ends in the window it began in.
    const bool named = line.ArgCount() >= 7 &&
                       !std::isdigit(static_cast<unsigned char>(line.Arg(4)[0])) &&
                       line.Arg(4)[0] != '-';
    WindowFrame& to = named ? desk_.targets.WindowNamed(line.Arg(4)) : from;
    const size_t at = named ? 5 : 4;
    if (line.ArgCount() < at + 2) {
        Fail(std::string("expected: ") + usage);
    }
    // A window of the desktop dragged by its band goes with the pointer: the drag may
    // end beyond where the window was.
    const QPoint end = !named && from.OnDesktop()
                           ? QPoint(Number(line.Arg(at), "x"), Number(line.Arg(at + 1), "y"))
                           : desk_.targets.PointIn(to, line.Arg(at), line.Arg(at + 1));
    const Qt::KeyboardModifiers modifiers = ModifierWords(line, at + 2);

    QWidget& source = from.Content();
    // Both ends are fixed in global coordinates before the press, because the source may move
    // during the drag and its local coordinates with it.
    const QPoint endGlobal = to.Content().mapToGlobal(end);
    const QPoint startGlobal = source.mapToGlobal(start);
    Gestures::Press(source, start, Qt::NoModifier);
    // A few steps on the way, as a hand moves.
    constexpr int kSteps = 4;
    for (int step = 1; step <= kSteps; ++step) {
        // Multiplying before dividing makes the last step land exactly on the end. A drag of 100
        // by 40 passes 25,10 then 50,20 then 75,30 and reaches 100,40.
        const QPoint global = startGlobal + (endGlobal - startGlobal) * step / kSteps;
        Gestures::Move(source, source.mapFromGlobal(global), Qt::LeftButton, modifiers);
    }
    Gestures::Release(source, source.mapFromGlobal(endGlobal), modifiers);
}

void ScriptGestures::KeyPress(const ScriptLine& line) {
    Arguments(line, 1, 1, "key NAME (Return, Escape, Tab, Delete, Left, Ctrl+E, ...)");
    const std::optional<QKeyCombination> key = KeyMapping::Parse(line.Arg(0));
    if (!key) {
        Fail("unknown key " + Quoted(line.Arg(0)));
    }
    Gestures::Key(*desk_.targets.FocusTarget(desk_.TopDialog()), *key);
}

void ScriptGestures::TypeText(const ScriptLine& line) {
    Arguments(line, 1, 1, "type TEXT");
    if (desk_.TopDialog() == nullptr && TheDesktop().ActiveView() == nullptr) {
        Fail("nothing takes typed text: no window is open");
    }
    Gestures::Type(*desk_.targets.FocusTarget(desk_.TopDialog()),
                   QString::fromStdString(line.Arg(0)));
}

void ScriptGestures::MinimizeMain(const ScriptLine& line) {
    Arguments(line, 1, 1, "minimize main");
    if (line.Arg(0) != "main") {
        Fail("only the main window is minimised (minimize main)");
    }
    desk_.window.showMinimized();
}

void ScriptGestures::RestoreMain(const ScriptLine& line) {
    Arguments(line, 1, 1, "restore main");
    if (line.Arg(0) != "main") {
        Fail("only the main window is restored (restore main)");
    }
    desk_.window.showNormal();
    desk_.window.activateWindow();
}

void ScriptGestures::CloseWindow(const ScriptLine& line) {
    Arguments(line, 1, 1, "close WINDOW");
    // close() sends the window a close event, as its title bar button does, so the window may
    // refuse.
    desk_.targets.WindowNamed(line.Arg(0)).Widget().close();
}

// The script gives the place of the content, while move() sets that of the whole widget, so only
// the difference is applied: with the content at 100 and wanted at 140, a widget at 96 goes to
// 136.
void ScriptGestures::MoveWindow(const ScriptLine& line) {
    Arguments(line, 3, 3, "move WINDOW LEFT TOP");
    WindowFrame& window = desk_.targets.WindowNamed(line.Arg(0));
    const Rect frame = window.ContentFrame();
    const int left = Number(line.Arg(1), "the left edge");
    const int top = Number(line.Arg(2), "the top edge");
    // As a user drags the title bar: the frame moves by the same amount.
    window.Widget().move(window.Widget().pos() + QPoint(left - frame.left, top - frame.top));
}

void ScriptGestures::SizeWindow(const ScriptLine& line) {
    Arguments(line, 3, 3, "size WINDOW WIDTH HEIGHT");
    WindowFrame& window = desk_.targets.WindowNamed(line.Arg(0));
    const int width = Number(line.Arg(1), "the width");
    const int height = Number(line.Arg(2), "the height");
    // As a user drags the bottom-right corner: the content takes the size, or the
    // smallest the window allows.
    const Rect frame = window.ContentFrame();
    // The borders around the content keep their size, so the widget changes by the content's
    // difference: content of 300 x 200 in a widget of 310 x 230, asked to be 400 x 250, makes the
    // widget 410 x 280.
    window.Widget().resize(window.Widget().size() +
                           QSize(width - frame.Width(), height - frame.Height()));
    // Read again because resize() stops at the widget's size limits. On a mismatch the line fails,
    // but the window keeps the size it reached.
    const Rect now = window.ContentFrame();
    if (now.Width() != width || now.Height() != height) {
        Fail("the window " + Quoted(line.Arg(0)) + " cannot be " + line.Arg(1) + " x " +
             line.Arg(2) + "; it is " + std::to_string(now.Width()) + " x " +
             std::to_string(now.Height()));
    }
}

void ScriptGestures::Answer(const ScriptLine& line) {
    if (line.ArgCount() == 0) {
        Fail(
            "expected: answer yes|no|ok|cancel, answer press BUTTON, answer path FILE or "
            "answer text TEXT");
    }
    // The form of the answer is checked now, though it is used only when a later dialog opens, so
    // that a mistake is reported on this line.
    const std::string verb = line.Arg(0);
    if (verb == "yes" || verb == "no" || verb == "ok" || verb == "cancel") {
        Arguments(line, 1, 1, "answer yes|no|ok|cancel");
    } else if (verb == "press" || verb == "path" || verb == "text") {
        Arguments(line, 2, 2, "answer press BUTTON, answer path FILE or answer text TEXT");
    } else {
        Fail("unknown answer " + Quoted(verb) + " (yes, no, ok, cancel, press, path or text)");
    }
    // Drops the command word: answer path a.txt is queued as the two words path and a.txt. Dialogs
    // take the oldest entry first, except messages and notes, which are acknowledged without using
    // one. ScriptRunner also compares a whole entry with a lone cancel, so nothing else may be
    // added to it.
    desk_.answers.emplace_back(line.words.begin() + 1, line.words.end());
}

void ScriptGestures::Preferences(const ScriptLine& line) {
    Arguments(line, 0, 0, "preferences");
    QAction& action = desk_.targets.MenuItem("File", "Preferences...");
    if (!action.isEnabled()) {
        Fail("the Preferences are not available now");
    }
    action.trigger();
}

void ScriptGestures::Page(const ScriptLine& line) {
    Arguments(line, 1, 1, "page TITLE");
    auto* prefs = dynamic_cast<PreferencesWindow*>(&desk_.NeedDialog("page"));
    if (prefs == nullptr) {
        Fail("page needs the preferences open");
    }
    if (!prefs->ShowPage(line.Arg(0))) {
        Fail("the preferences have no page " + Quoted(line.Arg(0)));
    }
}

void ScriptGestures::Set(const ScriptLine& line) {
    Arguments(line, 2, 2, "set CONTROL VALUE");
    QDialog& dialog = desk_.NeedDialog("set");
    QWidget* control = ScriptTargets::DialogControl(dialog, line.Arg(0));
    const std::string& value = line.Arg(1);
    if (!control->isEnabled()) {
        Fail("the control " + line.Arg(0) + " is not available now");
    }
    if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        // Typed over the whole text, as a user would: the field's limits apply.
        edit->setFocus(Qt::OtherFocusReason);
        // The selection is what makes insert() replace the text: without it, 5 put into a field
        // holding 12 could give 125.
        edit->selectAll();
        edit->insert(QString::fromStdString(value));
        return;
    }
    if (auto* box = qobject_cast<QCheckBox*>(control)) {
        const bool on = value == "1" || Lower(value) == "on" || Lower(value) == "yes";
        if (!on && value != "0" && Lower(value) != "off" && Lower(value) != "no") {
            Fail("a check box is set to 1 or 0, not " + Quoted(value));
        }
        // click() toggles the box, so it is sent only when the state differs; asking for the state
        // it already has does nothing.
        if (box->isChecked() != on) {
            box->click();
        }
        return;
    }
    if (auto* radio = qobject_cast<QRadioButton*>(control)) {
        if (value != "1") {
            Fail("a radio button is set by choosing it: set N.M 1");
        }
        radio->click();
        return;
    }
    if (auto* combo = qobject_cast<QComboBox*>(control)) {
        // The caption is tried first, then a position counted from 1. With no item called 3, the
        // value 3 gives index 2, but an item called 3 wins over the third one. A value of 0 gives
        // -1 and is refused below.
        int index = combo->findText(QString::fromStdString(value));
        if (index < 0) {
            index = Number(value, "the popup's item") - 1;
        }
        if (index < 0 || index >= combo->count()) {
            Fail("the popup has no item " + Quoted(value));
        }
        combo->setCurrentIndex(index);
        return;
    }
    if (auto* list = qobject_cast<QListWidget*>(control)) {
        const QList<QListWidgetItem*> found =
            list->findItems(QString::fromStdString(value), Qt::MatchExactly);
        // The same rule as for popups: an exact caption, the first if several match, and otherwise
        // a position from 1. Number runs only when no caption matched, so a caption need not be a
        // number.
        const int row = found.isEmpty() ? Number(value, "the list's entry") - 1 : list->row(found.front());
        if (row < 0 || row >= list->count()) {
            Fail("the list has no entry " + Quoted(value));
        }
        list->setCurrentRow(row);
        return;
    }
    Fail("the control " + line.Arg(0) +
         " takes no value (set takes edit fields, check boxes, radio buttons, popups and lists)");
}

void ScriptGestures::Press(const ScriptLine& line) {
    Arguments(line, 1, 1, "press CONTROL");
    QDialog& dialog = desk_.NeedDialog("press");
    auto* button =
        qobject_cast<QAbstractButton*>(ScriptTargets::DialogControl(dialog, line.Arg(0)));
    if (button == nullptr) {
        Fail("the control " + Quoted(line.Arg(0)) + " is not a button");
    }
    if (!button->isEnabled()) {
        Fail("the button " + Quoted(line.Arg(0)) + " is not available now");
    }
    button->click();
}

void ScriptGestures::Ok(const ScriptLine& line) {
    Arguments(line, 0, 0, "ok");
    EndDialog(true);
}

void ScriptGestures::Cancel(const ScriptLine& line) {
    Arguments(line, 0, 0, "cancel");
    EndDialog(false);
}

// Ending the dialog hides it, but the line that opened it goes on only when the dialog's own loop
// returns. ScriptRunner holds back further lines while a hidden dialog is still in desk_.open.
void ScriptGestures::EndDialog(bool accept) {
    QDialog& dialog = desk_.NeedDialog(accept ? "ok" : "cancel");
    if (!accept) {
        dialog.reject();
        return;
    }
    DialogAnswers::Accept(dialog);
}

void ScriptGestures::Choose(const ScriptLine& line) {
    Arguments(line, 1, 1, "choose ITEM (its caption or position)");
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (menu == nullptr) {
        Fail("choose needs an open popup menu, and none is open");
    }
    const QList<QAction*> actions = menu->actions();
    QAction* chosen = nullptr;
    const std::string& which = line.Arg(0);
    for (QAction* action : actions) {
        // Captions are tried before positions, and the loop does not stop at a match, so the last
        // of several equal captions is taken.
        if (!action->isSeparator() && PlainCaption(action->text().toStdString()) == which) {
            chosen = action;
        }
    }
    if (chosen == nullptr && !which.empty() && std::isdigit(static_cast<unsigned char>(which[0]))) {
        const int position = Number(which, "the position");
        if (position >= 1 && position <= actions.size()) {
            // Positions count separators too: in a menu of Open, a separator and Close, Close is
            // 3, and 2 is refused below.
            chosen = actions[position - 1];
        }
    }
    if (chosen == nullptr || chosen->isSeparator()) {
        Fail("the popup menu has no item " + Quoted(which));
    }
    if (!chosen->isEnabled()) {
        Fail("the popup menu's item " + Quoted(which) + " is not available");
    }
    // The click may close the menu and even delete it, so afterwards it is looked at only through
    // the guard.
    QPointer<QMenu> guard(menu);
    Gestures::Click(*menu, menu->actionGeometry(chosen).center(), Qt::NoModifier);
    // A menu that was not laid out where the click went takes the item directly.
    if (guard && guard->isVisible()) {
        chosen->trigger();
        guard->close();
    }
}

void ScriptGestures::Hold(const ScriptLine& line) {
    if (line.ArgCount() < 3 || line.ArgCount() > 4) {
        Fail("expected: hold WINDOW X Y [SECONDS]");
    }
    WindowFrame& window = desk_.targets.WindowNamed(line.Arg(0));
    const QPoint point = desk_.targets.PointIn(window, line.Arg(1), line.Arg(2));
    // Read and checked before the press, since a failure after it would skip the release and leave
    // the button down.
    const int64_t seconds = line.ArgCount() == 4 ? Number(line.Arg(3), "the seconds") : 1;
    if (seconds < 0) {
        Fail("a hold cannot go back in time");
    }
    QPoint local;
    QWidget& target = Gestures::WidgetAt(window.Content(), point, local);
    Gestures::Press(target, local, Qt::NoModifier);
    // What the held button starts (a menu) runs while it is down; the lines that
    // choose from it run meanwhile.
    AdvanceClock(seconds);
    desk_.front.RunNow();
    Gestures::Release(target, local, Qt::NoModifier);
}

void ScriptGestures::Wait(const ScriptLine& line) {
    Arguments(line, 1, 1, "wait DURATION (seconds, or with s, m, h or d)");
    std::string text = line.Arg(0);
    int64_t unit = 1;
    // A last letter is the unit, in either case; a bare number is in seconds. For 2h the unit
    // becomes 3600, the letter is cut off and the clock moves on by 7200 seconds.
    if (!text.empty() && std::isalpha(static_cast<unsigned char>(text.back()))) {
        const char suffix = char(std::tolower(static_cast<unsigned char>(text.back())));
        unit = suffix == 's'   ? 1
               : suffix == 'm' ? 60
               : suffix == 'h' ? 3600
               : suffix == 'd' ? 86400
                               : 0;
        if (unit == 0) {
            Fail("unknown unit in " + Quoted(line.Arg(0)) + " (s, m, h or d)");
        }
        text.pop_back();
    }
    const int64_t amount = Number(text, "the duration");
    if (amount < 0) {
        Fail("a wait cannot go back in time");
    }
    AdvanceClock(amount * unit);
    desk_.front.RunNow();
}

void ScriptGestures::RunProgram(const ScriptLine& line) {
    if (line.ArgCount() < 1) {
        Fail("expected: run PROGRAM [ARGUMENT...]");
    }
    QStringList arguments;
    // Starts at 1 because argument 0 is the program. The words are passed as a list, with no shell
    // between, so blanks inside one survive and wildcards are not expanded.
    for (size_t i = 1; i < line.ArgCount(); ++i) {
        arguments << QString::fromStdString(line.Arg(i));
    }
    // Its output goes where the script's goes, after what the script wrote so far.
    std::fflush(stdout);
    // Blocks until the program ends, so this thread's timers and dialogs stand still meanwhile. Qt
    // returns -2 when the program cannot be started, -1 when it crashed, and its exit code
    // otherwise; anything but 0 fails the line.
    const int status = QProcess::execute(QString::fromStdString(line.Arg(0)), arguments);
    if (status == -2) {
        Fail(Quoted(line.Arg(0)) + " could not be started");
    }
    if (status != 0) {
        Fail(Quoted(line.Arg(0)) +
             (status == -1 ? " crashed" : " ended with status " + std::to_string(status)));
    }
}

}  // namespace vel::qt
