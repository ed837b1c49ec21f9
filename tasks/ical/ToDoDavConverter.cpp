#include "ical/ToDoDavConverter.h"

#include <cstdlib>
#include <ctime>
#include <string_view>
#include <vector>

#include <velcore/Clock.h>
#include <velcore/ByteOrder.h>

#include "core/ToDoIds.h"
#include "ical/ToDoIcal.h"

namespace tasks {
namespace {

// The item's place in its list, which iCalendar has no property for.
constexpr std::string_view kLineName = "X-VELCORE-LINE";

std::string Upper(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        c = c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
    }
    return out;
}

std::string NameOf(std::string_view line) { return Upper(line.substr(0, line.find_first_of(";:"))); }

std::string_view ValueOf(std::string_view line) {
    const size_t colon = line.find(':');
    return colon == std::string_view::npos ? std::string_view() : line.substr(colon + 1);
}

bool IsCopyProperty(std::string_view name) {
    return name == "UID" || name == "DTSTAMP" || name == "LAST-MODIFIED" || name == kLineName;
}

// A text value with its line breaks and separators escaped: a UID from elsewhere
// never becomes a content line of its own.
std::string Escape(std::string_view text) {
    // A CR is dropped and an LF is written as a backslash and an n, so a CR LF pair leaves one
    // break; "a;b" becomes "a\;b".
    std::string out;
    for (const char c : text) {
        if (c == '\\' || c == ';' || c == ',') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c != '\r') {
            out += c;
        }
    }
    return out;
}

// Reverses Escape except for the dropped CRs. A backslash at the very end has nothing to escape
// and stays.
std::string Unescape(std::string_view value) {
    std::string out;
    for (size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '\\' && i + 1 < value.size()) {
            ++i;
            out += value[i] == 'n' || value[i] == 'N' ? '\n' : value[i];
        } else {
            out += value[i];
        }
    }
    return out;
}

// "20260105T101500Z"; 0 for anything else, which tells no moment.
int64_t UnixOfUtc(std::string_view value) {
    if (value.size() != 16 || value[8] != 'T' || value[15] != 'Z') {
        return 0;
    }
    for (size_t i = 0; i < 15; ++i) {
        if (i != 8 && (value[i] < '0' || value[i] > '9')) {
            return 0;
        }
    }
    const auto number = [&](size_t at, size_t n) { return std::atoi(std::string(value.substr(at, n)).c_str()); };
    std::tm utc{};
    utc.tm_year = number(0, 4) - 1900;
    utc.tm_mon = number(4, 2) - 1;
    utc.tm_mday = number(6, 2);
    utc.tm_hour = number(9, 2);
    utc.tm_min = number(11, 2);
    utc.tm_sec = number(13, 2);
    // timegm takes the fields as UTC; mktime would shift the moment by the machine's time zone.
    return int64_t(timegm(&utc));
}

// The VTODO's DTSTAMP, which the items' reader passes over.
int64_t StampOf(std::string_view body) {
    // The leading line feed ties the match to the start of a line, and 9 is the length of the
    // searched text. A stamp that does not parse is passed over for the next.
    for (size_t at = body.find("\nDTSTAMP:"); at != std::string_view::npos; at = body.find("\nDTSTAMP:", at + 1)) {
        const std::string_view rest = body.substr(at + 9);
        if (const int64_t t = UnixOfUtc(rest.substr(0, rest.find_first_of("\r\n"))); t != 0) {
            return t;
        }
    }
    return 0;
}

std::vector<std::string_view> LinesOf(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const size_t end = text.find("\r\n");
        // A break at position 0 is an empty line and yields nothing. The views point into text, so
        // FromBody changes the field only after its loop.
        if (end != 0) {
            lines.push_back(text.substr(0, end));
        }
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 2);
    }
    return lines;
}

}  // namespace

std::string ToDoDavConverter::ToBody(const vel::RecordData& data, const std::string& uid,
                                     int64_t changed) const {
    // A change time of 0 means none is known: the stamp is then the current time and no
    // LAST-MODIFIED is written, so FromBody falls back on DTSTAMP.
    const int64_t stamp = changed != 0 ? changed : vel::UnixFromLocalTime(vel::GetNowSeconds());
    // The copy's properties go first among what the item kept, in place of any it
    // came with; the writer takes the first UID for the object's identity.
    std::string extras = "UID:" + Escape(uid);
    if (changed != 0) {
        extras += "\r\nLAST-MODIFIED:" + vel::UtcStampText(changed);
    }
    vel::RecordData item = data;
    if (const std::string* order = data.Find(vel::kOrderTag); order != nullptr && order->size() == 4) {
        if (const uint32_t line = vel::LoadLE32(reinterpret_cast<const uint8_t*>(order->data())); line != 0) {
            extras += "\r\n" + std::string(kLineName) + ":" + std::to_string(line);
        }
    }
    if (const std::string* kept = data.Find(kIcalExtrasTag); kept != nullptr) {
        for (const std::string_view line : LinesOf(*kept)) {
            if (!IsCopyProperty(NameOf(line))) {
                extras += "\r\n";
                extras += line;
            }
        }
    }
    item.Set(kIcalExtrasTag, extras);
    // DTSTAMP is the writer's now, a local time like the items' own.
    return ToDoIcal::Write({&item}, {0}, customStatus_, uid, vel::LocalTimeFromUnix(stamp));
}

std::optional<vel::dav::DavConverter::Decoded> ToDoDavConverter::FromBody(const std::string& body) const {
    ToDoIcal::Parsed parsed = ToDoIcal::Read(body);
    // A resource must hold exactly one to-do; an item that Read leaves out for its due date makes
    // the count 0 and is refused as well.
    if (!parsed.error.empty() || parsed.items.size() != 1) {
        return std::nullopt;
    }
    Decoded decoded;
    decoded.data = std::move(parsed.items.front());
    uint32_t line = 0;
    if (const std::string* kept = decoded.data.Find(kIcalExtrasTag); kept != nullptr) {
        std::string rest;
        for (const std::string_view l : LinesOf(*kept)) {
            const std::string name = NameOf(l);
            if (name == "UID" && decoded.uid.empty()) {
                decoded.uid = Unescape(ValueOf(l));
            } else if (name == "LAST-MODIFIED" && decoded.changed == 0) {
                decoded.changed = UnixOfUtc(ValueOf(l));
            } else if (name == kLineName) {
                line = uint32_t(std::strtoul(std::string(ValueOf(l)).c_str(), nullptr, 10));
            }
            if (!IsCopyProperty(name)) {
                rest += rest.empty() ? "" : "\r\n";
                rest += l;
            }
        }
        // Once the copy's lines are gone an item may have nothing left to keep; the field is then
        // removed rather than stored empty.
        if (rest.empty()) {
            decoded.data.Remove(kIcalExtrasTag);
        } else {
            decoded.data.Set(kIcalExtrasTag, rest);
        }
    }
    if (decoded.changed == 0) {
        decoded.changed = StampOf(body);
    }
    if (line != 0) {
        uint8_t bytes[4];
        vel::StoreLE32(bytes, line);
        decoded.data.Set(vel::kOrderTag, std::string_view(reinterpret_cast<const char*>(bytes), 4));
    }
    return decoded;
}

}  // namespace tasks
