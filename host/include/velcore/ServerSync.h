#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "velcore/Export.h"

namespace vel {

class HostDatabaseFile;

namespace dav {
class DavConverter;
}

// What a document's Synchronize "with the server" needs of server synchronization,
// whose client, engine and secret store live with the network code above the host:
// the program that has them installs one, as it installs ServerAccounts. The
// plug-in hands over its records' converter; the host's layers only pass it on.
class VEL_EXPORT ServerSync {
public:
    struct Job {
        HostDatabaseFile& store;  // open for writing
        std::string url;          // the account of the Accounts page
        std::string user;
        const dav::DavConverter& converter;
        // What a calendar collection must hold for the records ("VEVENT", "VTODO");
        // empty for an address book.
        std::string component;
        // Told n of total as the steps go; false cancels before the next request.
        std::function<bool(size_t n, size_t total)> progress;
        // Asked while a request waits; true stops it.
        std::function<bool()> cancelled;
    };

    enum class Result { kDone, kCancelled, kFailed };

    struct Outcome {
        Result result = Result::kFailed;
        // Why it failed, in words for the user (never the password).
        std::string message;
        std::string collection;  // the collection's name (or address) the file is bound to
        size_t fromServer = 0;
        size_t toServer = 0;
        size_t removed = 0;
        size_t conflicts = 0;
        size_t postponed = 0;  // left for the next synchronization
    };

    virtual ~ServerSync();

    // Synchronizes the file with the collection it is bound to, binding it first, when
    // it is bound to none, to the account's only collection that can hold its records.
    virtual Outcome Synchronize(const Job& job) = 0;

    // The one the program installed, or null (a program without the network code).
    static ServerSync* Installed();
    static void Install(ServerSync* sync);
};

}  // namespace vel
