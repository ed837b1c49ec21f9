#pragma once

#include <string>
#include <vector>

class QDialog;

namespace vel::qt {

// Answers given to the real dialogs, as a user gives them: the buttons of message
// boxes, the path of a file chooser, the text of a prompt, a dialog's OK. They fail
// the script line (ScriptError) when the answer does not fit the dialog.
class DialogAnswers {
public:
    // An answer queued with "answer": yes, no, ok, cancel, press BUTTON, path FILE,
    // text TEXT; kind is the dialog's (DialogWatcher).
    static void Apply(QDialog& dialog, const std::string& kind,
                      const std::vector<std::string>& answer);
    // OK, or the button that stands for it (Yes, the default button).
    static void Accept(QDialog& dialog);
};

}  // namespace vel::qt
