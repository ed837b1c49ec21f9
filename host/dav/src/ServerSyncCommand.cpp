/*
 * Runs one synchronization between a host file and a collection on the server, as a command that
 * prints its result and returns an exit code. Run takes the account from the settings, picks and
 * binds a collection when one is named or the file has none, then lets DavSync do the exchange. A
 * missing account or an undecided choice ends in kBadArguments; errors from discovery, binding or
 * the exchange end in kFailed. Messages about these go to err_, the closing summary to out_.
 */
#include "velcore/dav/ServerSyncCommand.h"

#include <QCoreApplication>

#include <algorithm>
#include <memory>

#include "velcore/dav/DavClient.h"
#include "velcore/dav/DavConverter.h"
#include "velcore/dav/DavSettings.h"
#include "velcore/dav/DavSync.h"

namespace vel::dav {
namespace {

// Lets a URL typed without its final slash match a collection whose URL has one; an empty URL
// stays empty.
std::string WithSlash(std::string url) {
    if (!url.empty() && url.back() != '/') {
        url += '/';
    }
    return url;
}

// The event loop the client waits in, made when the program has none.
void EnsureApplication() {
    if (QCoreApplication::instance() != nullptr) {
        return;
    }
    // QCoreApplication keeps references to argc and argv, so they must live as long as it does;
    // statics declared before it are destroyed after it.
    static int argc = 1;
    static char name[] = "velcore";
    static char* argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);
}

}  // namespace

ServerSyncCommand::ServerSyncCommand(std::FILE* out, std::FILE* err, const char* program, std::string component)
    : out_(out), err_(err), program_(program), component_(std::move(component)) {}

// The kind must match in each case; the component only narrows it. An empty component accepts all
// collections of the kind, while "VTODO" is refused by one that lists only "VEVENT".
bool ServerSyncCommand::Holds(const DavCollection& collection, DavKind kind, const std::string& component) {
    if (collection.kind != kind) {
        return false;
    }
    // A calendar that does not say what it holds takes every kind of object.
    return component.empty() || collection.components.empty() ||
           std::find(collection.components.begin(), collection.components.end(), component) !=
               collection.components.end();
}

DavError ServerSyncCommand::Candidates(DavClient& client, DavKind kind, const std::string& component,
                                       std::vector<DavCollection>& out) {
    std::vector<DavCollection> all;
    if (DavError error = client.Discover(kind, all)) {
        return error;
    }
    // Cleared only after discovery has succeeded, so on an error out keeps what the caller had in
    // it.
    out.clear();
    for (DavCollection& collection : all) {
        if (Holds(collection, kind, component)) {
            out.push_back(std::move(collection));
        }
    }
    return {};
}

// Returns the exit code so that a caller can report and leave in one statement.
int ServerSyncCommand::Failed(const DavError& error) {
    std::fprintf(err_, "%s: the synchronization with the server failed: %s\n", program_, error.message.c_str());
    return kFailed;
}

int ServerSyncCommand::Run(HostDatabaseFile& store, const DavConverter& converter,
                           const std::string& configFolder, const std::optional<std::string>& collection) {
    std::string why;
    std::optional<DavAccount> account = DavSettings::ForScripts(configFolder, why);
    if (!account) {
        std::fprintf(err_, "%s: %s\n", program_, why.c_str());
        return kBadArguments;
    }
    // Must come before the client is used, since its requests wait in the application's event
    // loop.
    EnsureApplication();
    DavClient client(std::move(*account));
    DavSync sync(store, client, converter);
    const std::string bound = sync.BoundCollection();
    // A file already bound, with no collection named, skips discovery and goes straight to the
    // exchange.
    if (collection || bound.empty()) {
        std::vector<DavCollection> found;
        if (DavError error = Candidates(client, converter.Kind(), component_, found)) {
            return Failed(error);
        }
        // Points into found, which must stay unchanged until the binding below is done.
        const DavCollection* chosen = nullptr;
        if (collection) {
            const std::string wanted = WithSlash(*collection);
            for (const DavCollection& c : found) {
                if (c.url == wanted) {
                    chosen = &c;
                }
            }
        } else if (found.size() == 1) {
            // A single candidate is taken without asking. With none or several, chosen stays null
            // and the user gets a message instead.
            chosen = &found.front();
        }
        if (chosen == nullptr) {
            if (collection) {
                std::fprintf(err_, "%s: %s is not a collection of the account that can hold these records\n",
                             program_, collection->c_str());
            } else if (found.empty()) {
                std::fprintf(err_, "%s: the account has no collection that can hold these records\n", program_);
            } else {
                std::fprintf(err_, "%s: the account has %zu collections; choose one with --collection URL:\n",
                             program_, found.size());
            }
            // Lists the candidates' URLs, which can be given back as the collection argument;
            // prints nothing when there are none.
            for (const DavCollection& c : found) {
                std::fprintf(err_, "  %s  %s\n", c.url.c_str(), c.displayName.c_str());
            }
            return kBadArguments;
        }
        // Naming the collection the file is already bound to does not bind it again.
        if (chosen->url != bound) {
            if (const int16_t status = sync.Bind(*chosen); status != 0) {
                std::fprintf(err_, "%s: the file could not be bound to %s (error %d)\n", program_,
                             chosen->url.c_str(), int(status));
                return kFailed;
            }
        }
    }
    DavSyncReport report;
    // On an error the counts gathered so far are not printed.
    if (DavError error = sync.Run(report)) {
        return Failed(error);
    }
    std::fprintf(out_, "%zu records from %s, %zu to it, %zu deletions, %zu conflict copies", report.fromServer,
                 sync.BoundCollection().c_str(), report.toServer, report.removed, report.conflicts);
    // These two parts appear only when their count is not zero, so a run with 2 postponed changes
    // ends in ", 2 changes left for the next synchronization".
    if (report.unreadable != 0) {
        std::fprintf(out_, ", %zu resources not read", report.unreadable);
    }
    if (report.postponed != 0) {
        std::fprintf(out_, ", %zu changes left for the next synchronization", report.postponed);
    }
    std::fprintf(out_, "\n");
    return kDone;
}

}  // namespace vel::dav
