/*
 * Runs one synchronization job for a record file and turns its result into an outcome with a
 * message or counts. It loads the kept password, opens a client and asks which collection the file
 * is bound to. An unbound file is first bound to the account's single fitting collection, since
 * the run itself refuses a file without one. Errors from the client and the run pass through one
 * helper, which keeps a cancellation apart from a failure.
 */
#include "velcore/dav/DavServerSync.h"

#include <vector>

#include "velcore/dav/DavClient.h"
#include "velcore/dav/DavConverter.h"
#include "velcore/dav/DavSync.h"
#include "velcore/dav/SecretStore.h"
#include "velcore/dav/ServerSyncCommand.h"

namespace vel::dav {
namespace {

ServerSync::Outcome Failed(std::string message) {
    ServerSync::Outcome outcome;
    outcome.result = ServerSync::Result::kFailed;
    outcome.message = std::move(message);
    return outcome;
}

ServerSync::Outcome Of(const DavError& error) {
    // A cancellation carries no message, so the caller has to tell it by the result and not by the
    // text.
    if (error.failure == DavFailure::kCancelled) {
        ServerSync::Outcome outcome;
        outcome.result = ServerSync::Result::kCancelled;
        return outcome;
    }
    return Failed(error.message);
}

}  // namespace

ServerSync::Outcome DavServerSync::Synchronize(const Job& job) {
    std::optional<std::string> password = SecretStore(configFolder_).Load(SecretStore::KeyOf(job.url, job.user));
    if (!password) {
        return Failed("No password is kept for the account; set it in File > Preferences > Accounts.");
    }
    DavClient client(DavAccount{job.url, job.user, std::move(*password)});
    if (job.cancelled) {
        client.SetCancelled(job.cancelled);
    }
    DavSync sync(job.store, client, job.converter);
    std::string bound = sync.BoundCollection();
    std::string name = bound;
    if (bound.empty()) {
        // The first time, as the command line does: the account's only collection that
        // can hold the records.
        std::vector<DavCollection> found;
        if (DavError error = ServerSyncCommand::Candidates(client, job.converter.Kind(), job.component, found)) {
            return Of(error);
        }
        if (found.empty()) {
            return Failed("The account has no collection that can hold these records.");
        }
        // With several candidates nothing is bound, because a guess would send the records to a
        // collection the user did not choose. A collection without a display name is listed by its
        // URL.
        if (found.size() > 1) {
            std::string names;
            for (const DavCollection& collection : found) {
                names += (names.empty() ? "" : ", ") +
                         (collection.displayName.empty() ? collection.url : collection.displayName);
            }
            return Failed("The account has " + std::to_string(found.size()) +
                          " collections that can hold these records (" + names +
                          "); bind the file to one with the command line's sync --server --collection URL.");
        }
        if (const int16_t status = sync.Bind(found.front()); status != 0) {
            return Failed("The file could not be bound to " + found.front().url + " (error " +
                          std::to_string(status) + ").");
        }
        bound = found.front().url;
        name = found.front().displayName.empty() ? bound : found.front().displayName;
    }
    DavSyncReport report;
    // When the run stops early, the counts gathered in the report are dropped and only the error
    // is passed on, even if some records were already exchanged.
    if (DavError error = sync.Run(report, job.progress)) {
        return Of(error);
    }
    Outcome outcome;
    outcome.result = Result::kDone;
    outcome.collection = name;
    outcome.fromServer = report.fromServer;
    outcome.toServer = report.toServer;
    outcome.removed = report.removed;
    outcome.conflicts = report.conflicts;
    outcome.postponed = report.postponed;
    return outcome;
}

}  // namespace vel::dav
