#pragma once

#include <string>

class QDialog;

namespace vel::qt {

// Told of every modal dialog the desktop runs, before it shows and after it closed:
// how the scripted mode answers dialogs on the real widgets.
class DialogWatcher {
public:
    virtual ~DialogWatcher() = default;
    // kind: "message", "note", "question", "about", "open", "save", "password",
    // "dialog", "layout", "preferences"; text: the message, prompt or caption.
    virtual void DialogOpening(QDialog& dialog, const std::string& kind,
                               const std::string& text) = 0;
    virtual void DialogClosed(QDialog& dialog) = 0;
    // A status window opened with text; true when its Cancel is pressed at once (the
    // answer queued for it). The status window is no modal dialog: it stays open
    // while its task runs, and script lines wait for the task.
    virtual bool StatusOpening(const std::string& /*text*/) { return false; }
};

}  // namespace vel::qt
