/*
 * Carries out the File menu commands that create, open and close documents, and binds them and the
 * print setup to the menu. New and Open take a document kind from KindApp to set up their file
 * choosers. New then creates the document with that same plug-in, while Open hands the path to
 * whichever plug-in claims it.
 */
#include "shell/FileCommands.h"

#include <strings.h>

#include "velcore/ErrorCodes.h"
#include "velcore/FileRef.h"
#include "velcore/HostApp.h"
#include "velcore/HostDesktop.h"
#include "velcore/HostDialogs.h"
#include "velcore/HostMenus.h"
#include "velcore/HostPrinter.h"
#include "velcore/HostResources.h"
#include "velcore/HostShell.h"
#include "velcore/HostView.h"
#include "velcore/runtime/HostServices.h"

namespace vel {
namespace {

std::string ExtensionOf(const HostApp& app) {
    std::string extension, name;
    int16_t flag = 0;
    // Empty means the plug-in has no document kind; KindApp relies on this to pass over such a
    // plug-in's window.
    return app.DocumentKind(extension, name, flag) != 0 ? extension : std::string();
}

bool HasExtension(const std::string& path, const std::string& extension) {
    const std::string name = FileNameOfPath(path);
    const size_t dot = name.find_last_of('.');
    // Only the text after the last dot counts, and case is ignored: "Log.DAT" has the extension
    // "dat", "Log.dat.old" does not.
    return dot != std::string::npos && strcasecmp(name.c_str() + dot + 1, extension.c_str()) == 0;
}

// Errors the plug-in did not report itself (it reports and returns -2 or -3).
void ReportUnreported(int16_t status, const std::string& path) {
    if (status > 0) {
        ReportErrorCode(TheShell(), status, path);
    }
}

}  // namespace

void FileCommands::Bind(HostMenus& menus) {
    menus.BindMenuItem(
        HostMenus::kFileMenu, hostres::kNewItem, &menus, [](int32_t) { New(); }, 0);
    menus.BindMenuItem(
        HostMenus::kFileMenu, hostres::kOpenItem, &menus, [](int32_t) { Open(); }, 0);
    menus.BindMenuItem(
        HostMenus::kFileMenu, hostres::kCloseItem, &menus, [](int32_t) { Close(); }, 0);
    // The printer's paper and orientation are the host's, whatever window is in front.
    menus.BindMenuItem(
        HostMenus::kFileMenu, hostres::kPrintSetupItem, &menus,
        [](int32_t) { ThePrinter().Setup(); }, 0);
}

HostApp* FileCommands::KindApp() {
    // An active window whose plug-in has no document kind doesn't end the search; the default is
    // looked for as if no window were active.
    if (HostView* active = TheDesktop().ActiveView()) {
        HostApp& app = active->Document().App();
        if (!ExtensionOf(app).empty()) {
            return &app;
        }
    }
    for (HostApp* app : HostServices::Current().Apps()) {
        std::string extension, name;
        int16_t flag = 0;
        if (app->DocumentKind(extension, name, flag) != 0 && flag == 1) {
            return app;
        }
    }
    // No plug-in is marked as the default. New then does nothing, while Open carries on with the
    // host's module and no extension.
    return nullptr;
}

void FileCommands::New() {
    HostApp* app = KindApp();
    if (app == nullptr) {
        return;
    }
    const std::string extension = ExtensionOf(*app);
    std::optional<std::string> chosen = ChooseDocumentToSave(
        app->Module(), extension, TheShell().GetDataDirectory() + "Untitled." + extension);
    if (!chosen) {
        return;
    }
    std::string path = *chosen;
    // A different extension is kept and the right one added: with "dat", "Plan.v2" becomes
    // "Plan.v2.dat". This has to come before the check for an existing file, which must test the
    // final name.
    if (!HasExtension(path, extension)) {
        path += "." + extension;
    }
    // A new document never takes the place of a file that is there.
    if (FileExists(CreateFileRef(path))) {
        ReportErrorCode(TheShell(), kErrFileExists, path);
        return;
    }
    ReportUnreported(app->NewDocument(path, 0), path);
}

void FileCommands::Open() {
    HostApp* app = KindApp();
    const std::optional<std::string> path =
        ChooseDocumentToOpen(app != nullptr ? app->Module() : TheShell().Module(),
                             app != nullptr ? ExtensionOf(*app) : std::string());
    if (!path) {
        return;
    }
    // The kind used for the chooser doesn't decide who opens the file. The path does, so a
    // document of another plug-in can be opened from any window.
    HostApp* owner = HostServices::Current().AppForPath(*path);
    if (owner == nullptr) {
        ReportErrorCode(TheShell(), kErrNotRecordFile, *path);
        return;
    }
    ReportUnreported(owner->OpenDocument(*path), *path);
}

void FileCommands::Close() {
    if (HostView* active = TheDesktop().ActiveView()) {
        // This only asks the view to close; nothing here depends on whether it does.
        active->RequestClose();
    }
}

}  // namespace vel
