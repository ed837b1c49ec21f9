/*
 * Speaks CalDAV and CardDAV through QNetworkAccessManager: it builds small XML requests, sends
 * them, and turns the answers into collections, resources and change lists. An XML request goes
 * through Dav to Send, which waits in a local event loop and has Judge turn the outcome into a
 * DavError; Parsed then accepts a 207 and hands out the Multistatus. Hrefs in an answer are
 * resolved against the address asked and dropped or refused when they leave the account's origin
 * or the collection. Put and Delete call Send directly, because their meaning lies in the
 * precondition headers. The account, its parsed address, the timeout and the cancel callback live
 * in Impl and are shared by the calls, so a setting takes effect from the next request.
 */
#include "velcore/dav/DavClient.h"

#include <QAuthenticator>
#include <QDateTime>
#include <QEventLoop>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslError>
#include <QTimer>
#include <QUrl>

#include <algorithm>

#include "Multistatus.h"
#include "XmlText.h"

namespace vel::dav {
namespace {

const QString kCalDav = "urn:ietf:params:xml:ns:caldav";
const QString kCardDav = "urn:ietf:params:xml:ns:carddav";
const QString kDavNs = "DAV:";
// Hrefs asked for in one multiget.
constexpr size_t kFetchChunk = 200;

// Properties are looked up by namespace and local name together: kDavNs with "getetag" gives
// "{DAV:}getetag". The prefixes d:, c: and a: in the request bodies therefore play no part in
// reading the answers, and a server may choose its own.
QString Prop(const QString& ns, const char* name) {
    return "{" + ns + "}" + name;
}

// Decides whether a plain http address stays on this machine. The name localhost is compared as
// text because QHostAddress parses literal addresses and resolves no names; any other host name
// gives a null address and counts as remote.
bool IsLoopback(const QUrl& url) {
    const QString host = url.host();
    if (host.compare("localhost", Qt::CaseInsensitive) == 0) {
        return true;
    }
    // The null test keeps ordinary host names out: they do not parse as an address, so whatever
    // they resolve to, they are not taken for loopback.
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

std::string Str(const QString& text) {
    return text.toStdString();
}

std::string Str(const QByteArray& bytes) {
    return bytes.toStdString();
}

// A date that does not parse becomes 0, which DavResource::modified already uses for "not told",
// so a malformed date from the server does not fail the listing.
int64_t UnixOfHttpDate(const QString& text) {
    const QDateTime when = QDateTime::fromString(text.trimmed(), Qt::RFC2822Date);
    return when.isValid() ? when.toSecsSinceEpoch() : 0;
}

// One request's outcome.
struct Answer {
    // Stays 0 when no HTTP status arrived, which Judge takes as a server that cannot be reached.
    int status = 0;
    QByteArray body;
    // The raw ETag header, quotes included. An ETag must go back to the server exactly as it came,
    // so nothing here strips or normalizes it.
    QByteArray etag;
    DavError error;
};

}  // namespace

// Holds the state and the request machinery behind DavClient, keeping Qt's network types out of
// the public header. Send, Judge and Parsed carry a request from the wire to a Multistatus;
// Resolve, Member and At translate between hrefs and full addresses.
class DavClient::Impl {
public:
    explicit Impl(DavAccount account) : account_(std::move(account)), base_(QString::fromStdString(account_.url)) {
        QObject::connect(&network_, &QNetworkAccessManager::authenticationRequired,
                         [this](QNetworkReply* reply, QAuthenticator* authenticator) {
                             Authenticate(reply, authenticator);
                         });
    }

    // Must stay declared before base_: members are initialized in declaration order, and base_ is
    // built from account_.url after the constructor's parameter has been moved into account_.
    DavAccount account_;
    QUrl base_;
    QNetworkAccessManager network_;
    int timeoutSeconds_ = 30;
    std::function<bool()> cancelled_;

    // An unset callback means the call cannot be cancelled; testing it first also avoids calling
    // an empty std::function, which throws.
    bool Cancelled() const { return cancelled_ && cancelled_(); }

    // The password goes only to the server of the account, only over TLS or to this
    // machine, and once per request: a second question means it was refused.
    void Authenticate(QNetworkReply* reply, QAuthenticator* authenticator) {
        // The mark is a dynamic property of the reply, so it lasts for one request. Returning
        // without filling in the authenticator makes Qt give up and finish the reply with an
        // authentication error, which Judge reports. Filling in the same refused password again
        // would only repeat the question. An account without a user name gives no credentials at
        // all.
        if (reply->property("velAsked").toBool() || account_.user.empty()) {
            return;
        }
        // Checked against the reply's own address and not against base_, because the address in
        // use may differ from the account's, for instance when a caller passes a full address to
        // MakeCollection.
        if (!SameOrigin(reply->url()) || !MaySendPassword(reply->url())) {
            return;
        }
        reply->setProperty("velAsked", true);
        authenticator->setUser(QString::fromStdString(account_.user));
        authenticator->setPassword(QString::fromStdString(account_.password));
    }

    static bool MaySendPassword(const QUrl& url) {
        return url.scheme() == "https" || IsLoopback(url);
    }

    // Scheme, host and port must all agree. The host is compared without regard to case, and a
    // missing port is filled in from the scheme, so an https address without a port equals the
    // same one with :443, while the http form of that host does not match.
    bool SameOrigin(const QUrl& url) const {
        return url.scheme() == base_.scheme() && url.host().compare(base_.host(), Qt::CaseInsensitive) == 0 &&
               url.port(DefaultPort(url)) == base_.port(DefaultPort(base_));
    }

    static int DefaultPort(const QUrl& url) {
        return url.scheme() == "https" ? 443 : 80;
    }

    // Tests the account's address, not the address of the single request. Send calls it before
    // anything goes out, so a bad address is reported in words instead of as a network error. It
    // returns an empty DavError when the address can be used.
    DavError Check() const {
        if (!base_.isValid() || (base_.scheme() != "http" && base_.scheme() != "https") ||
            base_.host().isEmpty()) {
            return {DavFailure::kRefused, 0,
                    "The server address \"" + account_.url +
                        "\" is not a web address (it begins with https:// or http://)."};
        }
        // Without a user name there is no password to protect, so plain http is accepted for such
        // an account; with one it is accepted only for this machine.
        if (!account_.user.empty() && !MaySendPassword(base_)) {
            return {DavFailure::kInsecure, 0,
                    "The server address begins with http://, so the password would travel "
                    "unencrypted. Use an address that begins with https://."};
        }
        return {};
    }

    std::string HostName(const QUrl& url) const { return Str(url.host()); }

    // Sends one request and blocks until it has finished, while Qt's event loop keeps running.
    // Other events of this thread are handled meanwhile, so code reached from them can run before
    // Send returns. Failures come back in the answer's error; status, body and etag are filled in
    // as far as the server sent them.
    Answer Send(const QByteArray& verb, const QUrl& url, const QByteArray& body,
                const std::vector<std::pair<QByteArray, QByteArray>>& headers) {
        Answer answer;
        if (DavError bad = Check()) {
            answer.error = bad;
            return answer;
        }
        if (Cancelled()) {
            answer.error = {DavFailure::kCancelled, 0, "The synchronization was cancelled."};
            return answer;
        }
        QNetworkRequest request(url);
        // Redirects are followed only within the same scheme, host and port, so a server cannot
        // send the request, with the user's data in its body, on to another one.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                             QNetworkRequest::SameOriginRedirectPolicy);
        // Qt counts milliseconds without any data moving, not the length of the whole request, so
        // a large answer that keeps arriving is not cut off.
        request.setTransferTimeout(timeoutSeconds_ * 1000);
        request.setHeader(QNetworkRequest::UserAgentHeader, "Velcore");
        for (const auto& [name, value] : headers) {
            request.setRawHeader(name, value);
        }
        QNetworkReply* reply = network_.sendCustomRequest(request, verb, body);
        QEventLoop loop;
        bool tooLarge = false;
        bool stopped = false;
        QList<QSslError> sslErrors;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        // The errors are only collected for the message. Nothing calls ignoreSslErrors, so Qt
        // breaks off a connection whose certificate does not hold.
        QObject::connect(reply, &QNetworkReply::sslErrors,
                         [&sslErrors](const QList<QSslError>& errors) { sslErrors = errors; });
        QObject::connect(reply, &QNetworkReply::readyRead, [&] {
            // Counts the bytes waiting as well as those already taken, before copying them. The
            // limit of 64 << 20 is 67108864 bytes: an answer of exactly that size passes, one byte
            // more aborts. The flag is set before abort because abort itself finishes the reply
            // and ends the loop.
            if (answer.body.size() + reply->bytesAvailable() > qint64(kMaxAnswerBytes)) {
                tooLarge = true;
                reply->abort();
                return;
            }
            answer.body += reply->readAll();
        });
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (Cancelled()) {
                stopped = true;
                reply->abort();
            }
        });
        // A waiting request has no other moment to ask the callback, so it is polled every 50 ms.
        // The callback runs on this thread inside the event loop and should return quickly.
        // Without a callback the timer is never started.
        if (cancelled_) {
            poll.start(50);
        }
        // A reply may already be finished here. Its finished signal would then not come again, and
        // entering the loop would wait forever.
        if (!reply->isFinished()) {
            loop.exec();
        }
        poll.stop();
        // Takes whatever is still buffered after the last readyRead. A reply aborted above is left
        // alone, since its body is not going to be used.
        if (!tooLarge && !stopped && reply->isOpen()) {
            answer.body += reply->readAll();
        }
        answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        answer.etag = reply->rawHeader("ETag");
        answer.error = Judge(*reply, url, answer, tooLarge, stopped, sslErrors);
        // The reply may still have events queued, so it is released through the event loop and not
        // deleted on the spot. Everything needed from it has been copied by now.
        reply->deleteLater();
        return answer;
    }

    // Turns the state of a finished reply into one DavError, and the order of the tests matters.
    // An abort by this client looks like a cancelled operation to Qt, so the two flags come first;
    // a failed TLS handshake and a timeout both leave status 0, so TLS is tested before the
    // general "cannot be reached". The body is consulted only to recognize an expired sync token.
    DavError Judge(QNetworkReply& reply, const QUrl& url, const Answer& answer, bool tooLarge,
                   bool stopped, const QList<QSslError>& sslErrors) const {
        const std::string where = HostName(url);
        if (stopped) {
            return {DavFailure::kCancelled, 0, "The synchronization was cancelled."};
        }
        if (tooLarge) {
            return {DavFailure::kTooLarge, answer.status,
                    "The server " + where + " sent an answer larger than " +
                        std::to_string(kMaxAnswerBytes >> 20) + " MB; it was not read."};
        }
        const QNetworkReply::NetworkError error = reply.error();
        if (error == QNetworkReply::SslHandshakeFailedError || !sslErrors.isEmpty()) {
            QStringList reasons;
            for (const QSslError& ssl : sslErrors) {
                reasons.append(ssl.errorString());
            }
            const QString why = reasons.isEmpty() ? reply.errorString() : reasons.join("; ");
            return {DavFailure::kTls, 0,
                    "The secure connection to " + where + " could not be trusted: " + Str(why) + "."};
        }
        if (answer.status == 401 || error == QNetworkReply::AuthenticationRequiredError) {
            return {DavFailure::kAuthentication, 401,
                    "The server " + where + " refused the user name \"" + account_.user +
                        "\" or its password."};
        }
        // With status 0, a cancelled operation can only be the transfer timeout, as the client's
        // own aborts were handled above. With the default setting the message says "no answer in
        // 30 seconds".
        if (answer.status == 0) {
            const std::string why = error == QNetworkReply::OperationCanceledError
                                        ? "no answer in " + std::to_string(timeoutSeconds_) + " seconds"
                                        : Str(reply.errorString());
            return {DavFailure::kUnreachable, 0,
                    "The server " + where + " cannot be reached: " + why + "."};
        }
        if (answer.status >= 200 && answer.status < 300) {
            return {};
        }
        const std::string status = std::to_string(answer.status) + " " +
                                   Str(reply.attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString());
        if (answer.status == 404 || answer.status == 410) {
            return {DavFailure::kNotFound, answer.status,
                    "The server " + where + " has nothing at " + Str(url.path()) + " (" + status + ")."};
        }
        if (answer.status == 412) {
            return {DavFailure::kPrecondition, 412,
                    "The server " + where + " holds a newer version of " + Str(url.path()) + "."};
        }
        // RFC 6578 names this condition with a DAV:valid-sync-token element in the error body.
        // Searching the bytes for the name is enough and needs no parsing. It gets its own failure
        // code because the remedy differs: the caller starts again with a full listing.
        if ((answer.status == 403 || answer.status == 409) && answer.body.contains("valid-sync-token")) {
            return {DavFailure::kInvalidToken, answer.status,
                    "The server " + where + " no longer knows the last synchronization."};
        }
        return {DavFailure::kRefused, answer.status,
                "The server " + where + " answered " + status + "."};
    }

    // Sends an XML body as the WebDAV methods expect it. A negative depth leaves the Depth header
    // out, as MakeCollection does; 0 asks about the address itself and 1 also about its direct
    // members.
    Answer Dav(const QByteArray& verb, const QUrl& url, int depth, const QByteArray& body) {
        std::vector<std::pair<QByteArray, QByteArray>> headers = {
            {"Content-Type", "application/xml; charset=utf-8"}};
        if (depth >= 0) {
            headers.push_back({"Depth", QByteArray::number(depth)});
        }
        return Send(verb, url, body, headers);
    }

    // The multistatus of a successful answer; the error otherwise.
    DavError Parsed(const Answer& answer, const QUrl& url, Multistatus& out) const {
        if (answer.error) {
            return answer.error;
        }
        // A PROPFIND or REPORT that worked answers 207 Multi-Status. Another success, such as a
        // 200 with a web page, shows that the address is not a WebDAV one. On each failure path
        // out is left untouched.
        if (answer.status != 207) {
            return {DavFailure::kProtocol, answer.status,
                    "The server " + HostName(url) + " did not answer as a WebDAV server (status " +
                        std::to_string(answer.status) + ")."};
        }
        QString why;
        std::optional<Multistatus> parsed = Multistatus::Parse(answer.body, why);
        if (!parsed) {
            return {DavFailure::kProtocol, answer.status,
                    "The server " + HostName(url) + " sent an answer that cannot be read: " + Str(why) + "."};
        }
        out = std::move(*parsed);
        return {};
    }

    // href resolved against the address asked; invalid when it leaves the account's
    // server.
    QUrl Resolve(const QUrl& asked, const QString& href) const {
        const QUrl relative(href, QUrl::StrictMode);
        if (!relative.isValid()) {
            return {};
        }
        const QUrl resolved = asked.resolved(relative);
        return SameOrigin(resolved) ? resolved : QUrl();
    }

    // The path of a member of collection named by href; empty when href is the
    // collection itself or lies outside it.
    QString Member(const QUrl& collection, const QString& href) const {
        const QUrl resolved = Resolve(collection, href);
        if (!resolved.isValid()) {
            return {};
        }
        const QString path = resolved.path(QUrl::FullyEncoded);
        QString root = collection.path(QUrl::FullyEncoded);
        // Without the closing slash, a collection /cal/work would also claim /cal/workshop/a.ics
        // as its member.
        if (!root.endsWith('/')) {
            root += '/';
        }
        // Equal sizes mean that the href is the collection itself. Callers that must tell this
        // from an href outside compare the resolved paths themselves.
        if (!path.startsWith(root) || path.size() == root.size()) {
            return {};
        }
        return path;
    }

    // The href comes from the server and may be of any length, so the message quotes at most its
    // first 200 characters.
    DavError Outside(const QUrl& collection, const QString& href) const {
        return {DavFailure::kProtocol, 0,
                "The server " + HostName(collection) + " named a resource outside the collection " +
                    Str(collection.path()) + ": " + Str(href.left(200)) + "."};
    }

    // The opposite of Member: an absolute path replaces the whole path of the account's address
    // and keeps its scheme, host and port.
    QUrl At(const std::string& href) const { return base_.resolved(QUrl(QString::fromStdString(href))); }
};

DavClient::DavClient(DavAccount account) : impl_(std::make_unique<Impl>(std::move(account))) {}

// Defined here because destroying the unique_ptr needs the complete Impl, which the header only
// declares.
DavClient::~DavClient() = default;

void DavClient::SetTimeout(int seconds) {
    // At least one second, since Qt takes a transfer timeout of 0 as no timeout at all.
    impl_->timeoutSeconds_ = std::max(1, seconds);
}

void DavClient::SetCancelled(std::function<bool()> cancelled) {
    impl_->cancelled_ = std::move(cancelled);
}

// Walks three steps, each a PROPFIND on what the step before found: the account's address names
// the principal, the principal names the home set, and the home set lists its collections at depth
// 1. An error in any step ends the walk. Found collections are appended to out, which is not
// cleared first.
DavError DavClient::Discover(DavKind kind, std::vector<DavCollection>& out) {
    Impl& d = *impl_;
    const bool calendars = kind == DavKind::kCalendar;
    // The principal: the account's address may be it, or tell it.
    QUrl principal = d.base_;
    {
        const QByteArray body =
            "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
            "<d:propfind xmlns:d=\"DAV:\"><d:prop><d:current-user-principal/></d:prop></d:propfind>";
        Multistatus answer;
        if (DavError error = d.Parsed(d.Dav("PROPFIND", d.base_, 0, body), d.base_, answer)) {
            return error;
        }
        for (const Response& response : answer.responses) {
            const Property* found = response.Found(Prop(kDavNs, "current-user-principal"));
            // When no response names a principal, the account's own address is kept and asked for
            // the home set, so a user may also enter the principal's address directly.
            if (found != nullptr && !found->hrefs.isEmpty()) {
                principal = d.Resolve(d.base_, found->hrefs.front());
                if (!principal.isValid()) {
                    return d.Outside(d.base_, found->hrefs.front());
                }
                break;
            }
        }
    }
    const QString homeSet = calendars ? Prop(kCalDav, "calendar-home-set") : Prop(kCardDav, "addressbook-home-set");
    QUrl home;
    {
        const QByteArray body = calendars
            ? QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\"?><d:propfind xmlns:d=\"DAV:\" "
                         "xmlns:c=\"urn:ietf:params:xml:ns:caldav\"><d:prop><c:calendar-home-set/>"
                         "</d:prop></d:propfind>")
            : QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\"?><d:propfind xmlns:d=\"DAV:\" "
                         "xmlns:a=\"urn:ietf:params:xml:ns:carddav\"><d:prop><a:addressbook-home-set/>"
                         "</d:prop></d:propfind>");
        Multistatus answer;
        if (DavError error = d.Parsed(d.Dav("PROPFIND", principal, 0, body), principal, answer)) {
            return error;
        }
        for (const Response& response : answer.responses) {
            const Property* found = response.Found(homeSet);
            if (found != nullptr && !found->hrefs.isEmpty()) {
                // Resolved against the principal and not the account's address, because a relative
                // href belongs to the resource that was asked.
                home = d.Resolve(principal, found->hrefs.front());
                if (!home.isValid()) {
                    return d.Outside(principal, found->hrefs.front());
                }
                break;
            }
        }
        // Still invalid when no response held the home set. Unlike the principal it has no
        // fallback, as there is nothing else to list.
        if (!home.isValid()) {
            return {DavFailure::kProtocol, 0,
                    "The server " + d.HostName(principal) + " keeps no " +
                        (calendars ? "calendars" : "address books") + " for " + d.account_.user + "."};
        }
    }
    const QByteArray body =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?><d:propfind xmlns:d=\"DAV:\" "
        "xmlns:c=\"urn:ietf:params:xml:ns:caldav\"><d:prop><d:resourcetype/><d:displayname/>"
        "<d:supported-report-set/><c:supported-calendar-component-set/></d:prop></d:propfind>";
    Multistatus answer;
    if (DavError error = d.Parsed(d.Dav("PROPFIND", home, 1, body), home, answer)) {
        return error;
    }
    const QString wanted = calendars ? Prop(kCalDav, "calendar") : Prop(kCardDav, "addressbook");
    for (const Response& response : answer.responses) {
        const QString path = d.Member(home, response.href);
        const Property* type = response.Found(Prop(kDavNs, "resourcetype"));
        // A depth 1 listing also describes the home set itself, for which Member gives an empty
        // path. Entries of another type, such as plain folders, are passed over too, and so are
        // hrefs outside the home set; a stray entry here does not fail the discovery.
        if (path.isEmpty() || type == nullptr || !type->children.contains(wanted)) {
            continue;
        }
        DavCollection collection;
        QUrl url = home.resolved(QUrl(path, QUrl::StrictMode));
        // DavCollection promises an address ending with '/', which relative hrefs depend on:
        // "a.ics" resolved against /cal/work would give /cal/a.ics. The encoded path is extended
        // in strict mode so that escapes like %20 are not encoded a second time.
        if (!url.path().endsWith('/')) {
            url.setPath(url.path(QUrl::FullyEncoded) + "/", QUrl::StrictMode);
        }
        collection.url = Str(url.toString(QUrl::FullyEncoded));
        collection.kind = kind;
        if (const Property* name = response.Found(Prop(kDavNs, "displayname"))) {
            collection.displayName = Str(name->text.trimmed());
        }
        if (const Property* reports = response.Found(Prop(kDavNs, "supported-report-set"))) {
            collection.syncTokens = reports->children.contains(Prop(kDavNs, "sync-collection"));
        }
        if (const Property* components = response.Found(Prop(kCalDav, "supported-calendar-component-set"))) {
            for (const QString& component : components->compNames) {
                // Raised to upper case so that users of the list can compare with "VEVENT" or
                // "VTODO" directly. The list stays empty when the server does not tell its
                // components.
                collection.components.push_back(Str(component.toUpper()));
            }
        }
        out.push_back(std::move(collection));
    }
    return {};
}

// A calendar has its own verb, while an address book is a plain MKCOL whose resourcetype names
// both collection and addressbook. Only the outcome of the request is returned; the body of the
// answer is not parsed.
DavError DavClient::MakeCollection(const std::string& url, DavKind kind, const std::string& displayName) {
    Impl& d = *impl_;
    const QByteArray name = XmlText(displayName);
    const QUrl at(QString::fromStdString(url));
    if (kind == DavKind::kCalendar) {
        const QByteArray body = "<?xml version=\"1.0\" encoding=\"utf-8\"?><c:mkcalendar xmlns:d=\"DAV:\" "
                                "xmlns:c=\"urn:ietf:params:xml:ns:caldav\"><d:set><d:prop><d:displayname>" +
                                name + "</d:displayname></d:prop></d:set></c:mkcalendar>";
        return d.Dav("MKCALENDAR", at, -1, body).error;
    }
    const QByteArray body = "<?xml version=\"1.0\" encoding=\"utf-8\"?><d:mkcol xmlns:d=\"DAV:\" "
                            "xmlns:a=\"urn:ietf:params:xml:ns:carddav\"><d:set><d:prop><d:resourcetype>"
                            "<d:collection/><a:addressbook/></d:resourcetype><d:displayname>" +
                            name + "</d:displayname></d:prop></d:set></d:mkcol>";
    return d.Dav("MKCOL", at, -1, body).error;
}

// Collects changes over as many REPORT requests as the server needs, appending to out and
// replacing its token after each part. On an error out may already hold earlier parts, so its
// contents and token are to be used only after success.
DavError DavClient::SyncCollection(const std::string& collection, const std::string& token, DavChanges& out) {
    Impl& d = *impl_;
    const QUrl url(QString::fromStdString(collection));
    std::string asked = token;
    // A server may answer in parts (507 on the collection): ask again from where it
    // stopped until it has told everything.
    for (int part = 0; part < 10000; ++part) {
        const QByteArray body = "<?xml version=\"1.0\" encoding=\"utf-8\"?><d:sync-collection xmlns:d=\"DAV:\">"
                                "<d:sync-token>" +
                                XmlText(asked) +
                                "</d:sync-token><d:sync-level>1</d:sync-level><d:prop><d:getetag/>"
                                "</d:prop></d:sync-collection>";
        Multistatus answer;
        if (DavError error = d.Parsed(d.Dav("REPORT", url, 0, body), url, answer)) {
            return error;
        }
        // Without a new token the next synchronization would have nowhere to start from, so the
        // answer is refused before its responses are read.
        if (answer.syncToken.isEmpty()) {
            return {DavFailure::kProtocol, 0,
                    "The server " + d.HostName(url) + " answered a synchronization without a sync token."};
        }
        bool truncated = false;
        for (const Response& response : answer.responses) {
            const QString path = d.Member(url, response.href);
            if (path.isEmpty()) {
                // An empty path has two meanings. The collection's own entry is expected and
                // carries the 507 that marks a partial answer; anything else lies outside and
                // stops the call.
                if (d.Resolve(url, response.href).isValid() &&
                    d.Resolve(url, response.href).path() == url.path()) {
                    truncated = truncated || response.status == 507;
                    continue;
                }
                return d.Outside(url, response.href);
            }
            // In a sync report, a status of 404 or 410 on a member is how the server tells a
            // deletion, not a failure of the request.
            if (response.status == 404 || response.status == 410) {
                out.removed.push_back(Str(path));
                continue;
            }
            const Property* etag = response.Found(Prop(kDavNs, "getetag"));
            if (etag == nullptr) {
                continue;  // a sub-collection, or a resource the server would not describe
            }
            out.changed.push_back({Str(path), Str(etag->text.trimmed()), {}, 0});
        }
        out.token = Str(answer.syncToken);
        // Suppose the server stops twice and gives tokens A, B and C: the second request asks from
        // A, the third from B, and the third answer, without a 507, ends the loop with C in
        // out.token. A token that did not move would only bring the same question again, so it
        // ends the loop as well.
        if (!truncated || out.token == asked) {
            return {};
        }
        asked = out.token;
    }
    return {DavFailure::kProtocol, 0, "The server " + d.HostName(url) + " never finished its list of changes."};
}

// One PROPFIND at depth 1, which reaches direct members but not what lies in sub-collections.
// Resources are appended to out with an empty body; Fetch is the call that brings contents.
DavError DavClient::ListResources(const std::string& collection, std::vector<DavResource>& out) {
    Impl& d = *impl_;
    const QUrl url(QString::fromStdString(collection));
    const QByteArray body = "<?xml version=\"1.0\" encoding=\"utf-8\"?><d:propfind xmlns:d=\"DAV:\"><d:prop>"
                            "<d:resourcetype/><d:getetag/><d:getlastmodified/></d:prop></d:propfind>";
    Multistatus answer;
    if (DavError error = d.Parsed(d.Dav("PROPFIND", url, 1, body), url, answer)) {
        return error;
    }
    for (const Response& response : answer.responses) {
        const QString path = d.Member(url, response.href);
        if (path.isEmpty()) {
            if (d.Resolve(url, response.href).isValid() && d.Resolve(url, response.href).path() == url.path()) {
                continue;
            }
            return d.Outside(url, response.href);
        }
        const Property* type = response.Found(Prop(kDavNs, "resourcetype"));
        const Property* etag = response.Found(Prop(kDavNs, "getetag"));
        // An ETag is what later tells whether a resource changed, so a member without one is left
        // out, as is a sub-collection. A missing resourcetype alone does not exclude a resource.
        if (etag == nullptr || (type != nullptr && type->children.contains(Prop(kDavNs, "collection")))) {
            continue;
        }
        DavResource resource{Str(path), Str(etag->text.trimmed()), {}, 0};
        if (const Property* modified = response.Found(Prop(kDavNs, "getlastmodified"))) {
            resource.modified = UnixOfHttpDate(modified->text);
        }
        out.push_back(std::move(resource));
    }
    return {};
}

// The results come in the server's order and may be fewer than the hrefs, so callers match them by
// href and not by position. With no hrefs no request is sent, and the call succeeds.
DavError DavClient::Fetch(const std::string& collection, DavKind kind, const std::vector<std::string>& hrefs,
                          std::vector<DavResource>& out) {
    Impl& d = *impl_;
    const QUrl url(QString::fromStdString(collection));
    const bool calendars = kind == DavKind::kCalendar;
    const QString dataName = calendars ? Prop(kCalDav, "calendar-data") : Prop(kCardDav, "address-data");
    for (size_t first = 0; first < hrefs.size(); first += kFetchChunk) {
        // The last chunk may be short: 450 hrefs go out as requests of 200, 200 and 50.
        const size_t last = std::min(hrefs.size(), first + kFetchChunk);
        QByteArray body = calendars
            ? "<?xml version=\"1.0\" encoding=\"utf-8\"?><c:calendar-multiget xmlns:d=\"DAV:\" "
              "xmlns:c=\"urn:ietf:params:xml:ns:caldav\"><d:prop><d:getetag/><d:getlastmodified/>"
              "<c:calendar-data/></d:prop>"
            : "<?xml version=\"1.0\" encoding=\"utf-8\"?><a:addressbook-multiget xmlns:d=\"DAV:\" "
              "xmlns:a=\"urn:ietf:params:xml:ns:carddav\"><d:prop><d:getetag/><d:getlastmodified/>"
              "<a:address-data/></d:prop>";
        for (size_t i = first; i < last; ++i) {
            body += "<d:href>" + XmlText(hrefs[i]) + "</d:href>";
        }
        body += calendars ? "</c:calendar-multiget>" : "</a:addressbook-multiget>";
        Multistatus answer;
        if (DavError error = d.Parsed(d.Dav("REPORT", url, 1, body), url, answer)) {
            return error;
        }
        for (const Response& response : answer.responses) {
            const QString path = d.Member(url, response.href);
            // Stricter than the listings: a multiget names single resources, so here even the
            // collection's own href counts as a wrong answer.
            if (path.isEmpty()) {
                return d.Outside(url, response.href);
            }
            const Property* etag = response.Found(Prop(kDavNs, "getetag"));
            const Property* data = response.Found(dataName);
            if (etag == nullptr || data == nullptr) {
                continue;  // gone since it was listed
            }
            DavResource resource{Str(path), Str(etag->text.trimmed()), Str(data->text), 0};
            if (const Property* modified = response.Found(Prop(kDavNs, "getlastmodified"))) {
                resource.modified = UnixOfHttpDate(modified->text);
            }
            out.push_back(std::move(resource));
        }
    }
    return {};
}

// Relies on HTTP preconditions to keep another client's change from being overwritten: the server
// compares and writes in one step, and answers 412, reported as kPrecondition, when the resource
// is not in the expected state.
DavError DavClient::Put(const std::string& href, const std::string& body, const std::string& contentType,
                        const std::string& etag, std::string& etagOut) {
    Impl& d = *impl_;
    std::vector<std::pair<QByteArray, QByteArray>> headers = {
        {"Content-Type", QByteArray::fromStdString(contentType)}};
    if (etag.empty()) {
        // "If-None-Match: *" lets the write succeed only where no resource exists yet, so a new
        // record cannot replace one that another client put at the same name.
        headers.push_back({"If-None-Match", "*"});
    } else {
        headers.push_back({"If-Match", QByteArray::fromStdString(etag)});
    }
    const Answer answer = d.Send("PUT", d.At(href), QByteArray::fromStdString(body), headers);
    // Copied before the outcome is known, so it means the new version only when the returned error
    // is empty. A server may leave the header out after a successful write; the string is then
    // empty and the caller has to learn the ETag in another way.
    etagOut = Str(answer.etag);
    return answer.error;
}

DavError DavClient::Delete(const std::string& href, const std::string& etag) {
    Impl& d = *impl_;
    std::vector<std::pair<QByteArray, QByteArray>> headers;
    // "If-Match: *" accepts any version but still requires that the resource exists. A resource
    // already gone comes back as an error, such as kNotFound for a 404, and the caller decides
    // whether that matters.
    headers.push_back({"If-Match", etag.empty() ? QByteArray("*") : QByteArray::fromStdString(etag)});
    return d.Send("DELETE", d.At(href), {}, headers).error;
}

}  // namespace vel::dav
