#include "ScriptRunner.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>

#include <cstdio>
#include <fstream>
#include <sstream>

#include <velcore/Clock.h>
#include <velcore/testing/HeadlessPort.h>
#include <velcore/HostApp.h>
#include <velcore/HostDesktop.h>
#include <velcore/HostMenus.h>
#include <velcore/LaunchPad.h>
#include <velcore/runtime/HostEnvironment.h>

#include "DialogAnswers.h"
#include "Gestures.h"
#include "KeyMapping.h"
#include "LaunchButtonWidget.h"
#include "LaunchPadBar.h"
#include "LayoutDialogWindow.h"
#include "LayoutPageWidget.h"
#include "MainWindow.h"
#include "MenuBarSync.h"
#include "ModalDialogWindow.h"
#include "PreferencesWindow.h"
#include "QtDialogs.h"
#include "QtFrontEnd.h"
#include "ScriptTargets.h"
#include "ScriptWords.h"
#include "ViewWidget.h"
#include "ViewWindow.h"
#include "Workspace.h"

namespace vel::qt {
namespace {

int PopupDepth() {
    return QApplication::activePopupWidget() != nullptr ? 1 : 0;
}

}  // namespace

ScriptRunner::ScriptRunner(QtFrontEnd& front, MainWindow& window, QtDialogs& dialogs,
                           std::string fileName)
    : front_(front),
      window_(window),
      dialogs_(dialogs),
      targets_(front, window),
      fileName_(std::move(fileName)) {
    timer_.setSingleShot(true);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Step(); });
    auto add = [this](const char* name, Handler run, bool inDialog, bool onWindows) {
        commands_[name] = Command{std::move(run), inDialog, onWindows};
    };
    auto bind = [this](void (ScriptRunner::*method)(const ScriptLine&)) {
        return [this, method](const ScriptLine& line) { (this->*method)(line); };
    };
    // Gestures on the windows: only while no dialog holds the desktop.
    add("menu", bind(&ScriptRunner::Menu), false, true);
    add("launch", bind(&ScriptRunner::Launch), false, true);
    add(
        "click", [this](const ScriptLine& line) { ClickAt(line, false); }, false, true);
    add(
        "double-click", [this](const ScriptLine& line) { ClickAt(line, true); }, false, true);
    add("drag", bind(&ScriptRunner::Drag), false, true);
    add("close", bind(&ScriptRunner::CloseWindow), false, true);
    add("move", bind(&ScriptRunner::MoveWindow), false, true);
    add("preferences", bind(&ScriptRunner::Preferences), false, true);
    add(
        "quit",
        [this](const ScriptLine& line) {
            Arguments(line, 0, 0, "quit");
            finished_ = true;
            targets_.MenuItem("File", "Exit").trigger();
        },
        false, true);
    // Keys go wherever the focus is, a dialog's control included.
    add("key", bind(&ScriptRunner::KeyPress), true, false);
    add("type", bind(&ScriptRunner::TypeText), true, false);
    // Dialogs.
    add("answer", bind(&ScriptRunner::Answer), true, false);
    add("page", bind(&ScriptRunner::Page), true, false);
    add("set", bind(&ScriptRunner::Set), true, false);
    add("press", bind(&ScriptRunner::Press), true, false);
    add(
        "ok",
        [this](const ScriptLine& line) {
            Arguments(line, 0, 0, "ok");
            EndDialog(true);
        },
        true, false);
    add(
        "cancel",
        [this](const ScriptLine& line) {
            Arguments(line, 0, 0, "cancel");
            EndDialog(false);
        },
        true, false);
    add("choose", bind(&ScriptRunner::Choose), true, false);
    // Time and output.
    add("wait", bind(&ScriptRunner::Wait), true, false);
    add("run", bind(&ScriptRunner::RunProgram), true, false);
    add("screenshot", bind(&ScriptRunner::Screenshot), true, false);
    add("print", bind(&ScriptRunner::Print), true, false);
    add("expect", bind(&ScriptRunner::Expect), true, false);
    add(
        "echo",
        [this](const ScriptLine& line) {
            std::string text;
            for (size_t i = 0; i < line.ArgCount(); ++i) {
                text += (i > 0 ? " " : "") + line.Arg(i);
            }
            Out(text);
        },
        true, false);
}

ScriptRunner::~ScriptRunner() {
    dialogs_.SetWatcher(nullptr);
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
    dialogs_.SetWatcher(this);
    front_.SetQuiet(true);
    // Shortcuts work in the active window only, as for a user at the desk.
    window_.activateWindow();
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

void ScriptRunner::Out(const std::string& text) const {
    std::fprintf(stdout, "%s\n", text.c_str());
    std::fflush(stdout);
}

QDialog* ScriptRunner::TopDialog() const {
    for (auto it = open_.rbegin(); it != open_.rend(); ++it) {
        if (it->dialog) {
            return it->dialog;
        }
    }
    return nullptr;
}

void ScriptRunner::Step() {
    if (finished_ || paused_) {
        return;
    }
    // The window system activates the main window a moment after it shows; the
    // first line waits for that (a little while at most), as a user's first key
    // would.
    constexpr int kActivationTries = 100;
    if (next_ == 0 && !window_.isActiveWindow() && activationTries_ < kActivationTries) {
        ++activationTries_;
        Schedule(10);
        return;
    }
    // An answered dialog is hidden before its loop returns to the line that opened
    // it; that line goes on first (closing it schedules the next step).
    for (const OpenDialog& open : open_) {
        if (open.dialog && !open.dialog->isVisible()) {
            return;
        }
    }
    // Inside a line that is still running, only the lines that act in the dialog or
    // popup it opened may run.
    if (!running_.empty() && open_.size() + size_t(PopupDepth()) <= running_.back()) {
        return;
    }
    if (next_ >= lines_.size()) {
        if (QDialog* dialog = TopDialog()) {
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
    running_.push_back(open_.size() + size_t(PopupDepth()));
    try {
        if (!command.inDialog) {
            if (QDialog* dialog = TopDialog()) {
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
    front_.AfterInput();
    ReportBeeps();
}

void ScriptRunner::ReportBeeps() {
    // A scripted run is quiet: the beeps a user would hear are written instead.
    for (; beepsReported_ < front_.Beeps(); ++beepsReported_) {
        Out("beep");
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
    for (auto it = open_.rbegin(); it != open_.rend(); ++it) {
        if (it->dialog) {
            it->dialog->reject();
        }
    }
    QTimer::singleShot(0, [] { QApplication::exit(0); });
}

// ---- Dialogs as they come and go ----

void ScriptRunner::DialogOpening(QDialog& dialog, const std::string& kind,
                                 const std::string& text) {
    open_.push_back({&dialog, kind, text});
    std::string shown = text;
    for (char& c : shown) {
        if (c == '\r' || c == '\n') {
            c = ' ';
        }
    }
    Out(kind + ": " + shown);
    if (finished_) {
        QTimer::singleShot(0, &dialog, [&dialog] { dialog.reject(); });
        return;
    }
    const bool acknowledged = kind == "message" || kind == "note";
    if (acknowledged || !answers_.empty()) {
        // Answered from the queue (messages: acknowledged) once the dialog is up;
        // the script waits meanwhile.
        paused_ = true;
        QTimer::singleShot(0, &dialog, [this, &dialog, kind, acknowledged] {
            paused_ = false;
            try {
                if (acknowledged) {
                    auto* box = qobject_cast<QMessageBox*>(&dialog);
                    QAbstractButton* button =
                        box != nullptr ? box->button(QMessageBox::Ok) : nullptr;
                    if (button != nullptr) {
                        button->click();
                    } else {
                        dialog.accept();
                    }
                } else {
                    const std::vector<std::string> answer = answers_.front();
                    answers_.erase(answers_.begin());
                    DialogAnswers::Apply(dialog, kind, answer);
                }
            } catch (const ScriptError& error) {
                const int number = current_ != nullptr ? current_->number : 0;
                std::fprintf(stderr, "%s:%d: %s\n", fileName_.c_str(), number,
                             error.message.c_str());
                Finish(1);
            }
            Schedule();
        });
        return;
    }
    Schedule();
}

void ScriptRunner::DialogClosed(QDialog& dialog) {
    for (auto it = open_.begin(); it != open_.end(); ++it) {
        if (it->dialog == &dialog) {
            open_.erase(it);
            break;
        }
    }
    Schedule();
}

// ---- Arguments ----

// ---- Finding things ----

QDialog& ScriptRunner::NeedDialog(const char* command) const {
    QDialog* dialog = TopDialog();
    if (dialog == nullptr) {
        Fail(std::string(command) + " needs an open dialog, and none is open");
    }
    return *dialog;
}

// ---- Commands ----

void ScriptRunner::Menu(const ScriptLine& line) {
    Arguments(line, 2, 2, "menu TITLE CAPTION");
    QAction& action = targets_.MenuItem(line.Arg(0), line.Arg(1));
    if (!action.isEnabled()) {
        Fail("the menu item " + Quoted(line.Arg(0)) + " > " + Quoted(line.Arg(1)) +
             " is not available now");
    }
    action.trigger();
}

void ScriptRunner::Launch(const ScriptLine& line) {
    Arguments(line, 1, 2, "launch PICTURE, or launch PLUG-IN POSITION");
    const std::vector<LaunchButtonWidget*>& buttons = window_.Pad().Buttons();
    LaunchButtonWidget* target = nullptr;
    std::string name;
    if (line.ArgCount() == 1) {
        const int picture = Number(line.Arg(0), "the picture");
        name = "with picture " + line.Arg(0);
        for (LaunchButtonWidget* button : buttons) {
            if (button->UpPicture() == picture) {
                target = button;
            }
        }
    } else {
        const std::string plugin = Lower(line.Arg(0));
        const int position = Number(line.Arg(1), "the position");
        name = std::to_string(position) + " of " + Quoted(line.Arg(0));
        const ResourceModule* module = nullptr;
        for (HostApp* app : HostEnvironment::Current().Loader().Apps()) {
            if (Lower(app->AppTitle(0)) == plugin || Lower(app->Identity()) == plugin ||
                (app->Module() != nullptr && Lower(app->Module()->Name()) == plugin)) {
                module = app->Module();
            }
        }
        if (module == nullptr) {
            Fail("no plug-in " + Quoted(line.Arg(0)) + " is loaded");
        }
        int seen = 0;
        for (LaunchButtonWidget* button : buttons) {
            if (button->Module() == module && ++seen == position) {
                target = button;
            }
        }
    }
    if (target == nullptr) {
        Fail("no launch button " + name);
    }
    if (!target->isEnabled()) {
        Fail("the launch button " + name + " is not available now");
    }
    Gestures::Click(*target, target->rect().center(), Qt::NoModifier);
}

void ScriptRunner::ClickAt(const ScriptLine& line, bool twice) {
    if (line.ArgCount() < 3) {
        Fail(twice ? "expected: double-click WINDOW X Y [shift] [ctrl] [alt]"
                   : "expected: click WINDOW X Y [shift] [ctrl] [alt]");
    }
    ViewWindow& window = targets_.WindowNamed(line.Arg(0));
    const QPoint point = targets_.PointIn(window, line.Arg(1), line.Arg(2));
    const Qt::KeyboardModifiers modifiers = ModifierWords(line, 3);
    QPoint local;
    QWidget& target = Gestures::WidgetAt(window.Content(), point, local);
    // The window system gives a clicked native editor the focus before the press;
    // an event sent by hand does not. The window's own content decides its focus.
    for (QWidget* widget = &target; widget != nullptr && widget != &window.Content();
         widget = widget->parentWidget()) {
        if (widget->isEnabled() && (widget->focusPolicy() & Qt::ClickFocus) != 0) {
            widget->setFocus(Qt::MouseFocusReason);
            break;
        }
    }
    if (twice) {
        Gestures::DoubleClick(target, local, modifiers);
    } else {
        Gestures::Click(target, local, modifiers);
    }
}

void ScriptRunner::Drag(const ScriptLine& line) {
    const char* usage = "drag WINDOW X Y to [WINDOW] X Y [copy] [shift] [alt]";
    if (line.ArgCount() < 6 || line.Arg(3) != "to") {
        Fail(std::string("expected: ") + usage);
    }
    ViewWindow& from = targets_.WindowNamed(line.Arg(0));
    const QPoint start = targets_.PointIn(from, line.Arg(1), line.Arg(2));
    // The target window may be left out: the drag ends in the window it began in.
    const bool named = line.ArgCount() >= 7 &&
                       !std::isdigit(static_cast<unsigned char>(line.Arg(4)[0])) &&
                       line.Arg(4)[0] != '-';
    ViewWindow& to = named ? targets_.WindowNamed(line.Arg(4)) : from;
    const size_t at = named ? 5 : 4;
    if (line.ArgCount() < at + 2) {
        Fail(std::string("expected: ") + usage);
    }
    const QPoint end = targets_.PointIn(to, line.Arg(at), line.Arg(at + 1));
    const Qt::KeyboardModifiers modifiers = ModifierWords(line, at + 2);

    QWidget& source = from.Content();
    const QPoint endGlobal = to.Content().mapToGlobal(end);
    const QPoint startGlobal = source.mapToGlobal(start);
    Gestures::Press(source, start, Qt::NoModifier);
    // A few steps on the way, as a hand moves.
    constexpr int kSteps = 4;
    for (int step = 1; step <= kSteps; ++step) {
        const QPoint global = startGlobal + (endGlobal - startGlobal) * step / kSteps;
        Gestures::Move(source, source.mapFromGlobal(global), Qt::LeftButton, modifiers);
    }
    Gestures::Release(source, source.mapFromGlobal(endGlobal), modifiers);
}

void ScriptRunner::KeyPress(const ScriptLine& line) {
    Arguments(line, 1, 1, "key NAME (Return, Escape, Tab, Delete, Left, Ctrl+E, ...)");
    const std::optional<QKeyCombination> key = KeyMapping::Parse(line.Arg(0));
    if (!key) {
        Fail("unknown key " + Quoted(line.Arg(0)));
    }
    Gestures::Key(*targets_.FocusTarget(TopDialog()), *key);
}

void ScriptRunner::TypeText(const ScriptLine& line) {
    Arguments(line, 1, 1, "type TEXT");
    if (TopDialog() == nullptr && TheDesktop().ActiveView() == nullptr) {
        Fail("nothing takes typed text: no window is open");
    }
    Gestures::Type(*targets_.FocusTarget(TopDialog()), QString::fromStdString(line.Arg(0)));
}

void ScriptRunner::CloseWindow(const ScriptLine& line) {
    Arguments(line, 1, 1, "close WINDOW");
    targets_.WindowNamed(line.Arg(0)).close();
}

void ScriptRunner::MoveWindow(const ScriptLine& line) {
    Arguments(line, 3, 3, "move WINDOW LEFT TOP");
    ViewWindow& window = targets_.WindowNamed(line.Arg(0));
    const Rect frame = window.ContentFrame();
    const int left = Number(line.Arg(1), "the left edge");
    const int top = Number(line.Arg(2), "the top edge");
    // As a user drags the title bar: the frame moves by the same amount.
    window.move(window.pos() + QPoint(left - frame.left, top - frame.top));
}

void ScriptRunner::Answer(const ScriptLine& line) {
    if (line.ArgCount() == 0) {
        Fail(
            "expected: answer yes|no|ok|cancel, answer press BUTTON, answer path FILE or "
            "answer text TEXT");
    }
    const std::string verb = line.Arg(0);
    if (verb == "yes" || verb == "no" || verb == "ok" || verb == "cancel") {
        Arguments(line, 1, 1, "answer yes|no|ok|cancel");
    } else if (verb == "press" || verb == "path" || verb == "text") {
        Arguments(line, 2, 2, "answer press BUTTON, answer path FILE or answer text TEXT");
    } else {
        Fail("unknown answer " + Quoted(verb) + " (yes, no, ok, cancel, press, path or text)");
    }
    answers_.emplace_back(line.words.begin() + 1, line.words.end());
}

void ScriptRunner::Preferences(const ScriptLine& line) {
    Arguments(line, 0, 0, "preferences");
    QAction& action = targets_.MenuItem("File", "Preferences...");
    if (!action.isEnabled()) {
        Fail("the Preferences are not available now");
    }
    action.trigger();
}

void ScriptRunner::Page(const ScriptLine& line) {
    Arguments(line, 1, 1, "page TITLE");
    auto* prefs = dynamic_cast<PreferencesWindow*>(&NeedDialog("page"));
    if (prefs == nullptr) {
        Fail("page needs the preferences open");
    }
    if (!prefs->ShowPage(line.Arg(0))) {
        Fail("the preferences have no page " + Quoted(line.Arg(0)));
    }
}

void ScriptRunner::Set(const ScriptLine& line) {
    Arguments(line, 2, 2, "set CONTROL VALUE");
    QDialog& dialog = NeedDialog("set");
    QWidget* control = ScriptTargets::DialogControl(dialog, line.Arg(0));
    const std::string& value = line.Arg(1);
    if (!control->isEnabled()) {
        Fail("the control " + line.Arg(0) + " is not available now");
    }
    if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        // Typed over the whole text, as a user would: the field's limits apply.
        edit->setFocus(Qt::OtherFocusReason);
        edit->selectAll();
        edit->insert(QString::fromStdString(value));
        return;
    }
    if (auto* box = qobject_cast<QCheckBox*>(control)) {
        const bool on = value == "1" || Lower(value) == "on" || Lower(value) == "yes";
        if (!on && value != "0" && Lower(value) != "off" && Lower(value) != "no") {
            Fail("a check box is set to 1 or 0, not " + Quoted(value));
        }
        if (box->isChecked() != on) {
            box->click();
        }
        return;
    }
    if (auto* radio = qobject_cast<QRadioButton*>(control)) {
        if (value != "1") {
            Fail("a radio button is set by choosing it: set N.M 1");
        }
        radio->click();
        return;
    }
    if (auto* combo = qobject_cast<QComboBox*>(control)) {
        int index = combo->findText(QString::fromStdString(value));
        if (index < 0) {
            index = Number(value, "the popup's item") - 1;
        }
        if (index < 0 || index >= combo->count()) {
            Fail("the popup has no item " + Quoted(value));
        }
        combo->setCurrentIndex(index);
        return;
    }
    Fail("the control " + line.Arg(0) +
         " takes no value (set takes edit fields, check boxes, radio buttons and popups)");
}

void ScriptRunner::Press(const ScriptLine& line) {
    Arguments(line, 1, 1, "press CONTROL");
    QDialog& dialog = NeedDialog("press");
    auto* button =
        qobject_cast<QAbstractButton*>(ScriptTargets::DialogControl(dialog, line.Arg(0)));
    if (button == nullptr) {
        Fail("the control " + Quoted(line.Arg(0)) + " is not a button");
    }
    if (!button->isEnabled()) {
        Fail("the button " + Quoted(line.Arg(0)) + " is not available now");
    }
    button->click();
}

void ScriptRunner::EndDialog(bool accept) {
    QDialog& dialog = NeedDialog(accept ? "ok" : "cancel");
    if (!accept) {
        dialog.reject();
        return;
    }
    DialogAnswers::Accept(dialog);
}

void ScriptRunner::Choose(const ScriptLine& line) {
    Arguments(line, 1, 1, "choose ITEM (its caption or position)");
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (menu == nullptr) {
        Fail("choose needs an open popup menu, and none is open");
    }
    const QList<QAction*> actions = menu->actions();
    QAction* chosen = nullptr;
    const std::string& which = line.Arg(0);
    for (QAction* action : actions) {
        if (!action->isSeparator() && PlainCaption(action->text().toStdString()) == which) {
            chosen = action;
        }
    }
    if (chosen == nullptr && !which.empty() && std::isdigit(static_cast<unsigned char>(which[0]))) {
        const int position = Number(which, "the position");
        if (position >= 1 && position <= actions.size()) {
            chosen = actions[position - 1];
        }
    }
    if (chosen == nullptr || chosen->isSeparator()) {
        Fail("the popup menu has no item " + Quoted(which));
    }
    if (!chosen->isEnabled()) {
        Fail("the popup menu's item " + Quoted(which) + " is not available");
    }
    QPointer<QMenu> guard(menu);
    Gestures::Click(*menu, menu->actionGeometry(chosen).center(), Qt::NoModifier);
    // A menu that was not laid out where the click went takes the item directly.
    if (guard && guard->isVisible()) {
        chosen->trigger();
        guard->close();
    }
}

void ScriptRunner::Wait(const ScriptLine& line) {
    Arguments(line, 1, 1, "wait DURATION (seconds, or with s, m, h or d)");
    std::string text = line.Arg(0);
    int64_t unit = 1;
    if (!text.empty() && std::isalpha(static_cast<unsigned char>(text.back()))) {
        const char suffix = char(std::tolower(static_cast<unsigned char>(text.back())));
        unit = suffix == 's'   ? 1
               : suffix == 'm' ? 60
               : suffix == 'h' ? 3600
               : suffix == 'd' ? 86400
                               : 0;
        if (unit == 0) {
            Fail("unknown unit in " + Quoted(line.Arg(0)) + " (s, m, h or d)");
        }
        text.pop_back();
    }
    const int64_t amount = Number(text, "the duration");
    if (amount < 0) {
        Fail("a wait cannot go back in time");
    }
    AdvanceClock(amount * unit);
    front_.RunNow();
}

void ScriptRunner::RunProgram(const ScriptLine& line) {
    if (line.ArgCount() < 1) {
        Fail("expected: run PROGRAM [ARGUMENT...]");
    }
    QStringList arguments;
    for (size_t i = 1; i < line.ArgCount(); ++i) {
        arguments << QString::fromStdString(line.Arg(i));
    }
    // Its output goes where the script's goes, after what the script wrote so far.
    std::fflush(stdout);
    const int status = QProcess::execute(QString::fromStdString(line.Arg(0)), arguments);
    if (status == -2) {
        Fail(Quoted(line.Arg(0)) + " could not be started");
    }
    if (status != 0) {
        Fail(Quoted(line.Arg(0)) +
             (status == -1 ? " crashed" : " ended with status " + std::to_string(status)));
    }
}

void ScriptRunner::Screenshot(const ScriptLine& line) {
    if (line.ArgCount() < 2) {
        Fail(
            "expected: screenshot main FILE, screenshot window WINDOW FILE, "
            "screenshot menu TITLE FILE or screenshot dialog FILE");
    }
    const std::string what = line.Arg(0);
    if (what == "main") {
        Arguments(line, 2, 2, "screenshot main FILE");
        targets_.Save(window_.grab().toImage(), line.Arg(1));
        return;
    }
    if (what == "dialog") {
        Arguments(line, 2, 2, "screenshot dialog FILE");
        targets_.Save(NeedDialog("screenshot dialog").grab().toImage(), line.Arg(1));
        return;
    }
    if (what == "window") {
        Arguments(line, 3, 3, "screenshot window WINDOW FILE");
        targets_.Save(targets_.WindowNamed(line.Arg(1)).grab().toImage(), line.Arg(2));
        return;
    }
    if (what != "menu") {
        Fail("unknown screenshot " + Quoted(what) + " (main, window, menu or dialog)");
    }
    Arguments(line, 3, 3, "screenshot menu TITLE FILE");
    QMenu* menu = window_.Menus().FindMenu(line.Arg(1));
    if (menu == nullptr) {
        targets_.MenuItem(line.Arg(1), "");
    }
    // The main window with the menu pulled down from its title, as a user sees it.
    QMenuBar* bar = window_.menuBar();
    const QRect title = bar->actionGeometry(menu->menuAction());
    bar->setActiveAction(menu->menuAction());
    menu->ensurePolished();
    menu->adjustSize();
    QImage image = window_.grab().toImage();
    const QImage dropped = menu->grab().toImage();
    bar->setActiveAction(nullptr);
    menu->hide();
    const QPoint at = bar->mapTo(&window_, title.bottomLeft() + QPoint(0, 1));
    QImage composed(
        image.size().expandedTo(QSize(at.x() + dropped.width(), at.y() + dropped.height())),
        QImage::Format_ARGB32_Premultiplied);
    composed.fill(Qt::transparent);
    QPainter painter(&composed);
    painter.drawImage(0, 0, image);
    painter.drawImage(at, dropped);
    painter.end();
    targets_.Save(composed, line.Arg(2));
}

void ScriptRunner::Print(const ScriptLine& line) {
    if (line.ArgCount() == 0) {
        Fail("expected: print text WINDOW, print message or print windows");
    }
    const std::string what = line.Arg(0);
    if (what == "text") {
        Arguments(line, 2, 2, "print text WINDOW");
        for (const std::string& text : targets_.VisibleText(targets_.WindowNamed(line.Arg(1)))) {
            Out(text);
        }
        return;
    }
    if (what == "message") {
        Arguments(line, 1, 1, "print message");
        Out(dialogs_.LastMessage());
        return;
    }
    if (what == "windows") {
        Arguments(line, 1, 1, "print windows");
        for (ViewWindow* window : window_.GetWorkspace().ShownWindows()) {
            if (HostView* view = window->Content().View()) {
                const Rect f = view->GetWindowFrame();
                Out(view->WindowName(false) + " (" + std::to_string(f.top) + ", " +
                    std::to_string(f.left) + ", " + std::to_string(f.bottom) + ", " +
                    std::to_string(f.right) + ")");
            }
        }
        return;
    }
    Fail("unknown print " + Quoted(what) + " (text, message or windows)");
}

void ScriptRunner::Expect(const ScriptLine& line) {
    if (line.ArgCount() == 0) {
        Fail("expected: expect window|no|text|message|menu|control ...");
    }
    const std::string what = line.Arg(0);
    if (what == "window") {
        Arguments(line, 2, 2, "expect window WINDOW");
        targets_.WindowNamed(line.Arg(1));
        return;
    }
    if (what == "no") {
        Arguments(line, 3, 3, "expect no window WINDOW");
        if (line.Arg(1) != "window") {
            Fail("expected: expect no window WINDOW");
        }
        if (targets_.FindWindow(line.Arg(2)) != nullptr) {
            Fail("the window " + Quoted(line.Arg(2)) + " is open");
        }
        return;
    }
    if (what == "text") {
        Arguments(line, 3, 3, "expect text WINDOW TEXT");
        const std::vector<std::string> texts =
            targets_.VisibleText(targets_.WindowNamed(line.Arg(1)));
        std::string all;
        for (const std::string& text : texts) {
            if (text.find(line.Arg(2)) != std::string::npos) {
                return;
            }
            all += (all.empty() ? "" : " | ") + text;
        }
        if (all.size() > 300) {
            all = all.substr(0, 300) + "...";
        }
        Fail("the window " + Quoted(line.Arg(1)) + " does not show " + Quoted(line.Arg(2)) +
             " (it shows: " + all + ")");
    }
    if (what == "message") {
        Arguments(line, 2, 2, "expect message TEXT");
        const std::string last = dialogs_.LastMessage();
        if (last.find(line.Arg(1)) == std::string::npos) {
            Fail("the last message was " + Quoted(last) + ", not " + Quoted(line.Arg(1)));
        }
        return;
    }
    if (what == "menu") {
        Arguments(line, 4, 4, "expect menu TITLE CAPTION enabled|disabled|checked|unchecked");
        QAction& action = targets_.MenuItem(line.Arg(1), line.Arg(2));
        const std::string state = line.Arg(3);
        const bool holds = state == "enabled"     ? action.isEnabled()
                           : state == "disabled"  ? !action.isEnabled()
                           : state == "checked"   ? action.isChecked()
                           : state == "unchecked" ? !action.isChecked()
                                                  : (Fail("unknown state " + Quoted(state)), false);
        if (!holds) {
            Fail("the menu item " + Quoted(line.Arg(1)) + " > " + Quoted(line.Arg(2)) + " is not " +
                 state);
        }
        return;
    }
    if (what == "control") {
        Arguments(line, 3, 3, "expect control CONTROL VALUE");
        QWidget* control = ScriptTargets::DialogControl(NeedDialog("expect control"), line.Arg(1));
        std::string value;
        if (auto* edit = qobject_cast<QLineEdit*>(control)) {
            value = edit->text().toStdString();
        } else if (auto* button = qobject_cast<QAbstractButton*>(control);
                   button != nullptr && button->isCheckable()) {
            value = button->isChecked() ? "1" : "0";
        } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
            value = combo->currentText().toStdString();
        } else if (auto* label = qobject_cast<QLabel*>(control)) {
            value = label->text().toStdString();
        } else {
            Fail("the control " + Quoted(line.Arg(1)) + " has no value to read");
        }
        if (value != line.Arg(2)) {
            Fail("the control " + line.Arg(1) + " holds " + Quoted(value) + ", not " +
                 Quoted(line.Arg(2)));
        }
        return;
    }
    Fail("unknown expectation " + Quoted(what) +
         " (window, no window, text, message, menu, control)");
}

}  // namespace vel::qt
