#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <map>
#include <optional>
#include <vector>

namespace vel::dav {

// One property of a propstat: its text, the hrefs inside it, the names of the elements
// inside it at any depth ("{DAV:}collection") and the name attributes of its comps.
struct Property {
    QString text;
    QStringList hrefs;
    QStringList children;
    QStringList compNames;
};

struct Propstat {
    int status = 0;
    std::map<QString, Property> properties;  // by "{namespace}name"
};

struct Response {
    QString href;
    int status = 0;  // the response's own status, when it has one
    std::vector<Propstat> propstats;

    // The property of that name in a propstat of status 200; null when none.
    const Property* Found(const QString& name) const;
};

// A DAV:multistatus answer, read strictly: well-formed XML without a document type
// declaration, the multistatus element at the root, every response with one href.
struct Multistatus {
    std::vector<Response> responses;
    QString syncToken;

    // Empty, with the reason in error, when the bytes are not such an answer.
    static std::optional<Multistatus> Parse(const QByteArray& bytes, QString& error);
};

// The status code of an HTTP status line ("HTTP/1.1 404 Not Found"); 0 when unreadable.
int StatusOfLine(const QString& line);

}  // namespace vel::dav
