#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "velcore/dav/DavError.h"
#include "velcore/dav/DavResource.h"

namespace vel {
class HostDatabaseFile;
}

namespace vel::dav {

class DavClient;
class DavConverter;

// What a synchronization with a collection did.
struct DavSyncReport {
    size_t fromServer = 0;  // records written into the file
    size_t toServer = 0;    // resources written on the server
    size_t removed = 0;     // deletions carried either way
    size_t conflicts = 0;   // records changed on both sides, kept twice
    size_t unreadable = 0;  // resources that are no record of the file, records that are no resource
    size_t postponed = 0;   // writes the server refused as changed meanwhile: the next sync
    bool fullListing = false;
};

// Told n of total as the steps go; false cancels before the next request.
using DavProgress = std::function<bool(size_t n, size_t total)>;

// Synchronizes an open record file with the collection it is bound to, by the rules of
// the synchronization of two files: a change on one side travels; a record changed on
// both sides takes the later change, and the other is kept on both as a conflict copy
// (HostDatabaseFile::MarkConflictCopy); a change beats a deletion.
//
// The file keeps, beside its records, the collection it is bound to, the server's sync
// token, and for every record the resource it is, the resource's ETag and what the
// record was when the two last agreed. The server's changes are taken into the file in
// one transaction; then the file's changes go to the server one by one with If-Match
// (or If-None-Match for new ones), each noted when the server took it. A run stopped
// anywhere (the network, Cancel, a crash) loses nothing: the next run finds what is
// still to do, and a write that reached the server without being noted is recognized
// by its contents, never doubled.
class DavSync {
public:
    DavSync(HostDatabaseFile& store, DavClient& client, const DavConverter& converter);

    // Binds the file to collection (forgetting what it knew of another one). Inside no
    // update; returns 0 or the store's error code.
    int16_t Bind(const DavCollection& collection);
    // The collection's address the file is bound to; empty when none.
    std::string BoundCollection();

    DavError Run(DavSyncReport& report, const DavProgress& progress = {});

private:
    HostDatabaseFile& store_;
    DavClient& client_;
    const DavConverter& converter_;
};

}  // namespace vel::dav
