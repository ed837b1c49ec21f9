#pragma once

#include "ScriptLine.h"

namespace vel::qt {

struct ScriptDesk;

// The commands of a script that act as a user would: on the windows (menu, launch,
// click, drag, close, move, preferences), with the keyboard (key, type), in dialogs
// and popup menus (answer, page, set, press, ok, cancel, choose), and with time and
// other programs (wait, run). Each fails its line (ScriptError) when it cannot be
// done.
class ScriptGestures {
public:
    explicit ScriptGestures(ScriptDesk& desk) : desk_(desk) {}

    // ---- On the windows ----
    void Menu(const ScriptLine& line);
    void Launch(const ScriptLine& line);
    void Click(const ScriptLine& line) { ClickAt(line, false); }
    void DoubleClick(const ScriptLine& line) { ClickAt(line, true); }
    void Drag(const ScriptLine& line);
    void CloseWindow(const ScriptLine& line);
    // The main window's minimise button, and its entry in the task bar.
    void MinimizeMain(const ScriptLine& line);
    void RestoreMain(const ScriptLine& line);
    void MoveWindow(const ScriptLine& line);
    void SizeWindow(const ScriptLine& line);
    void Preferences(const ScriptLine& line);

    // ---- Keys: wherever the focus is, a dialog's control included ----
    void KeyPress(const ScriptLine& line);
    void TypeText(const ScriptLine& line);

    // ---- Dialogs and popup menus ----
    void Answer(const ScriptLine& line);
    void Page(const ScriptLine& line);
    void Set(const ScriptLine& line);
    void Press(const ScriptLine& line);
    void Ok(const ScriptLine& line);
    void Cancel(const ScriptLine& line);
    void Choose(const ScriptLine& line);

    // ---- Time and other programs ----
    void Wait(const ScriptLine& line);
    // hold WINDOW X Y [SECONDS]: presses, moves the pinned clock on (1 second unless
    // told) running the timers that fall due, and lets go.
    void Hold(const ScriptLine& line);
    void RunProgram(const ScriptLine& line);

private:
    void ClickAt(const ScriptLine& line, bool twice);
    void EndDialog(bool accept);

    ScriptDesk& desk_;
};

}  // namespace vel::qt
