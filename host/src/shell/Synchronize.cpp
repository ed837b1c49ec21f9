/*
 * Merges a document's store with another copy, either on a server or in a second file.
 * SynchronizeDocument leads the user through it: the server choice where one is offered, then the
 * file prompt, the checks on the chosen file, the merge and a message for its result.
 * SynchronizeStores is the merge step alone, run behind a status window, and hands its result code
 * back without showing a message for it.
 */
#include "velcore/Synchronize.h"

#include <cstdio>
#include <optional>

#include "velcore/ErrorCodes.h"
#include "velcore/FileRef.h"
#include "velcore/HostApp.h"
#include "velcore/HostCursor.h"
#include "velcore/HostDatabaseFile.h"
#include "velcore/HostDialogs.h"
#include "velcore/HostDocument.h"
#include "velcore/HostResources.h"
#include "velcore/HostShell.h"
#include "velcore/HostStatusWindow.h"
#include "velcore/StoreSync.h"
#include "shell/ServerSynchronize.h"

namespace vel {
namespace {

// A message's "%s" places filled in order.
std::string Filled(const std::string& format, const std::string& first,
                   const std::string& second = {}) {
    char text[2048];
    // Text beyond 2047 characters is cut; the second argument is ignored when the format has one
    // %s.
    std::snprintf(text, sizeof text, format.c_str(), first.c_str(), second.c_str());
    return text;
}

std::string HostString(int id) {
    return LoadResString(TheShell().Module(), id);
}

}  // namespace

int16_t SynchronizeStores(HostDatabaseFile& store, const std::string& path, int statusString) {
    HostShell& shell = TheShell();
    // A negative number selects the general progress text; SynchronizeDocument passes -1 for this.
    const int format = statusString < 0 ? HostStatusWindow::kProgressString : statusString;
    HostStatusWindow status(shell.Dialogs(), LoadResString(shell.Module(), format));
    BusyCursor busy;
    // The callback refers to the local status window, which lives until the merge has returned.
    return MergeStoreFile(store, path,
                          [&status](size_t n, size_t total) { return status.Step(n, total); });
}

void SynchronizeDocument(HostDocument& doc, const ResourceModule* module, int promptString,
                         int cancelledString, const ServerRecords* server) {
    HostDatabaseFile* store = doc.Store();
    if (store == nullptr) {
        return;
    }
    // Without server records, or without a configured account, the user goes straight to the file
    // prompt.
    if (server != nullptr && ServerSynchronize::Offered()) {
        switch (ServerSynchronize::Ask(FileNameOfPath(doc.Path()))) {
            case ServerSynchronize::Choice::kServer:
                ServerSynchronize::Run(doc, *store, module, cancelledString, *server);
                doc.Redisplay();
                return;
            case ServerSynchronize::Choice::kFile:
                // Leaves only the switch: the file path continues below.
                break;
            case ServerSynchronize::Choice::kCancel:
                return;
        }
    }
    std::string extension;
    std::string kindName;
    int16_t flag = 0;
    // Fills all three variables, but only the extension is used, to filter the file prompt.
    doc.App().DocumentKind(extension, kindName, flag);
    const std::string ownName = FileNameOfPath(doc.Path());
    const std::optional<std::string> chosen =
        ChooseFileToOpen(extension, Filled(LoadResString(module, promptString), ownName));
    if (!chosen) {
        return;
    }
    // Has to come before the search for open documents, which could otherwise find this very
    // document and offer to close it.
    if (SamePath(*chosen, doc.Path())) {
        ShowMessageText(HostString(hostres::kTextSyncSameFile));
        return;
    }
    const std::string otherName = FileNameOfPath(*chosen);
    // A file that is open as a document is merged only after the user agrees to close it; any
    // answer but 1 gives up with nothing merged.
    if (HostDocument* open = FindOpenDocument(TheDocuments(), *chosen)) {
        if (AskQuestionText(Filled(HostString(hostres::kTextSyncCloseOther), otherName),
                            HostString(hostres::kTextSyncCaption)) != 1) {
            return;
        }
        // The pointer is not used after this call; the messages below work from otherName and the
        // chosen path.
        open->App().DocumentClosing(*open);
    }
    const int16_t result = SynchronizeStores(*store, *chosen, -1);
    // A first synchronization and conflicts have codes of their own but are told as notes; only
    // codes not listed here are reported as errors, with the chosen file's path.
    switch (result) {
        case kNoError:
            ShowNoteText(Filled(HostString(hostres::kTextSyncDone), ownName, otherName));
            break;
        case kErrCancelled:
            ShowMessageText(LoadResString(module, cancelledString));
            break;
        case kErrSyncNeverSynced:
            ShowNoteText(Filled(HostString(hostres::kTextSyncFirstTime), ownName));
            break;
        case kErrSyncConflict:
            ShowNoteText(Filled(HostString(hostres::kTextSyncConflicts), ownName));
            break;
        default:
            ReportErrorCode(TheShell(), result, *chosen);
            break;
    }
    // Reached after every merge attempt, whatever its result; the early returns above skip it.
    doc.Redisplay();
}

}  // namespace vel
