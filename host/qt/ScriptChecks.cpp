/*
 * Carries out the script lines that look at the desktop instead of working it: screenshots,
 * printed output and expectations. Screenshot, Print and Expect choose a branch by the first word,
 * have Arguments check the count, and reach windows, menus and dialogs through desk_. An
 * expectation that holds simply returns; one that does not ends in Fail. The code after a Fail
 * counts on it not returning, as some of it uses pointers that were just found to be null.
 */
#include "ScriptChecks.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QStandardItemModel>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>

#include <optional>
#include <string>

#include <velcore/HostView.h>

#include "HelpWindow.h"
#include "MainWindow.h"
#include "MenuBarSync.h"
#include "QtDialogs.h"
#include "ScriptDesk.h"
#include "ScriptWords.h"
#include "ViewWidget.h"
#include "WindowFrame.h"
#include "Workspace.h"

namespace vel::qt {
namespace {

// What a dialog's control holds, as expect control writes it; nullopt for a control
// that holds nothing to read.
std::optional<std::string> ControlValue(QWidget& control) {
    // An empty string is a value here, unlike nullopt: an empty edit field can be expected to hold
    // "". A plain push button is not checkable, so it passes the second test and ends as nullopt.
    if (auto* edit = qobject_cast<QLineEdit*>(&control)) {
        return edit->text().toStdString();
    }
    if (auto* button = qobject_cast<QAbstractButton*>(&control);
        button != nullptr && button->isCheckable()) {
        return std::string(button->isChecked() ? "1" : "0");
    }
    if (auto* combo = qobject_cast<QComboBox*>(&control)) {
        return combo->currentText().toStdString();
    }
    if (auto* label = qobject_cast<QLabel*>(&control)) {
        return label->text().toStdString();
    }
    if (auto* list = qobject_cast<QListWidget*>(&control)) {
        // The entry chosen, empty when none is.
        return list->currentItem() != nullptr ? list->currentItem()->text().toStdString()
                                              : std::string();
    }
    return std::nullopt;
}

// The help window, open and shown; fails the line otherwise.
HelpWindow& ShownHelp(MainWindow& window) {
    HelpWindow* help = window.Help();
    // The window object may exist while hidden; that counts as not open too.
    if (help == nullptr || !help->isVisible()) {
        Fail("the help window is not open");
    }
    return *help;
}

}  // namespace

void ScriptChecks::Screenshot(const ScriptLine& line) {
    // Two arguments are the least that any form takes; the exact count is checked in each branch,
    // before its other arguments are read.
    if (line.ArgCount() < 2) {
        Fail(
            "expected: screenshot main FILE, screenshot screen FILE, screenshot window WINDOW "
            "FILE, screenshot menu TITLE FILE, screenshot dialog FILE or screenshot help FILE");
    }
    const std::string what = line.Arg(0);
    if (what == "help") {
        Arguments(line, 2, 2, "screenshot help FILE");
        desk_.targets.Save(ShownHelp(desk_.window).grab().toImage(), line.Arg(1));
        return;
    }
    if (what == "main") {
        Arguments(line, 2, 2, "screenshot main FILE");
        desk_.targets.Save(desk_.window.grab().toImage(), line.Arg(1));
        return;
    }
    if (what == "screen") {
        Arguments(line, 2, 2, "screenshot screen FILE");
        desk_.targets.Save(desk_.targets.Screen(), line.Arg(1));
        return;
    }
    if (what == "dialog") {
        Arguments(line, 2, 2, "screenshot dialog FILE");
        desk_.targets.Save(desk_.NeedDialog("screenshot dialog").grab().toImage(), line.Arg(1));
        return;
    }
    if (what == "window") {
        Arguments(line, 3, 3, "screenshot window WINDOW FILE");
        desk_.targets.Save(desk_.targets.WindowNamed(line.Arg(1)).Widget().grab().toImage(), line.Arg(2));
        return;
    }
    if (what != "menu") {
        Fail("unknown screenshot " + Quoted(what) +
             " (main, screen, window, menu, dialog or help)");
    }
    Arguments(line, 3, 3, "screenshot menu TITLE FILE");
    // The pointer is dereferenced at the end, so a null one has to be stopped by the failing
    // MenuItem call.
    QMenu* menu = desk_.window.Menus().FindMenu(line.Arg(1));
    if (menu == nullptr) {
        // Fails, naming the menus there are.
        desk_.targets.MenuItem(line.Arg(1), "");
    }
    desk_.targets.Save(PulledDown(*menu), line.Arg(2));
}

// Works in two grabs, because a dropped menu is a window of its own and does not appear in the
// main window's grab. The title is made active first so that it shows highlighted, and the menu is
// polished and sized before it is grabbed. Both are put back afterwards, so that later script
// lines do not find the menu open.
QImage ScriptChecks::PulledDown(QMenu& menu) const {
    // The main window with the menu pulled down from its title, as a user sees it.
    MainWindow& window = desk_.window;
    QMenuBar* bar = window.menuBar();
    const QRect title = bar->actionGeometry(menu.menuAction());
    bar->setActiveAction(menu.menuAction());
    menu.ensurePolished();
    menu.adjustSize();
    QImage image = window.grab().toImage();
    const QImage dropped = menu.grab().toImage();
    bar->setActiveAction(nullptr);
    menu.hide();
    // bottomLeft() is the last row inside the title, hence the extra pixel: a title at y 0 and 20
    // high ends at row 19, and the menu starts at 20.
    const QPoint at = bar->mapTo(&window, title.bottomLeft() + QPoint(0, 1));
    // The picture grows where the menu hangs over the window: a window of 800 by 600 with a menu
    // of 200 by 300 at 700, 20 gives 900 by 600. The uncovered rest stays transparent.
    QImage composed(
        image.size().expandedTo(QSize(at.x() + dropped.width(), at.y() + dropped.height())),
        QImage::Format_ARGB32_Premultiplied);
    composed.fill(Qt::transparent);
    QPainter painter(&composed);
    painter.drawImage(0, 0, image);
    painter.drawImage(at, dropped);
    painter.end();
    return composed;
}

void ScriptChecks::Print(const ScriptLine& line) {
    if (line.ArgCount() == 0) {
        Fail("expected: print text WINDOW, print message, print windows or print help");
    }
    const std::string what = line.Arg(0);
    if (what == "text") {
        Arguments(line, 2, 2, "print text WINDOW");
        for (const std::string& text :
             desk_.targets.VisibleText(desk_.targets.WindowNamed(line.Arg(1)))) {
            ScriptDesk::Out(text);
        }
        return;
    }
    if (what == "message") {
        Arguments(line, 1, 1, "print message");
        ScriptDesk::Out(desk_.dialogs.LastMessage());
        return;
    }
    if (what == "windows") {
        Arguments(line, 1, 1, "print windows");
        for (WindowFrame* window : desk_.window.GetWorkspace().ShownWindows()) {
            // Frames without a view have no name or frame to report and are skipped.
            if (HostView* view = window->Content().View()) {
                // Written as top, left, bottom, right: a window at left 20 and top 40, 300 wide
                // and 200 high, ends in (40, 20, 240, 320).
                const Rect f = view->GetWindowFrame();
                ScriptDesk::Out(view->WindowName(false) + " (" + std::to_string(f.top) + ", " +
                                std::to_string(f.left) + ", " + std::to_string(f.bottom) + ", " +
                                std::to_string(f.right) + ")");
            }
        }
        return;
    }
    if (what == "help") {
        Arguments(line, 1, 1, "print help");
        const HelpWindow& help = ShownHelp(desk_.window);
        // The page's file name goes first, then its text line by line without the empty lines.
        ScriptDesk::Out("help: " + QFileInfo(help.PagePath()).fileName().toStdString());
        for (const QString& text : help.PageText().split('\n', Qt::SkipEmptyParts)) {
            ScriptDesk::Out(text.toStdString());
        }
        return;
    }
    Fail("unknown print " + Quoted(what) + " (text, message, windows or help)");
}

// Joins the arguments with single spaces; with no arguments it puts out an empty line.
void ScriptChecks::Echo(const ScriptLine& line) {
    std::string text;
    for (size_t i = 0; i < line.ArgCount(); ++i) {
        text += (i > 0 ? " " : "") + line.Arg(i);
    }
    ScriptDesk::Out(text);
}

void ScriptChecks::Expect(const ScriptLine& line) {
    if (line.ArgCount() == 0) {
        Fail("expected: expect window|no|text|message|menu|control|help ...");
    }
    const std::string what = line.Arg(0);
    if (what == "window") {
        Arguments(line, 2, 2, "expect window WINDOW");
        // The lookup is the check: WindowNamed fails the line itself when there is no such window,
        // so its result is not needed.
        desk_.targets.WindowNamed(line.Arg(1));
        return;
    }
    if (what == "no") {
        Arguments(line, 3, 3, "expect no window WINDOW");
        if (line.Arg(1) != "window") {
            Fail("expected: expect no window WINDOW");
        }
        // FindWindow returns null for a missing window where WindowNamed would fail, and here
        // missing is the wanted outcome.
        if (desk_.targets.FindWindow(line.Arg(2)) != nullptr) {
            Fail("the window " + Quoted(line.Arg(2)) + " is open");
        }
        return;
    }
    if (what == "text") {
        ExpectText(line);
        return;
    }
    if (what == "message") {
        Arguments(line, 2, 2, "expect message TEXT");
        const std::string last = desk_.dialogs.LastMessage();
        // Part of the message is enough, with upper and lower case told apart.
        if (last.find(line.Arg(1)) == std::string::npos) {
            Fail("the last message was " + Quoted(last) + ", not " + Quoted(line.Arg(1)));
        }
        return;
    }
    if (what == "menu") {
        ExpectMenu(line);
        return;
    }
    if (what == "control") {
        ExpectControl(line);
        return;
    }
    if (what == "help") {
        Arguments(line, 2, 2, "expect help TEXT");
        const HelpWindow& help = ShownHelp(desk_.window);
        const std::string page = QFileInfo(help.PagePath()).fileName().toStdString();
        const std::string text = help.PageText().toStdString();
        // The argument may be the page's whole file name or any part of its text; the line fails
        // only when neither fits.
        if (page != line.Arg(1) && text.find(line.Arg(1)) == std::string::npos) {
            Fail("the help page " + Quoted(page) + " does not show " + Quoted(line.Arg(1)));
        }
        return;
    }
    Fail("unknown expectation " + Quoted(what) +
         " (window, no window, text, message, menu, control, help)");
}

// Searches the window's texts one at a time, so a phrase that runs from one text into the next is
// not found. The texts passed over are collected for the failure message.
void ScriptChecks::ExpectText(const ScriptLine& line) {
    Arguments(line, 3, 3, "expect text WINDOW TEXT");
    const std::vector<std::string> texts =
        desk_.targets.VisibleText(desk_.targets.WindowNamed(line.Arg(1)));
    std::string all;
    for (const std::string& text : texts) {
        if (text.find(line.Arg(2)) != std::string::npos) {
            return;
        }
        all += (all.empty() ? "" : " | ") + text;
    }
    // Only the message is shortened; the search above went through the full texts.
    if (all.size() > 300) {
        all = all.substr(0, 300) + "...";
    }
    Fail("the window " + Quoted(line.Arg(1)) + " does not show " + Quoted(line.Arg(2)) +
         " (it shows: " + all + ")");
}

void ScriptChecks::ExpectMenu(const ScriptLine& line) {
    Arguments(line, 4, 4, "expect menu TITLE CAPTION enabled|disabled|checked|unchecked");
    QAction& action = desk_.targets.MenuItem(line.Arg(1), line.Arg(2));
    const std::string state = line.Arg(3);
    // The comma expression gives the last branch a bool, so that an unknown state can fail inside
    // the chain. An item that cannot be checked counts as unchecked.
    const bool holds = state == "enabled"     ? action.isEnabled()
                       : state == "disabled"  ? !action.isEnabled()
                       : state == "checked"   ? action.isChecked()
                       : state == "unchecked" ? !action.isChecked()
                                              : (Fail("unknown state " + Quoted(state)), false);
    if (!holds) {
        Fail("the menu item " + Quoted(line.Arg(1)) + " > " + Quoted(line.Arg(2)) + " is not " +
             state);
    }
}

void ScriptChecks::ExpectControl(const ScriptLine& line) {
    Arguments(line, 3, 3, "expect control CONTROL VALUE");
    QDialog& dialog = desk_.NeedDialog("expect control");
    const std::string& which = line.Arg(1);
    const std::string& wanted = line.Arg(2);
    // The state words are tried before the control's contents, so a control whose text is
    // "enabled" or "hidden" cannot be checked for that text here.
    if (wanted == "enabled" || wanted == "disabled") {
        // A control, item P of popup N or button P of radio group N as "N.P".
        const size_t dot = which.find('.');
        // For "3.2" the numbered lookup gets 3 and 2. If it finds nothing, the part before the dot
        // names the control; without a dot, substr returns the whole word.
        QWidget* control = nullptr;
        if (dot != std::string::npos) {
            control = ScriptTargets::NumberedControl(dialog, Number(which.substr(0, dot), "the control"),
                                                     Number(which.substr(dot + 1), "the item"));
        }
        if (control == nullptr) {
            control = ScriptTargets::DialogControl(dialog, which.substr(0, dot));
        }
        bool enabled = control->isEnabled();
        if (auto* combo = qobject_cast<QComboBox*>(control); combo != nullptr && dot != std::string::npos) {
            // Script items count from 1 and model rows from 0, so "3.2" reads row 1. The popup's
            // own state is replaced by that of the item.
            const int item = Number(which.substr(dot + 1), "the popup item") - 1;
            auto* model = qobject_cast<QStandardItemModel*>(combo->model());
            if (model == nullptr || item < 0 || item >= combo->count()) {
                Fail("the popup " + which.substr(0, dot) + " has no item " + which.substr(dot + 1));
            }
            enabled = model->item(item)->isEnabled();
        }
        if (enabled != (wanted == "enabled")) {
            Fail("the control " + which + " is " + (enabled ? "enabled" : "disabled"));
        }
        return;
    }
    QWidget* control = ScriptTargets::DialogControl(dialog, which);
    if (wanted == "shown" || wanted == "hidden") {
        // isHidden() tells whether the control itself was hidden. One that is out of sight only
        // because its parent is hidden still counts as shown, which isVisible() would deny.
        if (control->isHidden() != (wanted == "hidden")) {
            Fail("the control " + which + " is " + (control->isHidden() ? "hidden" : "shown"));
        }
        return;
    }
    const std::optional<std::string> value = ControlValue(*control);
    if (!value) {
        Fail("the control " + Quoted(line.Arg(1)) + " has no value to read");
    }
    // The whole value must match, unlike the texts and messages, where a part will do. A ticked
    // box is expected as 1, an unticked one as 0.
    if (*value != line.Arg(2)) {
        Fail("the control " + line.Arg(1) + " holds " + Quoted(*value) + ", not " +
             Quoted(line.Arg(2)));
    }
}

}  // namespace vel::qt
