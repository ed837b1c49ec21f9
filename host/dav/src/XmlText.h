#pragma once

#include <QByteArray>

#include <string>

namespace vel::dav {

// text as XML character data, its markup characters escaped.
inline QByteArray XmlText(const std::string& text) {
    QByteArray out;
    out.reserve(qsizetype(text.size()));
    for (const char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

}  // namespace vel::dav
