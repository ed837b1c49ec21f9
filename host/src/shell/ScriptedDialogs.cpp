/*
 * Plays the user for the host's dialogs: each dialog call records its kind and text in shown_, and
 * the ones that need a reply take it from the front of answers_. Answers must therefore be queued
 * in the order the dialogs open. For a dialog with controls, one answer is a small script:
 * ParseActions splits it into Actions, and the matching Run method applies them until the dialog
 * ends. A dialog still open when its script runs out is cancelled, so a missing answer never
 * leaves one hanging.
 */
#include <cstdlib>

#include "velcore/Clock.h"
#include "velcore/Diagnostics.h"
#include "velcore/HostApp.h"
#include "velcore/HostDialogs.h"
#include "velcore/HostExportDialog.h"
#include "velcore/HostImportDialog.h"
#include "velcore/HostLayoutDialog.h"
#include "velcore/LayoutPage.h"
#include "velcore/ModalDialog.h"
#include "velcore/runtime/HostPreferencesDialog.h"
#include "velcore/runtime/HostTimers.h"

namespace vel {
namespace {

std::string_view Trim(std::string_view text) {
    const size_t first = text.find_first_not_of(" \t");
    // All-blank text has to return here, since substr would throw when started at npos.
    if (first == std::string_view::npos) {
        return {};
    }
    const size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// One action of a dialog answer: its verb, its first word and the rest.
struct Action {
    std::string verb;
    std::string target;
    std::string rest;
    // Reads up to the dot, so "3.2" gives 3; a target that is no number, or a missing one, gives
    // 0.
    int number = 0;  // target as a number
    // Stays 0 when the target has no dot.
    int button = 0;  // "N.M": M
};

// "type 12 Main  Street" gives verb "type", target "12", number 12 and rest "Main  Street" with
// both blanks kept. Blanks at the very end are lost, because the whole action is trimmed first.
Action ParseAction(std::string_view text) {
    Action action;
    text = Trim(text);
    const size_t verbEnd = text.find(' ');
    action.verb = std::string(text.substr(0, verbEnd));
    // A lone verb such as "ok" leaves the text empty, so target and rest come out empty and number
    // is 0.
    text = verbEnd == std::string_view::npos ? std::string_view() : Trim(text.substr(verbEnd));
    const size_t targetEnd = text.find(' ');
    action.target = std::string(text.substr(0, targetEnd));
    // The rest keeps its inner blanks: it is typed text.
    action.rest = targetEnd == std::string_view::npos ? std::string()
                                                      : std::string(text.substr(targetEnd + 1));
    action.number = std::atoi(action.target.c_str());
    const size_t dot = action.target.find('.');
    if (dot != std::string::npos) {
        action.button = std::atoi(action.target.c_str() + dot + 1);
    }
    return action;
}

// "press 3; ;wait 500" gives two actions. There is no escape for the semicolon, so typed text
// cannot contain one.
std::vector<Action> ParseActions(std::string_view answer) {
    std::vector<Action> actions;
    size_t start = 0;
    // Equality is allowed because an answer that ends in a semicolon puts start at the size; that
    // last part is empty and gets skipped below.
    while (start <= answer.size()) {
        const size_t end = answer.find(';', start);
        const std::string_view part = answer.substr(
            start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (!Trim(part).empty()) {
            actions.push_back(ParseAction(part));
        }
        if (end == std::string_view::npos) {
            break;
        }
        start = end + 1;
    }
    return actions;
}

// The clock moves on and the timers run, as they would while a dialog stays open.
void Wait(const Action& action) {
    // The clock has to move before the timers run, or those falling due within the wait would not
    // be seen as due.
    AdvanceClock(std::atoi(action.target.c_str()));
    TheTimers().RunDue();
}

void Unknown(const Action& action) {
    // Only logged: the caller's loop goes on with the next action.
    DebugPrintf("scripted dialog: no action \"%s\"", action.verb.c_str());
}

// The controls of a preference page, worked as a user would.
void ActOnPage(HostLayoutPage& page, const Action& action) {
    // The control is looked up before the verb is judged, so a misspelled verb without a valid
    // control number is reported as a missing control.
    HostControl* control = page.Control(action.number);
    if (control == nullptr) {
        DebugPrintf("scripted dialog: no control %d", action.number);
        return;
    }
    if (action.verb == "press") {
        page.Press(action.number, action.button);
    } else if (action.verb == "type") {
        control->SetText(action.rest);
    } else if (action.verb == "choose") {
        // Scripts count choices from 1 and the control from 0: "choose 5 3" sets control 5 to 2.
        // Without a choice number the value becomes -1.
        control->SetValue(int16_t(std::atoi(action.rest.c_str()) - 1));
    } else {
        Unknown(action);
    }
}

}  // namespace

void ScriptedDialogs::ShowMessageText(std::string_view text) {
    shown_.push_back({"message", std::string(text)});
}

void ScriptedDialogs::ShowNoteText(std::string_view text) {
    shown_.push_back({"note", std::string(text)});
}

void ScriptedDialogs::ShowAbout(std::string_view text, std::string_view /*caption*/) {
    shown_.push_back({"about", std::string(text)});
}

// Recorded as "caption: text", or as the text alone when there is no caption. Only "yes" and "1"
// return 1; any other answer, or none, returns 0.
int ScriptedDialogs::AskQuestionText(std::string_view text, std::string_view caption) {
    std::string shown(caption);
    if (!shown.empty()) {
        shown += ": ";
    }
    shown += text;
    shown_.push_back({"question", shown});
    const std::optional<std::string> answer = NextAnswer();
    return answer && (*answer == "yes" || *answer == "1") ? 1 : 0;
}

void ScriptedDialogs::OpenStatus(std::string_view text) {
    shown_.push_back({"status", std::string(text)});
    // The next answer is only looked at, and is taken only when it is "cancel". Anything else
    // stays queued for the dialog it was meant for, so a status window needs no answer of its own.
    statusCancelled_ = !answers_.empty() && answers_.front() == "cancel";
    if (statusCancelled_) {
        answers_.pop_front();
    }
}

// A missing answer and "cancel" both mean that no file was chosen; any other answer is returned
// unchanged as the path.
std::optional<std::string> ScriptedDialogs::ChooseFileToOpen(std::string_view /*extension*/,
                                                             std::string_view prompt,
                                                             std::string_view /*folder*/) {
    shown_.push_back({"open", std::string(prompt)});
    std::optional<std::string> answer = NextAnswer();
    if (!answer || *answer == "cancel") {
        return std::nullopt;
    }
    return answer;
}

std::optional<std::string> ScriptedDialogs::ChooseFileToSave(std::string_view /*extension*/,
                                                             std::string_view prompt,
                                                             std::string_view /*suggestedPath*/) {
    shown_.push_back({"save", std::string(prompt)});
    std::optional<std::string> answer = NextAnswer();
    if (!answer || *answer == "cancel") {
        return std::nullopt;
    }
    return answer;
}

std::optional<std::string> ScriptedDialogs::AskPassword(std::string_view prompt,
                                                        std::string_view /*caption*/) {
    // The prompt is kept; the password never is.
    shown_.push_back({"password", std::string(prompt)});
    // An empty answer still counts as a password given; only "cancel" or a missing answer gives
    // nullopt.
    std::optional<std::string> answer = NextAnswer();
    if (!answer || *answer == "cancel") {
        return std::nullopt;
    }
    return answer;
}

void ScriptedDialogs::RunDialog(HostModalDialog& dialog) {
    shown_.push_back({"dialog", dialog.Template().caption});
    const std::optional<std::string> answer = NextAnswer();
    // Each Action owns copies of its text, so the temporary string from value_or may go once the
    // list is built.
    for (const Action& action : ParseActions(answer.value_or(""))) {
        // Tested before each action, because an earlier one may have ended the dialog; the rest of
        // the script is then dropped.
        if (dialog.IsEnded()) {
            break;
        }
        if (action.verb == "press") {
            dialog.Press(uint16_t(action.number));
        } else if (action.verb == "type") {
            dialog.Type(uint16_t(action.number), action.rest);
        } else if (action.verb == "wait") {
            Wait(action);
        } else if (action.verb == "cancel") {
            dialog.Cancel();
        } else {
            Unknown(action);
        }
    }
    if (!dialog.IsEnded()) {
        dialog.Cancel();
    }
}

void ScriptedDialogs::RunDialog(HostLayoutDialog& dialog) {
    shown_.push_back({"layout", dialog.Title()});
    const std::optional<std::string> answer = NextAnswer();
    for (const Action& action : ParseActions(answer.value_or(""))) {
        if (dialog.IsEnded()) {
            break;
        }
        if (action.verb == "press") {
            // "press 7.2" passes control 7 and button 2; plain "press 7" passes button 0.
            dialog.Press(action.number, action.button);
        } else if (action.verb == "type") {
            dialog.Type(action.number, action.rest);
        } else if (action.verb == "choose") {
            // The choice goes on as written, without the step down by one that ActOnPage makes.
            dialog.Choose(action.number, std::atoi(action.rest.c_str()));
        } else if (action.verb == "wait") {
            Wait(action);
        } else if (action.verb == "cancel") {
            dialog.EndDialog(0);
        } else {
            Unknown(action);
        }
    }
    if (!dialog.IsEnded()) {
        // The same result as an explicit "cancel" action.
        dialog.EndDialog(0);
    }
}

void ScriptedDialogs::RunDialog(HostPreferencesDialog& dialog) {
    shown_.push_back(
        {"preferences", dialog.PageCount() > 0 ? dialog.PageTitle(dialog.Current()) : ""});
    const std::optional<std::string> answer = NextAnswer();
    for (const Action& action : ParseActions(answer.value_or(""))) {
        if (dialog.IsEnded()) {
            break;
        }
        if (action.verb == "page") {
            // Page titles may hold blanks, but parsing cut the first word off as the target, so
            // the two are joined again: "page Time Zones" selects "Time Zones".
            const std::string title =
                action.rest.empty() ? action.target : action.target + " " + action.rest;
            if (!dialog.SelectPage(title)) {
                DebugPrintf("scripted dialog: no preference page \"%s\"", title.c_str());
            }
        } else if (action.verb == "ok") {
            dialog.Accept();
        } else if (action.verb == "cancel") {
            dialog.Cancel();
        } else if (action.verb == "wait") {
            Wait(action);
        } else if (dialog.PageCount() > 0) {
            // Other verbs act on the page now selected, so a script must use "page" before it
            // works another page's controls. In a dialog without pages they are dropped without a
            // log line.
            ActOnPage(dialog.Page(dialog.Current()), action);
        }
    }
    if (!dialog.IsEnded()) {
        dialog.Cancel();
    }
}

void ScriptedDialogs::RunImportDialog(HostImportDialog& dialog) {
    shown_.push_back({"import", dialog.Title()});
    const std::optional<std::string> answer = NextAnswer();
    for (const Action& action : ParseActions(answer.value_or(""))) {
        if (dialog.IsEnded()) {
            break;
        }
        // Scripts number the choices from 1 and the dialog from 0: "choose 2 5" calls Choose(1,
        // 5). The lower bound keeps 0 and negative numbers from turning into huge size_t values.
        if (action.verb == "choose" && action.number >= 1) {
            dialog.Choose(size_t(action.number - 1), std::atoi(action.rest.c_str()));
        } else if (action.verb == "ok" || action.verb == "cancel") {
            dialog.End(action.verb == "ok");
        } else {
            Unknown(action);
        }
    }
    if (!dialog.IsEnded()) {
        dialog.End(false);
    }
}

void ScriptedDialogs::RunExportDialog(HostExportDialog& dialog) {
    shown_.push_back({"export", dialog.Title()});
    const std::optional<std::string> answer = NextAnswer();
    for (const Action& action : ParseActions(answer.value_or(""))) {
        if (dialog.IsEnded()) {
            break;
        }
        // Tested ahead of the general "choose" below, which would otherwise take the separator's
        // number for an ordinary choice.
        if (action.verb == "choose" && action.number == dialog.SeparatorControl()) {
            dialog.ChooseSeparator(std::atoi(action.rest.c_str()));
        } else if (action.verb == "choose" && action.number >= 1) {
            dialog.Choose(size_t(action.number - 1), std::atoi(action.rest.c_str()));
        } else if (action.verb == "press" && action.number == dialog.HeaderControl()) {
            // A press flips the current setting, so a script has to know how the header option
            // stands beforehand.
            dialog.SetHeader(!dialog.Header());
        } else if (action.verb == "ok" || action.verb == "cancel") {
            dialog.End(action.verb == "ok");
        } else {
            Unknown(action);
        }
    }
    if (!dialog.IsEnded()) {
        dialog.End(false);
    }
}

// Searches from the newest entry back and passes over questions, status texts and dialogs. The
// result is empty when no message, note or about text was shown.
std::string ScriptedDialogs::LastMessage() const {
    for (auto shown = shown_.rbegin(); shown != shown_.rend(); ++shown) {
        if (shown->kind == "message" || shown->kind == "note" || shown->kind == "about") {
            return shown->text;
        }
    }
    return {};
}

// Takes each answer once, in queue order. Callers turn nullopt into "no" or a cancelled dialog.
std::optional<std::string> ScriptedDialogs::NextAnswer() {
    if (answers_.empty()) {
        DebugPrintf("no scripted answer for a dialog: answered no");
        return std::nullopt;
    }
    // Moved out before pop_front destroys the element.
    std::string answer = std::move(answers_.front());
    answers_.pop_front();
    return answer;
}

}  // namespace vel
