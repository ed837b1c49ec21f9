/*
 * Reads a VEVENT of simple lines straight into IcalEventParts, and gives up with false at the
 * first line it does not cover. Read splits the text with IcalLines, then sends each line between
 * BEGIN and END by its name to ReadTime, ReadTimes, ReadMark or checks of its own; other names
 * must pass IsVerbatim and are appended to the kept lines. After false the parts may be half
 * filled, and the caller has to read the text another way and replace them.
 */
#include "ical/IcalQuickEvent.h"

#include <string>

#include <velcore/Utf8.h>

#include "ical/IcalLines.h"

namespace cal {
namespace {

// True for an empty text too, so callers check the length first.
bool IsDigits(std::string_view text) {
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    return true;
}

// Has no check for overflow; it is given at most four characters, which IsDigits has passed.
int Number(std::string_view digits) {
    int n = 0;
    for (const char c : digits) {
        n = n * 10 + (c - '0');
    }
    return n;
}

// Small letters are refused because Read compares names with capitals.
bool IsName(std::string_view name) {
    for (const char c : name) {
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-')) {
            return false;
        }
    }
    return true;
}

// "YYYYMMDD" (date) or "YYYYMMDDTHHMMSS" with an optional "Z", in range.
bool ReadValue(std::string_view value, bool date, icaltimetype& out) {
    out = icaltime_null_time();
    const bool utc = !date && value.size() == 16 && value.back() == 'Z';
    // The size is tested first, so value[8] is read only when there are 15 or 16 characters.
    // "20240501T093000Z" has 16 and is UTC; the same without Z has 15 and goes by the line's TZID,
    // if it has one.
    if (date ? value.size() != 8
             : (value.size() != 15 && !utc) || value[8] != 'T' || !IsDigits(value.substr(9, 6))) {
        return false;
    }
    if (!IsDigits(value.substr(0, 8))) {
        return false;
    }
    out.year = Number(value.substr(0, 4));
    out.month = Number(value.substr(4, 2));
    out.day = Number(value.substr(6, 2));
    // 20230229 has a month and day in the plain ranges, but is refused because that February has
    // 28 days.
    if (out.month < 1 || out.month > 12 || out.day < 1 || out.day > icaltime_days_in_month(out.month, out.year)) {
        return false;
    }
    if (date) {
        out.is_date = 1;
        return true;
    }
    out.hour = Number(value.substr(9, 2));
    out.minute = Number(value.substr(11, 2));
    out.second = Number(value.substr(13, 2));
    // A leap second, written as second 60, is refused too.
    if (out.hour > 23 || out.minute > 59 || out.second > 59) {
        return false;
    }
    if (utc) {
        out.zone = icaltimezone_get_utc_timezone();
    }
    return true;
}

// The TZID and VALUE parameters of a date property; false for any other.
bool ReadTimeParameters(std::string_view parameters, std::string& tzid, bool& date) {
    tzid.clear();
    date = false;
    bool typed = false;
    while (!parameters.empty()) {
        const size_t semicolon = parameters.find(';');
        const std::string_view one = parameters.substr(0, semicolon);
        parameters = semicolon == std::string_view::npos ? std::string_view() : parameters.substr(semicolon + 1);
        if (one.substr(0, 5) == "TZID=" && one.size() > 5 && tzid.empty()) {
            tzid = one.substr(5);
            // A comma would start a second value of the parameter.
            if (tzid.find(',') != std::string::npos) {
                return false;
            }
        } else if ((one == "VALUE=DATE" || one == "VALUE=DATE-TIME") && !typed) {
            typed = true;
            date = one == "VALUE=DATE";
        } else {
            // Repeated parameters and other types end here, such as VALUE=PERIOD on an RDATE.
            return false;
        }
    }
    return true;
}

bool ReadTime(const IcalLines::Line& line, IcalEventParts::Time& out) {
    bool date = false;
    return ReadTimeParameters(line.parameters, out.tzid, date) && ReadValue(line.value, date, out.time);
}

// The values of an RDATE or EXDATE line, each with the line's zone.
bool ReadTimes(const IcalLines::Line& line, std::vector<IcalEventParts::Time>& out) {
    std::string tzid;
    bool date = false;
    if (!ReadTimeParameters(line.parameters, tzid, date)) {
        return false;
    }
    std::string_view values = line.value;
    while (true) {
        const size_t comma = values.find(',');
        IcalEventParts::Time time;
        time.tzid = tzid;
        // For the last value comma is npos and substr takes the rest. A trailing comma leaves an
        // empty value, which ReadValue refuses.
        if (!ReadValue(values.substr(0, comma), date, time.time)) {
            return false;
        }
        out.push_back(std::move(time));
        if (comma == std::string_view::npos) {
            return true;
        }
        values.remove_prefix(comma + 1);
    }
}

// The value of an X-VELCORE- line: digits, '#', '/', '-' and hex letters only.
bool ReadMark(const IcalLines::Line& line, std::string& out) {
    // out is not filled with an empty value, so a filled out means that the line is a repeated
    // one.
    if (!line.parameters.empty() || !out.empty() || line.value.empty()) {
        return false;
    }
    for (const char c : line.value) {
        const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        if (!hex && c != '#' && c != '/' && c != '-') {
            return false;
        }
    }
    out = line.value;
    return true;
}

bool IsUtcStamp(std::string_view value) {
    icaltimetype time;
    // Of the 16-character values, ReadValue accepts just those ending in Z.
    return value.size() == 16 && ReadValue(value, false, time);
}

}  // namespace

bool IcalQuickEvent::IsPlainText(std::string_view value, size_t nameLength) {
    // The 1 is the colon: after LOCATION, 8 bytes, a value may have 63 bytes, as 8 + 1 + 63 = 72.
    if (value.empty() || nameLength + 1 + value.size() > kMaxPlainLine) {
        return false;
    }
    for (const char c : value) {
        // Where char is signed, UTF-8 bytes above 0x7F would be negative and count as control
        // characters without this cast.
        const auto byte = uint8_t(c);
        if (byte < 0x20 || byte == 0x7F || c == '\\' || c == ',' || c == ';') {
            return false;
        }
    }
    return vel::Utf8IsValid(value);
}

bool IcalQuickEvent::IsVerbatim(std::string_view name, std::string_view value) {
    if (name.size() + 1 + value.size() > kMaxPlainLine || value.empty()) {
        return false;
    }
    if (name == "UID" || name == "LOCATION" || name == "DESCRIPTION" || name == "COMMENT" ||
        name == "CONTACT") {
        return IsPlainText(value, name.size());
    }
    if (name == "DTSTAMP" || name == "CREATED" || name == "LAST-MODIFIED") {
        return IsUtcStamp(value);
    }
    if (name == "SEQUENCE") {
        // Nine digits fit a 32-bit int. Leading zeros are refused since a number written back
        // would lose them: 0 passes, 007 does not.
        return value.size() <= 9 && IsDigits(value) && (value[0] != '0' || value.size() == 1);
    }
    if (name == "STATUS") {
        return value == "TENTATIVE" || value == "CONFIRMED" || value == "CANCELLED";
    }
    if (name == "TRANSP") {
        return value == "OPAQUE" || value == "TRANSPARENT";
    }
    return false;
}

bool IcalQuickEvent::Read(std::string_view text, IcalEventParts& parts) {
    parts = IcalEventParts{};
    const IcalLines lines(text);
    const std::vector<IcalLines::Line>& all = lines.Lines();
    if (!lines.Plain() || all.size() < 2 || all.front().name != "BEGIN" || all.front().value != "VEVENT" ||
        !all.front().parameters.empty() || all.back().name != "END" || all.back().value != "VEVENT" ||
        !all.back().parameters.empty()) {
        return false;
    }
    bool summarised = false;
    bool classed = false;
    // The first and last lines are the BEGIN and END checked above. An inner BEGIN, such as that
    // of a VALARM, matches no name below and fails in IsVerbatim.
    for (size_t n = 1; n + 1 < all.size(); ++n) {
        const IcalLines::Line& line = all[n];
        const std::string_view name = line.name;
        if (!IsName(name)) {
            return false;
        }
        if (name == "DTSTART" || name == "DTEND") {
            std::optional<IcalEventParts::Time>& slot = name == "DTSTART" ? parts.start : parts.end;
            // A second DTSTART or DTEND is refused before emplace could overwrite the first.
            if (slot.has_value() || !ReadTime(line, slot.emplace())) {
                return false;
            }
        } else if (name == "SUMMARY") {
            // libical unescapes TEXT; a value with no backslash is its own text.
            if (summarised || !line.parameters.empty() || line.value.empty() ||
                line.value.find('\\') != std::string_view::npos) {
                return false;
            }
            for (const char c : line.value) {
                if (uint8_t(c) < 0x20 || uint8_t(c) == 0x7F) {
                    return false;
                }
            }
            summarised = true;
            parts.summary = line.value;
        } else if (name == "CLASS") {
            if (classed || !line.parameters.empty()) {
                return false;
            }
            if (line.value == "PRIVATE" || line.value == "CONFIDENTIAL") {
                parts.isPrivate = true;
            } else if (line.value != "PUBLIC") {
                return false;
            }
            classed = true;
        } else if (name == "RRULE") {
            if (!line.parameters.empty()) {
                return false;
            }
            // The copy gives libical the closing null that a view lacks.
            const icalrecurrencetype rule = icalrecurrencetype_from_string(std::string(line.value).c_str());
            // This frequency is what libical gives for a rule it could not parse.
            if (rule.freq == ICAL_NO_RECURRENCE) {
                return false;
            }
            parts.rules.push_back(rule);
        } else if (name == "RDATE" || name == "EXDATE") {
            if (!ReadTimes(line, name == "RDATE" ? parts.added : parts.removed)) {
                return false;
            }
        } else if (name == "X-VELCORE-BANNER-COLOR") {
            if (!ReadMark(line, parts.bannerColour)) {
                return false;
            }
        } else if (name == "X-VELCORE-BANNER-SPAN") {
            if (!ReadMark(line, parts.bannerSpan)) {
                return false;
            }
        } else if (name == "X-VELCORE-BANNER-PLACEMENT") {
            if (!ReadMark(line, parts.bannerPlacement)) {
                return false;
            }
        } else if (name.substr(0, 10) == "X-VELCORE-") {
            // This test has to come after the three marks above, whose names start the same way.
            continue;  // a mark of ours the calendar has no use for, as libical's way drops it
        } else {
            if (!line.parameters.empty() || !IsVerbatim(name, line.value)) {
                return false;
            }
            // The line gets the same shape as those of IcalKept::KeptLines, ending in CRLF, so
            // that Restore can parse it.
            parts.kept.append(name);
            parts.kept += ':';
            parts.kept.append(line.value);
            parts.kept += "\r\n";
        }
    }
    return true;
}

}  // namespace cal
