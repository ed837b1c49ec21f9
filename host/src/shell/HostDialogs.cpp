/*
 * Supplies default behaviour for the host's dialogs, and free functions that pass messages,
 * questions and file choices to the dialog object of the shell. The functions for documents load
 * their prompt from the given module and then go through the general file functions.
 */
#include "velcore/HostDialogs.h"

#include "velcore/HostExportDialog.h"
#include "velcore/HostImportDialog.h"
#include "velcore/HostShell.h"

namespace vel {

HostDialogs::~HostDialogs() = default;

// The status defaults show nothing, and StatusCancelled reports no cancellation, so work that
// polls it runs to its end.
void HostDialogs::OpenStatus(std::string_view /*text*/) {}
void HostDialogs::ShowStatus(std::string_view /*text*/) {}
bool HostDialogs::StatusCancelled() {
    return false;
}
void HostDialogs::CloseStatus() {}

std::optional<ChosenFile> HostDialogs::ChooseFileOfFormat(const std::vector<FileFormat>& formats,
                                                         std::string_view prompt,
                                                         std::string_view place, bool save) {
    // The chooser is given a single extension: the first one of the first format, or an empty text
    // if there is none.
    const std::string extension =
        formats.empty() || formats.front().extensions.empty() ? "" : formats.front().extensions.front();
    const std::optional<std::string> path =
        save ? ChooseFileToSave(extension, prompt, place) : ChooseFileToOpen(extension, prompt, place);
    if (!path) {
        return std::nullopt;
    }
    // The chosen path decides the format, with the first as fallback. When saving with the formats
    // "txt" and "csv", "list" gives format 0 and becomes "list.txt", while "list.csv" gives format
    // 1 and stays unchanged.
    ChosenFile chosen{*path, FormatOfPath(formats, *path, 0)};
    // Without formats the index is still 0 and must not be used on the empty list.
    if (save && !formats.empty()) {
        chosen.path = WithExtension(formats[chosen.format], chosen.path);
    }
    return chosen;
}

// Accepts the dialog as it was set up, without asking. End still turns this down when no column is
// assigned.
void HostDialogs::RunImportDialog(HostImportDialog& dialog) {
    dialog.End(true);
}

void HostDialogs::RunExportDialog(HostExportDialog& dialog) {
    dialog.End(true);
}

void ShowMessageText(std::string_view text) {
    TheShell().Dialogs().ShowMessageText(text);
}

void ShowNoteText(std::string_view text) {
    TheShell().Dialogs().ShowNoteText(text);
}

int AskQuestionText(std::string_view text, std::string_view caption) {
    return TheShell().Dialogs().AskQuestionText(text, caption);
}

// Starts in the shell's data directory, while ChooseFileToSave starts from the path its caller
// suggests.
std::optional<std::string> ChooseFileToOpen(std::string_view extension, std::string_view prompt) {
    HostShell& shell = TheShell();
    return shell.Dialogs().ChooseFileToOpen(extension, prompt, shell.GetDataDirectory());
}

std::optional<std::string> ChooseFileToSave(std::string_view extension, std::string_view prompt,
                                            std::string_view suggestedPath) {
    return TheShell().Dialogs().ChooseFileToSave(extension, prompt, suggestedPath);
}

std::optional<std::string> ChooseDocumentToOpen(const ResourceModule* module,
                                                std::string_view extension) {
    return ChooseFileToOpen(extension, LoadResString(module, kOpenPromptString));
}

std::optional<std::string> ChooseDocumentToSave(const ResourceModule* module,
                                                std::string_view extension,
                                                std::string_view suggestedPath) {
    return ChooseFileToSave(extension, LoadResString(module, kSaveAsPromptString), suggestedPath);
}

}  // namespace vel
