#include "vcard/CardDavConverter.h"

#include <ctime>
#include <string_view>

#include <velcore/Clock.h>

#include "core/NameIds.h"
#include "vcard/VcardReader.h"
#include "vcard/VcardText.h"
#include "vcard/VcardWriter.h"

namespace names {
namespace {

// The properties that describe the server's copy rather than the card.
bool IsCopyProperty(std::string_view name) { return name == "UID" || name == "REV"; }

// The property name of a content line kept with a card, without its group.
std::string NameOf(std::string_view line) {
    const size_t end = line.find_first_of(";:");
    std::string_view name = line.substr(0, end);
    if (const size_t dot = name.find('.'); dot != std::string_view::npos) {
        name.remove_prefix(dot + 1);
    }
    return VcardText::Upper(name);
}

// A REV in UTC, basic or extended ("20260105T101500Z", "2026-01-05T10:15:00Z");
// 0 for a date alone or a local time, which tell no moment.
int64_t UnixOfRev(std::string_view value) {
    std::string digits;
    for (const char c : value) {
        if (c >= '0' && c <= '9') {
            digits += c;
        }
    }
    if (digits.size() != 14 || value.empty() || (value.back() != 'Z' && value.back() != 'z')) {
        return 0;
    }
    std::tm utc{};
    utc.tm_year = std::stoi(digits.substr(0, 4)) - 1900;
    utc.tm_mon = std::stoi(digits.substr(4, 2)) - 1;
    utc.tm_mday = std::stoi(digits.substr(6, 2));
    utc.tm_hour = std::stoi(digits.substr(8, 2));
    utc.tm_min = std::stoi(digits.substr(10, 2));
    utc.tm_sec = std::stoi(digits.substr(12, 2));
    return int64_t(timegm(&utc));
}

}  // namespace

std::string CardDavConverter::ToBody(const vel::RecordData& data, const std::string& uid,
                                     int64_t changed) const {
    // The copy's UID and REV go with what the card kept, in place of any it came with.
    std::string extras = "UID:" + VcardText::Escape(uid) + "\r\n";
    extras += "REV:" + vel::UtcStampText(changed != 0 ? changed : vel::UnixFromLocalTime(vel::GetNowSeconds()));
    if (const std::string* kept = data.Find(kVcardExtrasTag); kept != nullptr) {
        for (std::string_view rest = *kept; !rest.empty();) {
            const size_t end = rest.find("\r\n");
            const std::string_view line = rest.substr(0, end);
            rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 2);
            if (!line.empty() && !IsCopyProperty(NameOf(line))) {
                extras += "\r\n";
                extras += line;
            }
        }
    }
    vel::RecordData card = data;
    card.Set(kVcardExtrasTag, extras);
    VcardWriter writer;
    mapping_.Write(card, writer);
    return writer.Take();
}

std::optional<vel::dav::DavConverter::Decoded> CardDavConverter::FromBody(const std::string& body) const {
    VcardReader::Result read = VcardReader::Read(body);
    if (!read.error.empty() || read.entries.size() != 1) {
        return std::nullopt;
    }
    VcardEntry& entry = read.entries.front();
    Decoded decoded;
    std::erase_if(entry.properties, [&](const VcardProperty& p) {
        if (p.name == "UID" && decoded.uid.empty()) {
            decoded.uid = VcardText::Unescape(p.value);
        } else if (p.name == "REV" && decoded.changed == 0) {
            decoded.changed = UnixOfRev(p.value);
        }
        return IsCopyProperty(p.name);
    });
    std::string error;
    if (!mapping_.Read(entry, decoded.data, error)) {
        return std::nullopt;
    }
    return decoded;
}

}  // namespace names
