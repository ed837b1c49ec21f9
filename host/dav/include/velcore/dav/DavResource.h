#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vel::dav {

// What a collection holds: calendar objects or address cards.
enum class DavKind { kCalendar, kAddressBook };

// A collection found on the server.
struct DavCollection {
    std::string url;  // absolute, ending with '/'
    std::string displayName;
    DavKind kind = DavKind::kCalendar;
    std::vector<std::string> components;  // of a calendar: "VEVENT", "VTODO", ...
    bool syncTokens = false;              // offers the sync-collection report
};

// One resource of a collection. href is the path on the server as the server wrote
// it (percent-encoded), always inside the collection.
struct DavResource {
    std::string href;
    std::string etag;
    std::string body;         // empty until fetched
    int64_t modified = 0;     // DAV:getlastmodified in Unix seconds; 0 when not told
};

// What changed in a collection since a sync token.
struct DavChanges {
    std::string token;                   // to give next time
    std::vector<DavResource> changed;    // new or changed, with their ETags
    std::vector<std::string> removed;    // hrefs
};

}  // namespace vel::dav
