#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "velcore/Export.h"
#include "velcore/HostDialogs.h"
#include "velcore/ProfileFile.h"
#include "velcore/ResourceModule.h"

namespace vel {

class HostApp;

// The application shell: where files live, the host's own resources, its dialogs
// and the preference store.
class VEL_EXPORT HostShell {
public:
    struct Folders {
        std::string data;     // documents: $XDG_DATA_HOME/velcore/
        std::string config;   // preferences: $XDG_CONFIG_HOME/velcore/
        std::string runtime;  // sockets of running programs: $XDG_RUNTIME_DIR/velcore/
        std::string shared;   // files installed with the suite: <prefix>/share/velcore/
    };

    HostShell(Folders folders, HostDialogs& dialogs, ProfileFile& prefs,
              const ResourceModule* module);

    // The documents folder, ending in "/".
    const std::string& GetDataDirectory() const { return folders_.data; }
    const Folders& Directories() const { return folders_; }
    const ResourceModule* Module() const { return module_; }
    HostDialogs& Dialogs() const { return dialogs_; }
    ProfileFile& Prefs() const { return prefs_; }

    // The folder of the user's own files of a plug-in ("beside the plug-in"),
    // ending in "/"; made when missing.
    std::string ModuleDataDirectory(const ResourceModule* module) const;
    // A file shipped beside a plug-in: the user's own copy in the module's data
    // directory when there is one, otherwise the installed one.
    std::string ModuleFilePath(const ResourceModule* module, std::string_view fileName) const;

    // Opens a document of the application's kind for a command that needs one: the
    // last document of that kind when it still exists, otherwise the application's
    // default document (CreateDefaultDocument), otherwise one the user chooses.
    // Returns 0, or the error of the open.
    int16_t OpenDocumentOfKind(HostApp& app, std::string_view extension);
    // Remembered as the last document of its kind.
    void NoteDocumentOpened(std::string_view extension, const std::string& path);

    // A document's path as the preference file keeps it: relative to the documents
    // folder when the file lies in it, so that a copied home opens its own files;
    // absolute otherwise.
    std::string StoredDocumentPath(const std::string& path) const;
    // A kept path as a document path: a relative one lies in the documents folder of
    // this run; an absolute one (a file elsewhere, or an entry of an older version)
    // stands as it is.
    std::string ResolvedDocumentPath(const std::string& stored) const;
    // The file a document was last asked to open or create (HostDocument notes it), for
    // a message about a failure that the plug-in passed on without reporting.
    void NoteDocumentTried(const std::string& path) { lastTried_ = path; }

    // The stored form of the privacy password (a libsodium hash), empty when none is
    // set: "the shell has a privacy password" is a non-empty answer.
    std::string GetPrivacyPassword() const;
    bool HasPrivacyPassword() const { return !GetPrivacyPassword().empty(); }

    // Set while the refresh notice goes out for a change that concerns every window
    // (HostDesktop::RefreshAll).
    bool GlobalRefresh() const { return globalRefresh_; }
    void SetGlobalRefresh(bool on) { globalRefresh_ = on; }

    // The host-wide "do not ask again" answer to close confirmations, read from
    // "Do Not Ask Again" in section "General" at start; writing it stores it there.
    bool SkipConfirmation() const { return skipConfirmation_; }
    void SetSkipConfirmation(bool skip);

    // Whether the plug-ins play their sounds (the to-do list's priority sounds), read
    // from "Play Sounds" in section "General" at start (on by default); writing it
    // stores it there. The warning beep is not such a sound.
    bool PlaysSounds() const { return playsSounds_; }
    void SetPlaysSounds(bool on);

    // The print dialogs' options that hold for every plug-in: whether printouts use
    // the typefaces of the current look, and whether envelopes carry the user's
    // return address. Read from "Use Look Typefaces" and "Print Return Address" in
    // section "General" at start (off by default); SavePrintOptions stores them there
    // (false when the preference file could not be written).
    bool UseLookTypefaces() const { return useLookTypefaces_; }
    void SetUseLookTypefaces(bool use) { useLookTypefaces_ = use; }
    bool PrintReturnAddress() const { return printReturnAddress_; }
    void SetPrintReturnAddress(bool print) { printReturnAddress_ = print; }
    bool SavePrintOptions();

    // The applications alive now, whoever made them (the loader, or a test); each
    // joins as it is made and leaves as it goes.
    void AppMade(HostApp& app);
    void AppGone(HostApp& app);
    // The application made from the module, or null.
    HostApp* AppOf(ModuleInstance instance) const;

private:
    Folders folders_;
    HostDialogs& dialogs_;
    ProfileFile& prefs_;
    const ResourceModule* module_;
    bool globalRefresh_ = false;
    bool skipConfirmation_ = false;
    bool playsSounds_ = true;
    bool useLookTypefaces_ = false;
    bool printReturnAddress_ = false;
    std::string lastTried_;
    std::vector<HostApp*> apps_;
};

VEL_EXPORT HostShell& TheShell();
VEL_EXPORT ProfileFile& ThePrefs();

// Shows the host's message for an error code (its string table).
VEL_EXPORT void ReportErrorCode(HostShell& shell, int16_t code, const std::string& info = {});

}  // namespace vel
