#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "velcore/dav/DavAccount.h"
#include "velcore/dav/DavError.h"
#include "velcore/dav/DavResource.h"

namespace vel::dav {

// A CalDAV and CardDAV client on one account. Each call is one or a few HTTP requests
// that it waits for, running Qt's event loop meanwhile (the caller's thread needs a
// QCoreApplication). HTTPS is used as the address says, with the system's
// certificates; the password is given only when the server asks, and never over an
// unencrypted connection to another machine. Every answer is input from outside: its
// size is bounded, its XML read strictly, and an href that lies outside what was
// asked about is refused.
class DavClient {
public:
    // The largest answer read, in bytes.
    static constexpr size_t kMaxAnswerBytes = 64u << 20;

    explicit DavClient(DavAccount account);
    ~DavClient();
    DavClient(const DavClient&) = delete;
    DavClient& operator=(const DavClient&) = delete;

    // Seconds a request may go without any data before it fails as unreachable.
    void SetTimeout(int seconds);
    // Asked between requests and while one waits; true stops the call (kCancelled).
    void SetCancelled(std::function<bool()> cancelled);

    // The collections of kind of the account's user: the principal found from the
    // account's address, its calendar-home-set or addressbook-home-set, and the
    // collections in it.
    DavError Discover(DavKind kind, std::vector<DavCollection>& out);
    // Makes a collection at url (MKCALENDAR, or an extended MKCOL for an address book).
    DavError MakeCollection(const std::string& url, DavKind kind, const std::string& displayName);

    // What changed in the collection since token (RFC 6578); an empty token lists it
    // all. kInvalidToken when the server no longer knows the token.
    DavError SyncCollection(const std::string& collection, const std::string& token,
                            DavChanges& out);
    // Every resource of the collection with its ETag, without bodies.
    DavError ListResources(const std::string& collection, std::vector<DavResource>& out);
    // The bodies of the resources at hrefs (calendar-multiget or addressbook-multiget),
    // in chunks. A resource that is gone is left out.
    DavError Fetch(const std::string& collection, DavKind kind,
                   const std::vector<std::string>& hrefs, std::vector<DavResource>& out);
    // Writes body at href: over the version of etag, or, with etag empty, only where
    // nothing is. etagOut: the new ETag when the server tells it, else empty.
    DavError Put(const std::string& href, const std::string& body, const std::string& contentType,
                 const std::string& etag, std::string& etagOut);
    // Deletes the resource at href when it is still the version of etag (any, empty).
    DavError Delete(const std::string& href, const std::string& etag);

private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace vel::dav
