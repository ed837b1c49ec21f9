/*
 * Turns a record into a calendar object with one event and back. ToBody puts the record's encoded
 * bytes on one base64 property line beside the uid and the change time; FromBody joins folded
 * lines, then picks those three properties by name and ignores the others. The fixed DTSTAMP and
 * DTSTART make equal input give an equal body.
 */
#include "TextConverter.h"

#include <QByteArray>

#include <sstream>

namespace vel::test {

std::string TextConverter::ToBody(const RecordData& data, const std::string& uid, int64_t changed) const {
    const std::string bytes = data.Encode();
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Velcore//Test//EN\r\nBEGIN:VEVENT\r\n"
           "UID:" + uid + "\r\nDTSTAMP:20260101T000000Z\r\nDTSTART:20260101T000000Z\r\n"
           "X-VELCORE-CHANGED:" + std::to_string(changed) + "\r\n"
           "X-VELCORE-DATA:" + QByteArray::fromStdString(bytes).toBase64().toStdString() +
           "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
}

std::optional<dav::DavConverter::Decoded> TextConverter::FromBody(const std::string& body) const {
    // Lines unfolded: a server may fold long lines when it writes the object again.
    std::string unfolded;
    for (size_t i = 0; i < body.size(); ++i) {
        if (body[i] == '\r') {
            continue;
        }
        // A line break followed by a blank or tab is a fold and both characters go: "QUJD\r\n
        // REVG" becomes "QUJDREVG".
        if (body[i] == '\n' && i + 1 < body.size() && (body[i + 1] == ' ' || body[i + 1] == '\t')) {
            ++i;
            continue;
        }
        unfolded += body[i];
    }
    Decoded decoded;
    bool haveData = false;
    std::istringstream lines(unfolded);
    std::string line;
    while (std::getline(lines, line)) {
        // The first colon splits the line, so further colons stay in the value.
        const size_t colon = line.find(':');
        if (colon == std::string::npos) {
            continue;
        }
        const std::string name = line.substr(0, colon);
        const std::string value = line.substr(colon + 1);
        if (name == "UID") {
            decoded.uid = value;
        } else if (name == "X-VELCORE-CHANGED") {
            decoded.changed = std::stoll(value);
        } else if (name == "X-VELCORE-DATA") {
            std::optional<RecordData> data =
                RecordData::Decode(QByteArray::fromBase64(QByteArray::fromStdString(value)).toStdString());
            if (!data) {
                return std::nullopt;
            }
            decoded.data = std::move(*data);
            haveData = true;
        }
    }
    // Without the data property there is no record to return, while a missing UID or change time
    // leaves the default in decoded.
    if (!haveData) {
        return std::nullopt;
    }
    return decoded;
}

}  // namespace vel::test
