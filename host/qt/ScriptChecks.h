#pragma once

#include "ScriptLine.h"

class QImage;
class QMenu;

namespace vel::qt {

struct ScriptDesk;

// The commands of a script that look rather than act: the expectations that fail
// the script when they do not hold (expect), the pictures of what a user sees
// (screenshot), and the script's text output (print, echo). Each fails its line
// (ScriptError) when it cannot be done.
class ScriptChecks {
public:
    explicit ScriptChecks(ScriptDesk& desk) : desk_(desk) {}

    void Expect(const ScriptLine& line);
    void Screenshot(const ScriptLine& line);
    void Print(const ScriptLine& line);
    void Echo(const ScriptLine& line);

private:
    void ExpectText(const ScriptLine& line);
    void ExpectMenu(const ScriptLine& line);
    void ExpectControl(const ScriptLine& line);
    // The main window with the menu pulled down from its title.
    QImage PulledDown(QMenu& menu) const;

    ScriptDesk& desk_;
};

}  // namespace vel::qt
