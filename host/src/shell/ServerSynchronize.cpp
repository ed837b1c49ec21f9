/*
 * Synchronizes a document with a server through the installed ServerSync. The calls belong in
 * order: Offered tells whether this is possible, Ask lets the user pick server or file, and Run
 * does the work. Run uses the installed object without testing it, so Offered must have returned
 * true before. It builds a job from the saved account and the caller's records, lets the job
 * report to a status window, and turns the outcome into messages.
 */
#include "shell/ServerSynchronize.h"

#include <cstdio>
#include <string_view>

#include "velcore/DialogTemplate.h"
#include "velcore/FileRef.h"
#include "velcore/HostCursor.h"
#include "velcore/HostDialogs.h"
#include "velcore/HostDocument.h"
#include "velcore/HostResources.h"
#include "velcore/HostShell.h"
#include "velcore/HostStatusWindow.h"
#include "velcore/ModalDialog.h"
#include "velcore/ProfileFile.h"
#include "velcore/ServerSync.h"
#include "velcore/Synchronize.h"
#include "views/AccountsPage.h"

namespace vel {
namespace {

// What the preferences keep of an address or a user name is one line.
constexpr size_t kFieldBytes = 256;

// The choice dialog's text while it runs; the dialog procedure takes no context.
const std::string* choiceText = nullptr;

intptr_t ChoiceProc(HostModalDialog* dialog, uint16_t message, uint16_t wParam, int32_t /*lParam*/) {
    switch (message) {
        case kDialogInit:
            if (choiceText != nullptr) {
                SetDialogItemText(dialog, hostres::kSyncChoiceText, *choiceText);
            }
            return 1;
        case kDialogCommand:
            // Command 0 is left unhandled and keeps the dialog open.
            if (wParam == 0) {
                return 0;
            }
            // The command number becomes the dialog's result, which Ask maps to a choice.
            EndDialog(dialog, wParam);
            return 1;
        default:
            return 0;
    }
}

std::string HostString(int id) {
    return LoadResString(TheShell().Module(), id);
}

// format's %s places with name and then detail, its %d places with the counts.
std::string Filled(const std::string& format, const std::string& name, const std::string& detail = {}) {
    char text[2048];
    // Longer text is cut at 2047 characters and still terminated. A format with a single %s simply
    // ignores the second argument.
    std::snprintf(text, sizeof text, format.c_str(), name.c_str(), detail.c_str());
    return text;
}

std::string Counted(const std::string& format, const std::string& name, size_t from, size_t to) {
    char text[2048];
    // The format must take a string and then two ints in this order; the casts are needed because
    // %d does not match size_t.
    std::snprintf(text, sizeof text, format.c_str(), name.c_str(), int(from), int(to));
    return text;
}

// A key that is not set reads as empty, which Offered takes as no account.
std::string Account(const char* key) {
    return ThePrefs().ReadProfileString(AccountsPage::kSection, key, "", kFieldBytes);
}

}  // namespace

bool ServerSynchronize::Offered() {
    return ServerSync::Installed() != nullptr && !Account(AccountsPage::kUrlKey).empty() &&
           !Account(AccountsPage::kUserKey).empty();
}

ServerSynchronize::Choice ServerSynchronize::Ask(const std::string& fileName) {
    const std::string text = Filled(HostString(hostres::kTextServerSyncChoice), fileName);
    // Points at a local string, which works because the modal call below returns only after the
    // dialog has ended. The pointer is cleared straight afterwards so that it never outlives the
    // string.
    choiceText = &text;
    const intptr_t pressed = RunModalDialog(TheShell().Module(), hostres::kSyncChoiceDialog, &ChoiceProc);
    choiceText = nullptr;
    switch (pressed) {
        case 1:
            return Choice::kServer;
        case 3:
            return Choice::kFile;
        // Only 1 and 3 start anything; every other result counts as cancel.
        default:
            return Choice::kCancel;
    }
}

void ServerSynchronize::Run(HostDocument& doc, HostDatabaseFile& store, const ResourceModule* module,
                            int cancelledString, const ServerRecords& records) {
    HostDialogs& dialogs = TheShell().Dialogs();
    const std::string name = FileNameOfPath(doc.Path());
    ServerSync::Outcome outcome;
    {
        // The inner block destroys the status window and the busy cursor before any message about
        // the outcome is shown.
        HostStatusWindow status(dialogs, HostString(hostres::kTextServerSyncStatus));
        BusyCursor busy;
        // Open before the first request: nothing else may be done with the file
        // while the client waits for the server.
        if (!status.Step(0, 3)) {
            outcome.result = ServerSync::Result::kCancelled;
        } else {
            // The two callbacks refer to locals of this function, so they may be called only while
            // Synchronize runs. One reports progress and passes on what Step returns; the other
            // lets the client ask about cancelling without reporting progress.
            const ServerSync::Job job{store,
                                      Account(AccountsPage::kUrlKey),
                                      Account(AccountsPage::kUserKey),
                                      records.converter,
                                      records.component,
                                      [&status](size_t n, size_t total) { return status.Step(n, total); },
                                      [&dialogs] { return dialogs.StatusCancelled(); }};
            outcome = ServerSync::Installed()->Synchronize(job);
        }
    }
    switch (outcome.result) {
        case ServerSync::Result::kDone:
            // With conflicts, their note replaces the one with the counts of records moved each
            // way.
            if (outcome.conflicts != 0) {
                dialogs.ShowNoteText(Filled(HostString(hostres::kTextServerSyncConflicts), name));
            } else {
                dialogs.ShowNoteText(
                    Counted(HostString(hostres::kTextServerSyncDone), name, outcome.fromServer, outcome.toServer));
            }
            // Independent of the conflict test, so a finished run can show two notes.
            if (outcome.postponed != 0) {
                dialogs.ShowNoteText(Filled(HostString(hostres::kTextServerSyncPostponed), name));
            }
            break;
        case ServerSync::Result::kCancelled:
            // This text comes from the caller's module; the other outcome messages are the host's
            // own.
            dialogs.ShowMessageText(LoadResString(module, cancelledString));
            break;
        case ServerSync::Result::kFailed:
            dialogs.ShowMessageText(Filled(HostString(hostres::kTextServerSyncFailed), name, outcome.message));
            break;
    }
}

}  // namespace vel
