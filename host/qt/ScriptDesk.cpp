/*
 * Finds the dialog in front for the script's commands and writes their lines of output.
 */
#include "ScriptDesk.h"

#include <cstdio>

#include "ScriptWords.h"

namespace vel::qt {

QDialog* ScriptDesk::TopDialog() const {
    // The newest dialog is last, so the search runs backwards and passes over entries whose dialog
    // is gone.
    for (auto it = open.rbegin(); it != open.rend(); ++it) {
        if (it->dialog) {
            return it->dialog;
        }
    }
    return nullptr;
}

QDialog& ScriptDesk::NeedDialog(const char* command) const {
    QDialog* dialog = TopDialog();
    if (dialog == nullptr) {
        Fail(std::string(command) + " needs an open dialog, and none is open");
    }
    return *dialog;
}

void ScriptDesk::Out(const std::string& text) {
    std::fprintf(stdout, "%s\n", text.c_str());
    std::fflush(stdout);
}

}  // namespace vel::qt
