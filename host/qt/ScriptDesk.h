#pragma once

#include <QDialog>
#include <QPointer>

#include <string>
#include <vector>

#include "ScriptTargets.h"

namespace vel::qt {

class MainWindow;
class QtDialogs;
class QtFrontEnd;

// What the commands of a running script share with the runner: the desktop they act
// on, the dialogs open on it (the runner follows them as they come and go), the
// answers queued for the next ones, and the script's output.
struct ScriptDesk {
    struct OpenDialog {
        QPointer<QDialog> dialog;
        std::string kind;
        std::string text;
    };

    ScriptDesk(QtFrontEnd& front, MainWindow& window, QtDialogs& dialogs)
        : front(front), window(window), dialogs(dialogs), targets(front, window) {}

    // The dialog in front; null when none is open.
    QDialog* TopDialog() const;
    // The dialog in front, for a command that works in one; fails the line when none
    // is open.
    QDialog& NeedDialog(const char* command) const;
    // Writes one line of the script's output at once, so that a program the script
    // runs writes after it.
    static void Out(const std::string& text);

    QtFrontEnd& front;
    MainWindow& window;
    QtDialogs& dialogs;
    ScriptTargets targets;
    // Oldest first; a dialog destroyed meanwhile leaves a null entry.
    std::vector<OpenDialog> open;
    // Given in order to the next dialogs that open (the answer command).
    std::vector<std::vector<std::string>> answers;
};

}  // namespace vel::qt
