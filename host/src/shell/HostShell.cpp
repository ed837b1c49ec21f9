/*
 * Gives apps the services they share: data folders, remembered documents, saved preferences, error
 * messages and the list of running apps. The constructor reads the preferences once into members,
 * and the setters change the member and the stored value together. OpenDocumentOfKind ties the
 * path methods together: it reads what NoteDocumentOpened stored, in the form StoredDocumentPath
 * writes and ResolvedDocumentPath undoes. The folder strings must end in a slash, since names are
 * simply appended to them.
 */
#include "velcore/HostShell.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "velcore/ErrorFrame.h"
#include "velcore/FileRef.h"
#include "velcore/HostApp.h"
#include "velcore/PrivacyPassword.h"
#include "velcore/runtime/HostServices.h"
#include "velcore/runtime/PrivateFolders.h"

namespace vel {
namespace {

std::string Lower(std::string_view text) {
    std::string lower(text);
    // The unsigned char parameter matters: std::tolower is undefined for negative values, which a
    // plain char above 127 can be.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return lower;
}

std::string Upper(std::string_view text) {
    std::string upper(text);
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return char(std::toupper(c)); });
    return upper;
}

}  // namespace

HostShell& TheShell() {
    return HostServices::Current().Shell();
}

ProfileFile& ThePrefs() {
    return HostServices::Current().Prefs();
}

HostShell::HostShell(Folders folders, HostDialogs& dialogs, ProfileFile& prefs,
                     const ResourceModule* module)
    : folders_(std::move(folders)),
      dialogs_(dialogs),
      prefs_(prefs),
      module_(module),
      skipConfirmation_(prefs.ReadPrefInt("General", "Do Not Ask Again", 0) != 0),
      playsSounds_(prefs.ReadPrefInt("General", "Play Sounds", 1) != 0),
      useLookTypefaces_(prefs.ReadPrefInt("General", "Use Look Typefaces", 0) != 0),
      printReturnAddress_(prefs.ReadPrefInt("General", "Print Return Address", 0) != 0) {}

std::string HostShell::ModuleDataDirectory(const ResourceModule* module) const {
    std::string folder = folders_.data + Lower(module->Name()) + "/";
    std::error_code ignored;
    // A folder that cannot be made is not reported here; the path is returned all the same and the
    // later file access fails.
    MakePrivateFolders(folder, ignored);
    return folder;
}

// The module's own copy wins over the installed one. When neither exists the own path comes back,
// so a caller that creates the file puts it in the data folder.
std::string HostShell::ModuleFilePath(const ResourceModule* module,
                                      std::string_view fileName) const {
    const std::string own = ModuleDataDirectory(module) + std::string(fileName);
    if (FileExists(CreateFileRef(own))) {
        return own;
    }
    const std::string installed =
        folders_.shared + Lower(module->Name()) + "/" + std::string(fileName);
    if (FileExists(CreateFileRef(installed))) {
        return installed;
    }
    return own;
}

// Tries the last document first, then the app's default document, and asks the user only when the
// default attempt succeeds without adding a document.
int16_t HostShell::OpenDocumentOfKind(HostApp& app, std::string_view extension) {
    const std::string last = ResolvedDocumentPath(
        prefs_.ReadProfileString("General", "Last Document " + Upper(extension), ""));
    if (!last.empty() && FileExists(CreateFileRef(last))) {
        return app.OpenDocument(last);
    }
    const size_t before = app.DocumentCount();
    // Cleared so that an error below cannot name a path left from an earlier attempt.
    lastTried_.clear();
    const int16_t created = app.CreateDefaultDocument();
    if (app.DocumentCount() > before) {
        return kNoError;
    }
    if (created != kNoError) {
        // -2 and -3 say the plug-in has reported its error already.
        if (created > 0 && created != kErrCancelled && !lastTried_.empty()) {
            ReportErrorCode(*this, created, lastTried_);
        }
        return created;
    }
    // The default document exists but is not the one opened last: let the user pick.
    const std::optional<std::string> chosen = dialogs_.ChooseFileToOpen(
        extension, LoadResString(app.Module(), kOpenPromptString), folders_.data);
    if (!chosen) {
        return kErrCancelled;
    }
    return app.OpenDocument(*chosen);
}

void HostShell::NoteDocumentOpened(std::string_view extension, const std::string& path) {
    if (extension.empty()) {
        return;
    }
    const std::string key = "Last Document " + Upper(extension);
    const std::string stored = StoredDocumentPath(path);
    // Writes only on a change, so reopening the same document leaves the preferences alone.
    if (prefs_.ReadProfileString("General", key, "") != stored) {
        prefs_.WritePrefString("General", key, stored);
    }
}

// Paths below the data folder are kept relative, so they still resolve if that folder moves. With
// data folder /u/data/, the file /u/data/notes/a.doc is stored as notes/a.doc, while
// /u/other/a.doc would give ../other/a.doc and is stored in full.
std::string HostShell::StoredDocumentPath(const std::string& path) const {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path absolute = fs::absolute(fs::path(path), error);
    if (error || path.empty()) {
        return path;
    }
    const fs::path file = absolute.lexically_normal();
    const fs::path inside = file.lexically_relative(fs::path(folders_.data).lexically_normal());
    // Only what lies below the folder: "..", "." or nothing leads out of it or to it.
    if (inside.empty() || *inside.begin() == ".." || inside == ".") {
        return file.string();
    }
    return inside.string();
}

std::string HostShell::ResolvedDocumentPath(const std::string& stored) const {
    // A leading slash marks a path stored in full; anything else is taken from the data folder.
    if (stored.empty() || stored.front() == '/') {
        return stored;
    }
    return folders_.data + stored;
}

std::string HostShell::GetPrivacyPassword() const {
    return PrivacyPassword(prefs_).StoredForm();
}

void HostShell::SetPlaysSounds(bool on) {
    playsSounds_ = on;
    prefs_.WritePrefInt("General", "Play Sounds", on ? 1 : 0);
}

bool HostShell::SavePrintOptions() {
    // The first result is kept aside so that both options are written even if the first write
    // fails.
    const bool typefaces = prefs_.WritePrefInt("General", "Use Look Typefaces", useLookTypefaces_ ? 1 : 0);
    return prefs_.WritePrefInt("General", "Print Return Address", printReturnAddress_ ? 1 : 0) &&
           typefaces;
}

void HostShell::SetSkipConfirmation(bool skip) {
    skipConfirmation_ = skip;
    prefs_.WritePrefInt("General", "Do Not Ask Again", skip ? 1 : 0);
}

void ReportErrorCode(HostShell& shell, int16_t code, const std::string& info) {
    // A cancelled action is the user's own choice and brings up no message.
    if (code == kNoError || code == kErrCancelled) {
        return;
    }
    shell.Dialogs().ShowMessageText(ErrorMessage(code, info));
}

void HostShell::AppMade(HostApp& app) {
    // Bare pointers, not owned: an app must be taken out through AppGone before it is destroyed.
    apps_.push_back(&app);
}

void HostShell::AppGone(HostApp& app) {
    std::erase(apps_, &app);
}

HostApp* HostShell::AppOf(ModuleInstance instance) const {
    for (HostApp* app : apps_) {
        // A null instance matches nothing, even an app whose own instance is null.
        if (instance != nullptr && app->Instance() == instance) {
            return app;
        }
    }
    return nullptr;
}

}  // namespace vel
