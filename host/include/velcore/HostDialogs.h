#pragma once

#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "velcore/Export.h"
#include "velcore/FileFormat.h"
#include "velcore/ResourceModule.h"

namespace vel {

class HostExportDialog;
class HostImportDialog;
class HostLayoutDialog;
class HostModalDialog;
class HostPreferencesDialog;

// The modal questions, messages and dialogs of the host. The desktop front end shows
// them as real dialogs; the scripted implementation answers them from a script and
// records what it was shown.
class VEL_EXPORT HostDialogs {
public:
    virtual ~HostDialogs();

    // A message the user acknowledges.
    virtual void ShowMessageText(std::string_view text) = 0;
    // An information note.
    virtual void ShowNoteText(std::string_view text) = 0;
    // A yes/no question under caption; 1 for yes, 0 for no.
    virtual int AskQuestionText(std::string_view text, std::string_view caption) = 0;
    // The About box under caption: the program, its version, licence and plug-ins,
    // one a line; the user closes it.
    virtual void ShowAbout(std::string_view text, std::string_view caption) = 0;
    // The path of an existing file of the extension, or nullopt when cancelled.
    virtual std::optional<std::string> ChooseFileToOpen(std::string_view extension,
                                                        std::string_view prompt,
                                                        std::string_view folder) = 0;
    // The path of a file to create, or nullopt when cancelled.
    virtual std::optional<std::string> ChooseFileToSave(std::string_view extension,
                                                        std::string_view prompt,
                                                        std::string_view suggestedPath) = 0;
    // A file of one of formats (at least one) to open (in folder) or to save (at
    // suggestedPath): the format is the one whose extension the file has, else the
    // type filter's, and a file saved without an extension gets its format's. The
    // default offers the first format's extension through the choosers above.
    virtual std::optional<ChosenFile> ChooseFileOfFormat(const std::vector<FileFormat>& formats,
                                                         std::string_view prompt,
                                                         std::string_view place, bool save);
    // A password typed without echo, or nullopt when cancelled. Implementations never
    // keep or log it.
    virtual std::optional<std::string> AskPassword(std::string_view prompt,
                                                   std::string_view caption) = 0;
    // Runs a dialog modally until it has ended: the dialog procedure's dialog (already
    // started), a layout dialog, the preferences. An implementation that cannot go on
    // cancels the dialog.
    virtual void RunDialog(HostModalDialog& dialog) = 0;
    virtual void RunDialog(HostLayoutDialog& dialog) = 0;
    virtual void RunDialog(HostPreferencesDialog& dialog) = 0;
    // The status window of a long task (HostStatusWindow): opened with its first text,
    // shown anew, closed; StatusCancelled tells whether its Cancel was pressed. The
    // defaults show nothing and never cancel.
    virtual void OpenStatus(std::string_view text);
    virtual void ShowStatus(std::string_view text);
    virtual bool StatusCancelled();
    virtual void CloseStatus();
    // The import and export dialogs, run until the user ended them (End). The
    // defaults accept what the dialogs hold.
    virtual void RunImportDialog(HostImportDialog& dialog);
    virtual void RunExportDialog(HostExportDialog& dialog);
};

// Answers from a queue; an unexpected question is answered "no" or "cancel".
// Everything shown is kept, in order, for tests and scripted runs (never a password).
//
// Answers: "yes"/"no" for questions; a path or "cancel" for the file choosers; the
// password or "cancel" for password prompts. A dialog takes one answer made of
// actions separated by ";", done in order:
//   press N      a button or check box (a DLOG control id; a layout item number; a
//                radio button as "N.M", button M of group N)
//   type N TEXT  the whole text of an edit control (the rest of the action)
//   choose N P   item P (from 1) of popup N
//   wait S       the clock moves on S seconds and the due timers run
//   page TITLE   (preferences) the page with that title
//   ok           (preferences) accept
//   cancel       cancels: a DLOG as with Escape, a layout dialog ends with 0
// The import and export dialogs take "choose N P" (item P of popup N), "press N" (the
// export's header check box), "ok" and "cancel" likewise.
// A dialog that has not ended when its actions are done is cancelled.
class VEL_EXPORT ScriptedDialogs : public HostDialogs {
public:
    struct Shown {
        // "message", "note", "question", "about", "open", "save", "password",
        // "dialog", "layout", "preferences", "status", "import", "export"
        std::string kind;
        std::string text;  // the text, prompt, or the dialog's caption
    };

    void ShowMessageText(std::string_view text) override;
    void ShowNoteText(std::string_view text) override;
    int AskQuestionText(std::string_view text, std::string_view caption) override;
    void ShowAbout(std::string_view text, std::string_view caption) override;
    std::optional<std::string> ChooseFileToOpen(std::string_view extension, std::string_view prompt,
                                                std::string_view folder) override;
    std::optional<std::string> ChooseFileToSave(std::string_view extension, std::string_view prompt,
                                                std::string_view suggestedPath) override;
    std::optional<std::string> AskPassword(std::string_view prompt,
                                           std::string_view caption) override;
    void RunDialog(HostModalDialog& dialog) override;
    void RunDialog(HostLayoutDialog& dialog) override;
    void RunDialog(HostPreferencesDialog& dialog) override;
    // A status window takes a queued "cancel" as a press of its Cancel.
    void OpenStatus(std::string_view text) override;
    bool StatusCancelled() override { return statusCancelled_; }
    void RunImportDialog(HostImportDialog& dialog) override;
    void RunExportDialog(HostExportDialog& dialog) override;

    void QueueAnswer(std::string answer) { answers_.push_back(std::move(answer)); }
    size_t AnswersLeft() const { return answers_.size(); }
    const std::vector<Shown>& History() const { return shown_; }
    // The text of the last message, note or About box, "" when none.
    std::string LastMessage() const;
    void ClearHistory() { shown_.clear(); }

private:
    std::optional<std::string> NextAnswer();

    std::deque<std::string> answers_;
    std::vector<Shown> shown_;
    bool statusCancelled_ = false;
};

}  // namespace vel

namespace vel {

// The dialog services by the names the plug-ins call; they go to the shell's dialogs.
VEL_EXPORT void ShowMessageText(std::string_view text);
VEL_EXPORT void ShowNoteText(std::string_view text);
VEL_EXPORT int AskQuestionText(std::string_view text, std::string_view caption);
// The host's message for a search (HostDatabaseFile::SearchRecords) that found
// nothing, naming what was looked for.
VEL_EXPORT void ShowNotFound(std::string_view text);
VEL_EXPORT std::optional<std::string> ChooseFileToOpen(std::string_view extension,
                                                       std::string_view prompt);
VEL_EXPORT std::optional<std::string> ChooseFileToSave(std::string_view extension,
                                                       std::string_view prompt,
                                                       std::string_view suggestedPath);
// The strings every plug-in's module carries for the host to read: the prompts of
// its file choosers.
inline constexpr int kSaveAsPromptString = 801;
inline constexpr int kOpenPromptString = 802;
// The file choosers of a plug-in with its own prompts: kOpenPromptString of the
// module to open, kSaveAsPromptString to save as.
VEL_EXPORT std::optional<std::string> ChooseDocumentToOpen(const ResourceModule* module,
                                                           std::string_view extension);
VEL_EXPORT std::optional<std::string> ChooseDocumentToSave(const ResourceModule* module,
                                                           std::string_view extension,
                                                           std::string_view suggestedPath);

}  // namespace vel
