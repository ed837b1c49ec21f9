#pragma once

#include <QDialog>
#include <QTimer>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "DialogWatcher.h"
#include "ScriptChecks.h"
#include "ScriptDesk.h"
#include "ScriptGestures.h"
#include "ScriptLine.h"

namespace vel::qt {

class MainWindow;
class QtDialogs;
class QtFrontEnd;

// The scripted mode: runs a file of user gestures on the real widgets, one line at
// a time from the event loop, and writes what a user would see. A line that opens a
// modal dialog or a popup menu leaves it open for the lines after it (ok, cancel,
// press, set, choose); an answer queued beforehand (answer) is given to the next
// dialog instead. The script's language is described in the README; the runner
// keeps its table of commands, ScriptGestures and ScriptChecks do them.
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
    bool StatusOpening(const std::string& text) override;

private:
    struct Command {
        std::function<void(const ScriptLine&)> run;
        bool inDialog = false;  // may run while a dialog or a popup menu is open
    };

    void Step();
    void Schedule(int delay = 0);
    void Run(const ScriptLine& line);
    void Finish(int code);
    // The user's Exit, which ends the script as well as the program.
    void Quit(const ScriptLine& line);
    // Acknowledges a message, or gives the dialog the first queued answer; the
    // script waits until then.
    void GiveAnswer(QDialog& dialog, const std::string& kind, bool acknowledged);
    // Writes a "beep" line for every beep since the last line ran.
    void ReportBeeps();

    ScriptDesk desk_;
    ScriptGestures gestures_;
    ScriptChecks checks_;
    std::string fileName_;
    std::vector<ScriptLine> lines_;
    std::map<std::string, Command> commands_;
    size_t next_ = 0;
    const ScriptLine* current_ = nullptr;
    int lastLine_ = 0;
    QTimer timer_;
    // The dialog depth when each running line began: a line may only run inside a
    // line still running when that one opened a dialog or a popup.
    std::vector<size_t> running_;
    int activationTries_ = 0;
    int beepsReported_ = 0;
    int soundsReported_ = 0;
    bool paused_ = false;
    bool finished_ = false;
    int exitCode_ = 0;
};

}  // namespace vel::qt
