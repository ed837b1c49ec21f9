#pragma once

#include <QPoint>

#include <string>
#include <vector>

class QAction;
class QDialog;
class QImage;
class QWidget;

namespace vel::qt {

class MainWindow;
class QtFrontEnd;
class WindowFrame;

// What script lines name on the desktop (windows, menu items, dialog controls,
// the focus) and what a user reads off it (a window's texts, a screenshot file).
// Each fails the line (ScriptError) for a name that finds nothing, saying what is
// there instead.
class ScriptTargets {
public:
    // The window in front, for lines that do not care which it is.
    static constexpr const char* kFrontWindow = "@front";

    ScriptTargets(QtFrontEnd& front, MainWindow& window) : front_(front), window_(window) {}

    // A shown window by its title or its Window-menu name, front first; null when
    // none.
    WindowFrame* FindWindow(const std::string& name) const;
    WindowFrame& WindowNamed(const std::string& name) const;
    // A point of the window's content; fails outside it.
    QPoint PointIn(WindowFrame& window, const std::string& x, const std::string& y) const;
    // A point on a text the window shows (the whole text, or else the first text that
    // holds it), where a user would click it.
    QPoint PointOnText(WindowFrame& window, const std::string& text) const;
    QAction& MenuItem(const std::string& title, const std::string& caption) const;
    // A control of a dialog by number (layout dialogs and preference pages, "N.M"
    // for button M of radio group N), by id (DLOG dialogs), or by its caption.
    static QWidget* DialogControl(QDialog& dialog, const std::string& which);
    // Control number (its button `button` for a radio group, 0 otherwise) of a dialog
    // that numbers its controls; null when it has none such.
    static QWidget* NumberedControl(QDialog& dialog, int number, int button);
    // Where keys go: an open popup menu, else the focus, else the open dialog, else
    // the active window.
    QWidget* FocusTarget(QDialog* openDialog) const;
    // The texts the window shows, in drawing order.
    // What the screen shows: the main window (unless minimised) and the windows of
    // the desktop over it, in their order, on a plain desktop.
    QImage Screen() const;
    std::vector<std::string> VisibleText(WindowFrame& window) const;
    void Save(const QImage& image, const std::string& path) const;

private:
    QtFrontEnd& front_;
    MainWindow& window_;
};

}  // namespace vel::qt
