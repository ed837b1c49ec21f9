#pragma once

#include <QDialog>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "DialogWatcher.h"
#include "ScriptLine.h"
#include "ScriptTargets.h"

class QAction;

namespace vel {
class HostView;
}

namespace vel::qt {

class MainWindow;
class QtDialogs;
class QtFrontEnd;
class ViewWindow;

// The scripted mode: runs a file of user gestures on the real widgets, one line at
// a time from the event loop, and writes what a user would see. A line that opens a
// modal dialog or a popup menu leaves it open for the lines after it (ok, cancel,
// press, set, choose); an answer queued beforehand (answer) is given to the next
// dialog instead. The script's language is described in the README.
//
// A line that cannot be done (an unknown command, bad arguments, a gesture that
// hits nothing, an expectation that does not hold) stops the script with
// "FILE:LINE: what went wrong" on the error output and exit status 1.
class ScriptRunner : public DialogWatcher {
public:
    ScriptRunner(QtFrontEnd& front, MainWindow& window, QtDialogs& dialogs, std::string fileName);
    ~ScriptRunner() override;

    // Reads the script; false (with the reason on the error output) when it cannot.
    bool Load();
    // Starts running from the event loop; the application exits when the script
    // ends, with ExitCode().
    void Start();
    // 0 when every line was done; 1 when one failed or the program ended (the
    // user's Exit) before the last line.
    int ExitCode() const;

    // ---- DialogWatcher ----
    void DialogOpening(QDialog& dialog, const std::string& kind, const std::string& text) override;
    void DialogClosed(QDialog& dialog) override;

private:
    struct OpenDialog {
        QPointer<QDialog> dialog;
        std::string kind;
        std::string text;
    };
    using Handler = std::function<void(const ScriptLine&)>;
    struct Command {
        Handler run;
        bool inDialog = false;   // may run while a dialog is open
        bool onWindows = false;  // needs the windows free of a modal dialog
    };

    void Step();
    void Schedule(int delay = 0);
    void Run(const ScriptLine& line);
    void Finish(int code);

    // ---- Commands ----
    void Menu(const ScriptLine& line);
    void Launch(const ScriptLine& line);
    void ClickAt(const ScriptLine& line, bool twice);
    void Drag(const ScriptLine& line);
    void KeyPress(const ScriptLine& line);
    void TypeText(const ScriptLine& line);
    void CloseWindow(const ScriptLine& line);
    void MoveWindow(const ScriptLine& line);
    void Answer(const ScriptLine& line);
    void Preferences(const ScriptLine& line);
    void Page(const ScriptLine& line);
    void Set(const ScriptLine& line);
    void Press(const ScriptLine& line);
    void EndDialog(bool accept);
    void Choose(const ScriptLine& line);
    void Wait(const ScriptLine& line);
    void RunProgram(const ScriptLine& line);
    void Now(const ScriptLine& line);
    void Screenshot(const ScriptLine& line);
    void Print(const ScriptLine& line);
    void Expect(const ScriptLine& line);

    // ---- Helpers ----
    QDialog* TopDialog() const;
    QDialog& NeedDialog(const char* command) const;
    void Out(const std::string& text) const;
    // Writes a "beep" line for every beep since the last line ran.
    void ReportBeeps();

    QtFrontEnd& front_;
    MainWindow& window_;
    QtDialogs& dialogs_;
    ScriptTargets targets_;
    std::string fileName_;
    std::vector<ScriptLine> lines_;
    std::map<std::string, Command> commands_;
    size_t next_ = 0;
    const ScriptLine* current_ = nullptr;
    int lastLine_ = 0;
    QTimer timer_;
    std::vector<OpenDialog> open_;
    // The dialog depth when each running line began: a line may only run inside a
    // line still running when that one opened a dialog or a popup.
    std::vector<size_t> running_;
    std::vector<std::vector<std::string>> answers_;
    int activationTries_ = 0;
    int beepsReported_ = 0;
    bool paused_ = false;
    bool finished_ = false;
    int exitCode_ = 0;
};

}  // namespace vel::qt
