#pragma once

#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "velcore/Export.h"

namespace vel {

// The modal questions and messages of the host. The desktop front end shows them as
// real dialogs; the scripted implementation answers them from a script and records
// what it was shown.
class VEL_EXPORT HostDialogs {
public:
    virtual ~HostDialogs();

    // A message the user acknowledges.
    virtual void ShowMessageText(std::string_view text) = 0;
    // An information note.
    virtual void ShowNoteText(std::string_view text) = 0;
    // A yes/no question under caption; 1 for yes, 0 for no.
    virtual int AskQuestionText(std::string_view text, std::string_view caption) = 0;
    // The path of an existing file of the extension, or nullopt when cancelled.
    virtual std::optional<std::string> ChooseFileToOpen(std::string_view extension,
                                                        std::string_view prompt,
                                                        std::string_view folder) = 0;
    // The path of a file to create, or nullopt when cancelled.
    virtual std::optional<std::string> ChooseFileToSave(std::string_view extension,
                                                        std::string_view prompt,
                                                        std::string_view suggestedPath) = 0;
};

// Answers from a queue; an unexpected question is answered "no" or "cancel".
// Everything shown is kept, in order, for tests and scripted runs.
class VEL_EXPORT ScriptedDialogs : public HostDialogs {
public:
    struct Shown {
        std::string kind;  // "message", "note", "question", "open", "save"
        std::string text;
    };

    void ShowMessageText(std::string_view text) override;
    void ShowNoteText(std::string_view text) override;
    int AskQuestionText(std::string_view text, std::string_view caption) override;
    std::optional<std::string> ChooseFileToOpen(std::string_view extension,
                                                std::string_view prompt,
                                                std::string_view folder) override;
    std::optional<std::string> ChooseFileToSave(std::string_view extension,
                                                std::string_view prompt,
                                                std::string_view suggestedPath) override;

    // The next answer: "yes"/"no" for questions, a path (or "cancel") for choosers.
    void QueueAnswer(std::string answer) { answers_.push_back(std::move(answer)); }
    const std::vector<Shown>& History() const { return shown_; }
    // The text of the last message or note, "" when none.
    std::string LastMessage() const;
    void ClearHistory() { shown_.clear(); }

private:
    std::optional<std::string> NextAnswer();

    std::deque<std::string> answers_;
    std::vector<Shown> shown_;
};

}  // namespace vel

namespace vel {

// The dialog services by the names the plug-ins call; they go to the shell's dialogs.
VEL_EXPORT void ShowMessageText(std::string_view text);
VEL_EXPORT void ShowNoteText(std::string_view text);
VEL_EXPORT int AskQuestionText(std::string_view text, std::string_view caption);
VEL_EXPORT std::optional<std::string> ChooseFileToOpen(std::string_view extension,
                                                      std::string_view prompt);

}  // namespace vel
