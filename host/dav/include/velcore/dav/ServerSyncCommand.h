#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "velcore/dav/DavError.h"
#include "velcore/dav/DavResource.h"

namespace vel {
class HostDatabaseFile;
}

namespace vel::dav {

class DavClient;
class DavConverter;

// "sync --server [--collection URL]" of velcore-cal, velcore-names and velcore-todo:
// synchronizes an open record file with the collection it is bound to, binding it
// first to the collection given, or, the first time, to the only collection of the
// account that holds its records. The account comes from DavSettings::ForScripts;
// the password never from the command line.
class ServerSyncCommand {
public:
    static constexpr int kDone = 0;
    static constexpr int kBadArguments = 1;
    static constexpr int kFailed = 2;

    // program names the tool in its messages; component is what a calendar collection
    // must hold for the records ("VEVENT", "VTODO"), "" for address books.
    ServerSyncCommand(std::FILE* out, std::FILE* err, const char* program, std::string component);

    // store is open for writing; configFolder is $XDG_CONFIG_HOME/velcore/.
    int Run(HostDatabaseFile& store, const DavConverter& converter, const std::string& configFolder,
            const std::optional<std::string>& collection);

    // Whether collection may hold records of component ("" for an address book).
    static bool Holds(const DavCollection& collection, DavKind kind, const std::string& component);
    // The collections of the account that may hold the records, in the order found.
    static DavError Candidates(DavClient& client, DavKind kind, const std::string& component,
                               std::vector<DavCollection>& out);

private:
    int Failed(const DavError& error);

    std::FILE* out_;
    std::FILE* err_;
    const char* program_;
    std::string component_;
};

}  // namespace vel::dav
