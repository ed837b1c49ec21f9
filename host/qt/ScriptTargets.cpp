/*
 * Turns the words of a script line into live windows, points, menu items and dialog controls, and
 * reads back what the program shows. Windows come from the workspace's list of shown windows, menu
 * items from the menu bar, and dialog controls from the dialog itself. Texts are found by letting
 * the core paint a view into a HeadlessPort and reading the operations it recorded, so no pixels
 * are examined. Most lookups throw through Fail when they find nothing; FindWindow and
 * NumberedControl return null, and VisibleText returns an empty list. Nothing is cached between
 * calls, so each lookup sees the program as it is at that moment.
 */
#include "ScriptTargets.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QRegularExpression>

#include <algorithm>
#include <cctype>
#include <cstdio>

#include <velcore/testing/HeadlessPort.h>
#include <velcore/FileRef.h>
#include <velcore/HostDesktop.h>
#include <velcore/HostDocument.h>
#include <velcore/HostView.h>

#include "LayoutDialogWindow.h"
#include "LayoutPageWidget.h"
#include "MainWindow.h"
#include "MenuBarSync.h"
#include "ModalDialogWindow.h"
#include "NumberedControls.h"
#include "PreferencesWindow.h"
#include "QtFrontEnd.h"
#include "ScriptWords.h"
#include "ViewWidget.h"
#include "WindowFrame.h"
#include "Workspace.h"

namespace vel::qt {

// Takes the first match in the order of ShownWindows, so of two windows with the same title the
// one nearer the front is found. The comparison is exact, including upper and lower case.
WindowFrame* ScriptTargets::FindWindow(const std::string& name) const {
    const std::vector<WindowFrame*> shown = window_.GetWorkspace().ShownWindows();
    if (name == kFrontWindow) {
        return shown.empty() ? nullptr : shown.front();
    }
    for (WindowFrame* window : shown) {
        HostView* view = window->Content().View();
        if (view == nullptr) {
            continue;
        }
        // By what the user reads (title, Window menu), or by the document it shows.
        const std::string& path = view->Document().Path();
        // A document without a path can be found by its titles and names, but not by a file name.
        if (view->Title() == name || view->MenuName() == name ||
            view->WindowName(false) == name || view->WindowName(true) == name ||
            (!path.empty() && FileNameOfPath(path) == name)) {
            return window;
        }
    }
    return nullptr;
}

// Gives the window or throws, so callers need no null test. The message lists the Window-menu
// names of the open views, which are among the names FindWindow accepts.
WindowFrame& ScriptTargets::WindowNamed(const std::string& name) const {
    if (WindowFrame* window = FindWindow(name)) {
        return *window;
    }
    std::string open;
    for (WindowFrame* window : window_.GetWorkspace().ShownWindows()) {
        if (HostView* view = window->Content().View()) {
            open += (open.empty() ? "" : ", ") + Quoted(view->MenuName());
        }
    }
    Fail("no window " + Quoted(name) +
         (open.empty() ? " (no window is open)" : " (open: " + open + ")"));
}

QPoint ScriptTargets::PointIn(WindowFrame& window, const std::string& x,
                              const std::string& y) const {
    const QPoint point(Number(x, "x"), Number(y, "y"));
    const QWidget& content = window.Content();
    // The right and bottom edges are outside: in a content of 400 x 300, (399, 299) is the last
    // point accepted and (400, 0) fails.
    if (!content.rect().contains(point)) {
        Fail("(" + x + ", " + y + ") lies outside the window " +
             Quoted(window.Widget().windowTitle().toStdString()) + ", which is " +
             std::to_string(content.width()) + " x " + std::to_string(content.height()));
    }
    return point;
}

QPoint ScriptTargets::PointOnText(WindowFrame& window, const std::string& text) const {
    HostView* view = window.Content().View();
    if (view == nullptr) {
        Fail("the window " + Quoted(window.Widget().windowTitle().toStdString()) + " has gone");
    }
    // Painting again records the texts with the positions they have now, also where another window
    // covers this one.
    HeadlessPort port(front_.ColourLevel());
    TheDesktop().Paint(view->Key(), port, view->ClientRect());
    const HeadlessPort::Op* found = nullptr;
    // A text equal to the whole of what was drawn goes before one that merely contains it, so
    // "Open" does not land on an earlier "Open Recent".
    for (const HeadlessPort::Op& op : port.Ops()) {
        if (op.kind == HeadlessPort::OpKind::kText && op.text == text) {
            found = &op;
            break;
        }
    }
    if (found == nullptr) {
        found = port.FindText(text);
    }
    if (found == nullptr) {
        Fail("the window " + Quoted(window.Widget().windowTitle().toStdString()) + " shows no text " +
             Quoted(text));
    }
    // The text may be drawn wider than its rectangle, so its width is cut at the right edge and
    // kept at 1 or more. The point lies at half that width but at most 20 from the start: a text
    // 120 wide with 90 left gives 20, one 30 wide gives 15. For a partial match this is near the
    // start of the whole drawn text, not of the part asked for.
    const int width = std::max<int>(1, std::min<int>(TextWidth(found->font, found->text),
                                                      found->rect.right - found->at.x));
    return QPoint(found->at.x + std::min(width / 2, 20),
                  (found->rect.top + found->rect.bottom) / 2);
}

QAction& ScriptTargets::MenuItem(const std::string& title, const std::string& caption) const {
    MenuBarSync& menus = window_.Menus();
    // The menu is looked up before the item so that the message can tell a wrong title from a
    // wrong caption.
    if (menus.FindMenu(title) == nullptr) {
        std::string titles;
        for (const std::string& t : menus.Titles()) {
            titles += (titles.empty() ? "" : ", ") + Quoted(t);
        }
        Fail("no menu " + Quoted(title) + " (the menus: " + titles + ")");
    }
    QAction* action = menus.FindItem(title, caption);
    if (action == nullptr) {
        Fail("no item " + Quoted(caption) + " in the menu " + Quoted(title));
    }
    return *action;
}

// A word starting with a digit is read as a number: "3" gives control 3 with button 0, "3.2" gives
// button 2 of control 3. Such a word must be numeric throughout, as Number fails the line for "2
// pages" before captions are tried. A number that finds no control still goes on to the caption
// search, so "5" can match a button with that caption.
QWidget* ScriptTargets::DialogControl(QDialog& dialog, const std::string& which) {
    int number = 0;
    int button = 0;
    const size_t dot = which.find('.');
    bool numeric = !which.empty() && std::isdigit(static_cast<unsigned char>(which[0]));
    if (numeric) {
        number = Number(which.substr(0, dot), "the control");
        if (dot != std::string::npos) {
            button = Number(which.substr(dot + 1), "the radio button");
        }
    }
    if (QWidget* control = numeric ? NumberedControl(dialog, number, button) : nullptr) {
        return control;
    }
    // By the caption a user reads.
    for (QAbstractButton* candidate : dialog.findChildren<QAbstractButton*>()) {
        // Hidden buttons are passed over, so a caption used twice finds the one on view. Case and
        // the "&" mnemonic do not count.
        if (candidate->isVisible() && Lower(ButtonText(*candidate)) == Lower(which)) {
            return candidate;
        }
    }
    Fail("the dialog " + Quoted(dialog.windowTitle().toStdString()) + " has no control " +
         Quoted(which));
}

// The type of the dialog decides how the number is read, and the first matching cast settles it.
// In the preferences window the numbers belong to the current page, so the same number can mean
// another control after a page change. The last two kinds take no notice of button.
QWidget* ScriptTargets::NumberedControl(QDialog& dialog, int number, int button) {
    QWidget* control = nullptr;
    if (auto* prefs = dynamic_cast<PreferencesWindow*>(&dialog)) {
        if (LayoutPageWidget* page = prefs->CurrentPage()) {
            control = page->Widget(number, button);
        }
    } else if (auto* layout = dynamic_cast<LayoutDialogWindow*>(&dialog)) {
        control = layout->PageWidget().Widget(number, button);
    } else if (auto* modal = dynamic_cast<ModalDialogWindow*>(&dialog)) {
        control = modal->Control(uint16_t(number));
    } else if (auto* numbered = dynamic_cast<NumberedControls*>(&dialog)) {
        control = numbered->Control(number);
    }
    return control;
}

// Tries the candidates in the order a user's keys would reach them and ends with the main window,
// so the result is not null.
QWidget* ScriptTargets::FocusTarget(QDialog* openDialog) const {
    // An open popup menu takes the keys, as it does a user's.
    if (QWidget* popup = QApplication::activePopupWidget()) {
        return popup;
    }
    // A window of the desktop that the core has brought to the front may not have
    // been activated yet (a dialog that closed gives the activation back to the main
    // window a moment later): the keys go to it, as to the window a user sees in front.
    if (HostView* active = TheDesktop().ActiveView(); active != nullptr && openDialog == nullptr) {
        WindowFrame* window = window_.GetWorkspace().Find(active->Key());
        if (window != nullptr && window->OnDesktop() && !window->Widget().isActiveWindow()) {
            // The activation may take effect only later, so the target is taken from the window
            // itself instead of from QApplication::focusWidget(), which may still name a widget
            // elsewhere. A window's own focusWidget() is known even while it is inactive.
            window->Widget().activateWindow();
            QWidget* inside = window->Widget().focusWidget();
            return inside != nullptr ? inside : &window->Content();
        }
    }
    if (QWidget* focus = QApplication::focusWidget()) {
        return focus;
    }
    if (openDialog != nullptr) {
        return openDialog;
    }
    if (HostView* active = TheDesktop().ActiveView()) {
        if (WindowFrame* window = window_.GetWorkspace().Find(active->Key())) {
            return &window->Content();
        }
    }
    return &window_;
}

// Paints the view as PointOnText does, then adds the texts of its native editors, which the
// painting does not contain.
std::vector<std::string> ScriptTargets::VisibleText(WindowFrame& window) const {
    std::vector<std::string> texts;
    HostView* view = window.Content().View();
    if (view == nullptr) {
        return texts;
    }
    HeadlessPort port(front_.ColourLevel());
    TheDesktop().Paint(view->Key(), port, view->ClientRect());
    texts = port.Texts();
    // What a native editor shows and the window did not draw itself, line by line.
    for (const std::string& text : front_.OverlayTexts(view->Key())) {
        const QStringList lines = QString::fromStdString(text).split(QRegularExpression("\r?\n"));
        for (const QString& line : lines) {
            const std::string shown = line.toStdString();
            // A line already listed is not added again, so a text both drawn and held by an editor
            // appears once, as do equal lines within an editor.
            if (!shown.empty() && std::find(texts.begin(), texts.end(), shown) == texts.end()) {
                texts.push_back(shown);
            }
        }
    }
    return texts;
}

// Builds the picture from grabs of the widgets instead of reading the display, so other programs'
// windows do not get into it.
QImage ScriptTargets::Screen() const {
    QScreen* screen = window_.screen() != nullptr ? window_.screen() : QGuiApplication::primaryScreen();
    const QRect area = screen->geometry();
    const qreal scale = screen->devicePixelRatio();
    // The image is in device pixels while painting stays in logical ones: a screen of 1920 x 1080
    // with a ratio of 2 gives 3840 x 2160. The ratio must be set before the painter is opened on
    // the image.
    QImage image((area.size() * scale), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    // A quiet wallpaper.
    image.fill(QColor(0x4c, 0x56, 0x6a));
    QPainter painter(&image);
    auto paint = [&](QWidget& widget) {
        if (widget.isVisible() && !widget.isMinimized()) {
            // Window positions count from the origin of the whole desktop, so the screen's corner
            // is taken off: on a screen starting at (1920, 0), a window at (2000, 50) is drawn at
            // (80, 50).
            painter.drawPixmap(widget.frameGeometry().topLeft() - area.topLeft(), widget.grab());
        }
    };
    paint(window_);
    // Back to front: the desktop's windows lie over the main window.
    const std::vector<WindowFrame*> shown = window_.GetWorkspace().ShownWindows();
    // ShownWindows lists the front window first, so it is walked in reverse to paint that one
    // last.
    for (auto it = shown.rbegin(); it != shown.rend(); ++it) {
        if ((*it)->OnDesktop()) {
            paint((*it)->Widget());
        }
    }
    return image;
}

// Missing folders are made first; if that fails, the save fails too and reports it. The format is
// PNG whatever the file's extension says.
void ScriptTargets::Save(const QImage& image, const std::string& path) const {
    const QFileInfo info(QString::fromStdString(path));
    QDir().mkpath(info.absolutePath());
    if (image.isNull() || !image.save(info.absoluteFilePath(), "PNG")) {
        Fail("cannot write the screenshot " + Quoted(path));
    }
    std::printf("screenshot: %s (%d x %d)\n", path.c_str(), image.width(), image.height());
    // Output to a pipe or a file is buffered, so without the flush this line could appear long
    // after the screenshot was written.
    std::fflush(stdout);
}

}  // namespace vel::qt
