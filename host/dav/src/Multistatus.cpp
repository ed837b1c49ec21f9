/*
 * Parses a WebDAV multistatus answer into responses, their propstats and the properties in them.
 * Run walks the root's children and hands each response down through ReadResponse, ReadPropstat
 * and ReadProperty, which share one forward-moving XML reader; each must leave it on the end tag
 * of its own element, or its caller loses its place. A failure on the way down puts the reader
 * itself into an error state, so the nested loops stop and Run returns nothing instead of a
 * partial result. Found later picks properties out of the result by status.
 */
#include "Multistatus.h"

#include <QXmlStreamReader>

namespace vel::dav {
namespace {

constexpr auto kDav = "DAV:";
// Deeper than any answer the client asks for; a peer's deeper nesting is refused.
constexpr int kMaxDepth = 32;

// Gives the form {namespace}name, such as {DAV:}href, which is the key of Propstat's properties
// and so the form that Found expects.
QString NameOf(const QXmlStreamReader& xml) {
    return "{" + xml.namespaceUri().toString() + "}" + xml.name().toString();
}

bool IsDav(const QXmlStreamReader& xml, const char* name) {
    return xml.namespaceUri() == QLatin1String(kDav) && xml.name() == QLatin1String(name);
}

// Reads the reader's current start element to its end; depth counts the elements
// open around it.
class Reader {
public:
    explicit Reader(const QByteArray& bytes) : xml_(bytes) {}

    std::optional<Multistatus> Run(QString& error) {
        Multistatus result;
        if (!NextStart() || !IsDav(xml_, "multistatus")) {
            error = Failed("the answer is not a DAV multistatus");
            return std::nullopt;
        }
        while (NextChild(1)) {
            if (IsDav(xml_, "response")) {
                Response response;
                if (!ReadResponse(response)) {
                    break;
                }
                result.responses.push_back(std::move(response));
            } else if (IsDav(xml_, "sync-token")) {
                result.syncToken = ReadText().trimmed();
            } else {
                Skip();
            }
        }
        if (!failure_.isEmpty() || xml_.hasError()) {
            error = Failed(failure_);
            return std::nullopt;
        }
        // Nothing but white space and comments may follow the root.
        while (!xml_.atEnd()) {
            xml_.readNext();
            if (xml_.isStartElement() || xml_.isDTD()) {
                error = Failed("the answer has more than one root element");
                return std::nullopt;
            }
        }
        if (xml_.hasError()) {
            error = Failed({});
            return std::nullopt;
        }
        return result;
    }

private:
    QString Failed(const QString& why) const {
        // A parser error outranks why, since it carries the line; CustomError marks a failure
        // raised by Fail, whose own text is kept.
        if (xml_.hasError() && xml_.error() != QXmlStreamReader::CustomError) {
            return "the answer is not well-formed XML (" + xml_.errorString() + ", line " +
                   QString::number(xml_.lineNumber()) + ")";
        }
        return why.isEmpty() ? xml_.errorString() : why;
    }

    void Fail(const QString& why) {
        if (failure_.isEmpty()) {
            failure_ = why;
        }
        // Makes atEnd true, which ends the loops up the call chain without each caller having to
        // test a result.
        xml_.raiseError(why);
    }

    // The next start element at any place; false at the end or on an error.
    bool NextStart() {
        while (!xml_.atEnd()) {
            xml_.readNext();
            if (xml_.isDTD()) {
                Fail("the answer declares a document type");
                return false;
            }
            if (xml_.isStartElement()) {
                return true;
            }
        }
        return false;
    }

    // The next child element of the element being read, at depth; false at its end.
    bool NextChild(int depth) {
        // Callers must have read the previous child through its end tag; otherwise that tag would
        // be taken for the parent's and the remaining siblings lost.
        if (depth > kMaxDepth) {
            Fail("the answer nests too deep");
            return false;
        }
        while (!xml_.atEnd()) {
            xml_.readNext();
            if (xml_.isDTD()) {
                Fail("the answer declares a document type");
                return false;
            }
            if (xml_.isStartElement()) {
                return true;
            }
            if (xml_.isEndElement()) {
                return false;
            }
        }
        return false;
    }

    void Skip() { SkipAt(2); }

    void SkipAt(int depth) {
        while (NextChild(depth)) {
            SkipAt(depth + 1);
        }
    }

    // The text of an element that holds only text (CDATA counts as text).
    QString ReadText() {
        QString text;
        while (!xml_.atEnd()) {
            xml_.readNext();
            if (xml_.isCharacters()) {
                text += xml_.text();
            } else if (xml_.isStartElement()) {
                Fail("an element is found where text belongs");
                return {};
            } else if (xml_.isEndElement()) {
                break;
            }
        }
        return text;
    }

    bool ReadResponse(Response& response) {
        int hrefs = 0;
        while (NextChild(2)) {
            if (IsDav(xml_, "href")) {
                response.href = ReadText().trimmed();
                ++hrefs;
            } else if (IsDav(xml_, "status")) {
                response.status = StatusOfLine(ReadText());
            } else if (IsDav(xml_, "propstat")) {
                Propstat propstat;
                ReadPropstat(propstat);
                response.propstats.push_back(std::move(propstat));
            } else {
                SkipAt(3);
            }
        }
        // Tested before the href count: an answer cut off ahead of its href would otherwise have
        // the parser's error replaced by the complaint below.
        if (xml_.hasError()) {
            return false;
        }
        if (hrefs != 1 || response.href.isEmpty()) {
            Fail("a response of the answer has no single href");
            return false;
        }
        return true;
    }

    void ReadPropstat(Propstat& propstat) {
        while (NextChild(3)) {
            if (IsDav(xml_, "status")) {
                propstat.status = StatusOfLine(ReadText());
            } else if (IsDav(xml_, "prop")) {
                while (NextChild(4)) {
                    const QString name = NameOf(xml_);
                    // A status may follow its prop, so properties are stored whatever their
                    // outcome and Found filters them. A name repeated within the propstat
                    // overwrites the earlier one.
                    propstat.properties[name] = ReadProperty(5);
                }
            } else {
                SkipAt(4);
            }
        }
    }

    // Flattens the element into one Property. A supported-report-set holding supported-report,
    // report and sync-collection, each inside the one before, gives children with those three
    // names in that order; text takes in just the element's direct characters, as inner.text is
    // not merged.
    Property ReadProperty(int depth) {
        Property property;
        while (!xml_.atEnd()) {
            xml_.readNext();
            if (xml_.isDTD()) {
                Fail("the answer declares a document type");
                break;
            }
            if (xml_.isCharacters()) {
                property.text += xml_.text();
            } else if (xml_.isEndElement()) {
                break;
            } else if (xml_.isStartElement()) {
                if (depth > kMaxDepth) {
                    Fail("the answer nests too deep");
                    break;
                }
                property.children.append(NameOf(xml_));
                if (IsDav(xml_, "href")) {
                    property.hrefs.append(ReadText().trimmed());
                    // ReadText has already consumed the href's end tag, so recursing here would
                    // read on into its siblings.
                    continue;
                }
                // Matches comp in any namespace. The attribute must be taken now, before the
                // recursion moves the reader on; a missing name adds an empty string.
                if (xml_.name() == QLatin1String("comp")) {
                    property.compNames.append(xml_.attributes().value("name").toString());
                }
                // What lies further in counts as the property's own: a report set
                // names its reports two levels down.
                const Property inner = ReadProperty(depth + 1);
                property.hrefs += inner.hrefs;
                property.children += inner.children;
                property.compNames += inner.compNames;
            }
        }
        return property;
    }

    QXmlStreamReader xml_;
    QString failure_;
};

}  // namespace

const Property* Response::Found(const QString& name) const {
    for (const Propstat& propstat : propstats) {
        // Servers list properties they lack under another status, such as 404, so those count as
        // not found. The pointer returned below lasts as long as the propstats stay unchanged.
        if (propstat.status != 200) {
            continue;
        }
        const auto found = propstat.properties.find(name);
        if (found != propstat.properties.end()) {
            return &found->second;
        }
    }
    return nullptr;
}

std::optional<Multistatus> Multistatus::Parse(const QByteArray& bytes, QString& error) {
    return Reader(bytes).Run(error);
}

// Takes the second word as the code, so HTTP/1.1 200 OK gives 200 and the reason phrase may be
// absent. Zero stands for a line that cannot be read or a code outside 100 to 599, such as 999;
// Found never matches it.
int StatusOfLine(const QString& line) {
    const QStringList parts = line.trimmed().split(' ', Qt::SkipEmptyParts);
    if (parts.size() < 2 || !parts[0].startsWith("HTTP/")) {
        return 0;
    }
    bool ok = false;
    const int status = parts[1].toInt(&ok);
    return ok && status >= 100 && status <= 599 ? status : 0;
}

}  // namespace vel::dav
