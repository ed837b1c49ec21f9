#include "velcore/HostDialogs.h"

#include "velcore/Diagnostics.h"

namespace vel {

void ScriptedDialogs::ShowMessageText(std::string_view text) {
    shown_.push_back({"message", std::string(text)});
}

void ScriptedDialogs::ShowNoteText(std::string_view text) {
    shown_.push_back({"note", std::string(text)});
}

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

std::string ScriptedDialogs::LastMessage() const {
    for (auto shown = shown_.rbegin(); shown != shown_.rend(); ++shown) {
        if (shown->kind == "message" || shown->kind == "note") {
            return shown->text;
        }
    }
    return {};
}

std::optional<std::string> ScriptedDialogs::NextAnswer() {
    if (answers_.empty()) {
        DebugPrintf("no scripted answer for a dialog: answered no");
        return std::nullopt;
    }
    std::string answer = std::move(answers_.front());
    answers_.pop_front();
    return answer;
}

}  // namespace vel
