#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

#include <velcore/HostDialogs.h>

class QDialog;
class QProgressDialog;
class QWidget;

namespace vel::qt {

class DialogWatcher;
class PictureBook;

// The host's dialogs as real Qt dialogs: message boxes for messages, notes and
// questions, file dialogs with the plug-ins' prompts, a password prompt without
// echo, and the dialogs built from the plug-ins' resources (DLOG dialogs, layout
// dialogs, the preferences).
class QtDialogs : public HostDialogs {
public:
    struct Shown {
        std::string kind;  // as DialogWatcher names them
        std::string text;
    };

    explicit QtDialogs(PictureBook& pictures);
    ~QtDialogs() override;

    // The dialogs' parent; null until the main window exists.
    void SetParent(QWidget* parent) { parent_ = parent; }
    void SetWatcher(DialogWatcher* watcher) { watcher_ = watcher; }

    const std::vector<Shown>& History() const { return shown_; }
    // The text of the last message, note, question or About box; "" when none.
    std::string LastMessage() const;

    void ShowMessageText(std::string_view text) override;
    void ShowNoteText(std::string_view text) override;
    int AskQuestionText(std::string_view text, std::string_view caption) override;
    void ShowAbout(std::string_view text, std::string_view caption) override;
    std::optional<std::string> ChooseFileToOpen(std::string_view extension, std::string_view prompt,
                                                std::string_view folder) override;
    std::optional<std::string> ChooseFileToSave(std::string_view extension, std::string_view prompt,
                                                std::string_view suggestedPath) override;
    std::optional<ChosenFile> ChooseFileOfFormat(const std::vector<FileFormat>& formats,
                                                 std::string_view prompt, std::string_view place,
                                                 bool save) override;
    std::optional<std::string> AskPassword(std::string_view prompt,
                                           std::string_view caption) override;
    void RunDialog(HostModalDialog& dialog) override;
    void RunDialog(HostLayoutDialog& dialog) override;
    void RunDialog(HostPreferencesDialog& dialog) override;
    void RunImportDialog(HostImportDialog& dialog) override;
    void RunExportDialog(HostExportDialog& dialog) override;
    // The status window: a progress dialog whose Cancel the task sees at its next step.
    void OpenStatus(std::string_view text) override;
    void ShowStatus(std::string_view text) override;
    bool StatusCancelled() override;
    void CloseStatus() override;

    // Runs a dialog modally with the watcher told; returns exec()'s result.
    int Exec(QDialog& dialog, const std::string& kind, const std::string& text);

    // Message texts end lines with CR LF; Qt wants LF.
    static QString DisplayText(std::string_view text);

private:
    void Message(std::string_view text, bool warning);

    PictureBook& pictures_;
    // The main window, which the front end may destroy before the dialogs.
    QPointer<QWidget> parent_;
    DialogWatcher* watcher_ = nullptr;
    std::vector<Shown> shown_;
    std::unique_ptr<QProgressDialog> status_;
    bool statusCancelled_ = false;
};

}  // namespace vel::qt
