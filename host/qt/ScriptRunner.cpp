#include "ScriptRunner.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QMessageBox>

#include <cstdio>
#include <fstream>
#include <optional>

#include "DialogAnswers.h"
#include "MainWindow.h"
#include "QtDialogs.h"
#include "QtFrontEnd.h"
#include "ScriptWords.h"

namespace vel::qt {
namespace {

int PopupDepth() {
    return QApplication::activePopupWidget() != nullptr ? 1 : 0;
}

}  // namespace

ScriptRunner::ScriptRunner(QtFrontEnd& front, MainWindow& window, QtDialogs& dialogs,
                           std::string fileName)
    : desk_(front, window, dialogs),
      gestures_(desk_),
      checks_(desk_),
      fileName_(std::move(fileName)) {
    timer_.setSingleShot(true);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Step(); });
    constexpr bool kWindowsOnly = false;
    constexpr bool kInDialogs = true;
    auto add = [this](const char* name, auto& part, auto method, bool inDialog) {
        commands_[name] =
            Command{[&part, method](const ScriptLine& line) { (part.*method)(line); }, inDialog};
    };
    // Gestures on the windows: only while no dialog holds the desktop.
    add("menu", gestures_, &ScriptGestures::Menu, kWindowsOnly);
    add("launch", gestures_, &ScriptGestures::Launch, kWindowsOnly);
    // A click goes to a window, or with "dialog" to the dialog in front.
    add("click", gestures_, &ScriptGestures::Click, kInDialogs);
    add("double-click", gestures_, &ScriptGestures::DoubleClick, kInDialogs);
    add("hold", gestures_, &ScriptGestures::Hold, kWindowsOnly);
    add("drag", gestures_, &ScriptGestures::Drag, kWindowsOnly);
    add("close", gestures_, &ScriptGestures::CloseWindow, kWindowsOnly);
    add("minimize", gestures_, &ScriptGestures::MinimizeMain, kWindowsOnly);
    add("restore", gestures_, &ScriptGestures::RestoreMain, kWindowsOnly);
    add("move", gestures_, &ScriptGestures::MoveWindow, kWindowsOnly);
    add("size", gestures_, &ScriptGestures::SizeWindow, kWindowsOnly);
    add("preferences", gestures_, &ScriptGestures::Preferences, kWindowsOnly);
    add("quit", *this, &ScriptRunner::Quit, kWindowsOnly);
    // Keys go wherever the focus is, a dialog's control included.
    add("key", gestures_, &ScriptGestures::KeyPress, kInDialogs);
    add("type", gestures_, &ScriptGestures::TypeText, kInDialogs);
    // Dialogs.
    add("answer", gestures_, &ScriptGestures::Answer, kInDialogs);
    add("page", gestures_, &ScriptGestures::Page, kInDialogs);
    add("set", gestures_, &ScriptGestures::Set, kInDialogs);
    add("press", gestures_, &ScriptGestures::Press, kInDialogs);
    add("ok", gestures_, &ScriptGestures::Ok, kInDialogs);
    add("cancel", gestures_, &ScriptGestures::Cancel, kInDialogs);
    add("choose", gestures_, &ScriptGestures::Choose, kInDialogs);
    // Time, other programs and output.
    add("wait", gestures_, &ScriptGestures::Wait, kInDialogs);
    add("run", gestures_, &ScriptGestures::RunProgram, kInDialogs);
    add("screenshot", checks_, &ScriptChecks::Screenshot, kInDialogs);
    add("print", checks_, &ScriptChecks::Print, kInDialogs);
    add("expect", checks_, &ScriptChecks::Expect, kInDialogs);
    add("echo", checks_, &ScriptChecks::Echo, kInDialogs);
}

ScriptRunner::~ScriptRunner() {
    desk_.dialogs.SetWatcher(nullptr);
}

bool ScriptRunner::Load() {
    std::ifstream in(fileName_, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "%s: cannot read the script\n", fileName_.c_str());
        return false;
    }
    std::string text;
    int number = 0;
    bool good = true;
    while (std::getline(in, text)) {
        ++number;
        // A byte order mark at the start is the editor's, not the script's.
        if (number == 1 && text.rfind("\xEF\xBB\xBF", 0) == 0) {
            text.erase(0, 3);
        }
        std::string error;
        std::optional<ScriptLine> line = ScriptLine::Parse(number, text, error);
        if (!line) {
            std::fprintf(stderr, "%s:%d: %s\n", fileName_.c_str(), number, error.c_str());
            good = false;
            continue;
        }
        if (line->Empty()) {
            continue;
        }
        if (commands_.count(line->Command()) == 0) {
            std::fprintf(stderr, "%s:%d: unknown command %s\n", fileName_.c_str(), number,
                         Quoted(line->Command()).c_str());
            good = false;
            continue;
        }
        lines_.push_back(std::move(*line));
    }
    return good;
}

void ScriptRunner::Start() {
    desk_.dialogs.SetWatcher(this);
    desk_.front.SetQuiet(true);
    // Shortcuts work in the active window only, as for a user at the desk.
    desk_.window.activateWindow();
    Schedule();
}

int ScriptRunner::ExitCode() const {
    if (!finished_ && next_ < lines_.size()) {
        const int number = lastLine_ != 0 ? lastLine_ : lines_[next_].number;
        std::fprintf(stderr, "%s:%d: the program ended before the script did\n", fileName_.c_str(),
                     number);
        return 1;
    }
    return exitCode_;
}

void ScriptRunner::Schedule(int delay) {
    if (!finished_) {
        timer_.start(delay);
    }
}

void ScriptRunner::Step() {
    if (finished_ || paused_) {
        return;
    }
    // The window system activates the main window a moment after it shows, and
    // again when a dialog over it has closed (the offscreen platform only when asked
    // to); until then its shortcuts do nothing. A line waits for that (a little while
    // at most), as a user's key would.
    constexpr int kActivationTries = 100;
    const bool inactive = next_ == 0 ? !desk_.window.isActiveWindow()
                                     : QApplication::activeWindow() == nullptr &&
                                           desk_.open.empty() && PopupDepth() == 0;
    if (!inactive) {
        activationTries_ = 0;
    } else if (activationTries_ < kActivationTries) {
        if (next_ > 0 && activationTries_ == 0) {
            desk_.window.activateWindow();
        }
        ++activationTries_;
        Schedule(10);
        return;
    }
    // An answered dialog is hidden before its loop returns to the line that opened
    // it; that line goes on first (closing it schedules the next step).
    for (const ScriptDesk::OpenDialog& open : desk_.open) {
        if (open.dialog && !open.dialog->isVisible()) {
            return;
        }
    }
    // Inside a line that is still running, only the lines that act in the dialog or
    // popup it opened may run.
    if (!running_.empty() && desk_.open.size() + size_t(PopupDepth()) <= running_.back()) {
        return;
    }
    if (next_ >= lines_.size()) {
        if (QDialog* dialog = desk_.TopDialog()) {
            std::fprintf(stderr, "%s: the script ended with a dialog open: %s\n", fileName_.c_str(),
                         Quoted(dialog->windowTitle().toStdString()).c_str());
            Finish(1);
            return;
        }
        Finish(0);
        return;
    }
    const ScriptLine& line = lines_[next_++];
    Run(line);
    Schedule();
}

void ScriptRunner::Run(const ScriptLine& line) {
    const Command& command = commands_.at(line.Command());
    const ScriptLine* outer = current_;
    current_ = &line;
    lastLine_ = line.number;
    running_.push_back(desk_.open.size() + size_t(PopupDepth()));
    try {
        if (!command.inDialog) {
            if (QDialog* dialog = desk_.TopDialog()) {
                Fail(Quoted(line.Command()) + " cannot be done while the dialog " +
                     Quoted(dialog->windowTitle().toStdString()) +
                     " is open; finish it with ok, cancel or press");
            }
            if (PopupDepth() > 0) {
                Fail(Quoted(line.Command()) +
                     " cannot be done while a popup menu is open; use choose or key Escape");
            }
        }
        // A popup menu that the line opens runs a loop of its own until it closes;
        // the lines that choose from it run in that loop.
        Schedule();
        command.run(line);
    } catch (const ScriptError& error) {
        std::fprintf(stderr, "%s:%d: %s\n", fileName_.c_str(), line.number, error.message.c_str());
        Finish(1);
    }
    running_.pop_back();
    current_ = outer;
    desk_.front.AfterInput();
    ReportBeeps();
}

void ScriptRunner::ReportBeeps() {
    // A scripted run is quiet: the beeps a user would hear are written instead.
    for (; beepsReported_ < desk_.front.Beeps(); ++beepsReported_) {
        ScriptDesk::Out("beep");
    }
    // And the sounds a plug-in played, one line each.
    for (; soundsReported_ < desk_.front.SoundsPlayed(); ++soundsReported_) {
        ScriptDesk::Out("sound");
    }
}

void ScriptRunner::Finish(int code) {
    if (exitCode_ == 0) {
        exitCode_ = code;
    }
    finished_ = true;
    timer_.stop();
    // Dialogs and popups left open are cancelled, so that the lines still running
    // under them can return.
    if (QWidget* popup = QApplication::activePopupWidget()) {
        popup->close();
    }
    for (auto it = desk_.open.rbegin(); it != desk_.open.rend(); ++it) {
        if (it->dialog) {
            it->dialog->reject();
        }
    }
    QTimer::singleShot(0, [] { QApplication::exit(0); });
}

void ScriptRunner::Quit(const ScriptLine& line) {
    Arguments(line, 0, 0, "quit");
    finished_ = true;
    desk_.targets.MenuItem("File", "Exit").trigger();
}

// ---- Dialogs as they come and go ----

void ScriptRunner::DialogOpening(QDialog& dialog, const std::string& kind,
                                 const std::string& text) {
    desk_.open.push_back({&dialog, kind, text});
    std::string shown = text;
    for (char& c : shown) {
        if (c == '\r' || c == '\n') {
            c = ' ';
        }
    }
    ScriptDesk::Out(kind + ": " + shown);
    if (finished_) {
        QTimer::singleShot(0, &dialog, [&dialog] { dialog.reject(); });
        return;
    }
    const bool acknowledged = kind == "message" || kind == "note";
    if (acknowledged || !desk_.answers.empty()) {
        // Answered from the queue (messages: acknowledged) once the dialog is up;
        // the script waits meanwhile.
        paused_ = true;
        QTimer::singleShot(0, &dialog, [this, &dialog, kind, acknowledged] {
            GiveAnswer(dialog, kind, acknowledged);
        });
        return;
    }
    Schedule();
}

void ScriptRunner::GiveAnswer(QDialog& dialog, const std::string& kind, bool acknowledged) {
    paused_ = false;
    try {
        if (acknowledged) {
            auto* box = qobject_cast<QMessageBox*>(&dialog);
            QAbstractButton* button = box != nullptr ? box->button(QMessageBox::Ok) : nullptr;
            if (button != nullptr) {
                button->click();
            } else {
                dialog.accept();
            }
        } else {
            const std::vector<std::string> answer = desk_.answers.front();
            desk_.answers.erase(desk_.answers.begin());
            DialogAnswers::Apply(dialog, kind, answer);
        }
    } catch (const ScriptError& error) {
        const int number = current_ != nullptr ? current_->number : 0;
        std::fprintf(stderr, "%s:%d: %s\n", fileName_.c_str(), number, error.message.c_str());
        Finish(1);
    }
    Schedule();
}

bool ScriptRunner::StatusOpening(const std::string& text) {
    ScriptDesk::Out("status: " + text);
    if (!finished_ && !desk_.answers.empty() && desk_.answers.front() ==
                                                    std::vector<std::string>{"cancel"}) {
        desk_.answers.erase(desk_.answers.begin());
        return true;
    }
    return false;
}

void ScriptRunner::DialogClosed(QDialog& dialog) {
    for (auto it = desk_.open.begin(); it != desk_.open.end(); ++it) {
        if (it->dialog == &dialog) {
            desk_.open.erase(it);
            break;
        }
    }
    Schedule();
}

}  // namespace vel::qt
