// IcalWriter's direct formatting of a VEVENT: the same text libical's components
// give, for the events whose every line has a form known here; libical is still
// asked for the values it formats cheaply (a rule, a duration).
#include "ical/IcalWriter.h"

#include <velcore/DateParts.h>

#include "ical/IcalQuickEvent.h"
#include "ical/IcalTime.h"

namespace cal {
namespace {

// Fills from the right with leading zeros: 7 at width 2 gives "07". Digits beyond width are
// dropped, value must not be negative, and width is at most 8, the size of the buffer.
void AppendDigits(std::string& out, int value, int width) {
    char digits[8];
    for (int i = width - 1; i >= 0; --i) {
        digits[i] = char('0' + value % 10);
        value /= 10;
    }
    out.append(digits, size_t(width));
}

void AppendDate(std::string& out, int year, int month, int day) {
    AppendDigits(out, year, 4);
    AppendDigits(out, month, 2);
    AppendDigits(out, day, 2);
}

// Adds no zone mark; a caller writing UTC appends the Z itself.
void AppendTime(std::string& out, const icaltimetype& t) {
    AppendDate(out, t.year, t.month, t.day);
    out += 'T';
    AppendDigits(out, t.hour, 2);
    AppendDigits(out, t.minute, 2);
    AppendDigits(out, t.second, 2);
}

// A zone name libical writes as it is, without quotes.
bool IsPlainZone(std::string_view name) {
    // An empty name passes, which is the case where times are written in UTC.
    for (const char c : name) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                           c == '/' || c == '_' || c == '+' || c == '-';
        if (!plain) {
            return false;
        }
    }
    return true;
}

std::string OwnedText(char* text) {
    std::string out = text != nullptr ? text : "";
    icalmemory_free_buffer(text);
    return out;
}

// Appends line and its line break; false when libical would fold it.
bool AddLine(std::string& out, std::string_view line) {
    if (line.size() > IcalQuickEvent::kMaxPlainLine) {
        return false;
    }
    out.append(line);
    out += "\r\n";
    return true;
}

// The kept lines when each is a property libical writes back as it stands, and
// whether UID and DTSTAMP are among them.
bool PlainKept(std::string_view kept, bool& hasUid, bool& hasStamp) {
    // Each line must end in CRLF, the last one too, because the caller appends the text unchanged.
    // The flags may be set even when the result is false, so they count only on true.
    while (!kept.empty()) {
        const size_t end = kept.find("\r\n");
        if (end == std::string_view::npos) {
            return false;
        }
        const std::string_view line = kept.substr(0, end);
        kept.remove_prefix(end + 2);
        const size_t colon = line.find(':');
        // Refuses a property with parameters, where a semicolon comes before the colon. With no
        // semicolon find gives npos, which is larger than any colon's position, so the line
        // passes.
        if (colon == std::string_view::npos || line.find(';') < colon) {
            return false;
        }
        const std::string_view name = line.substr(0, colon);
        if (!IcalQuickEvent::IsVerbatim(name, line.substr(colon + 1))) {
            return false;
        }
        hasUid = hasUid || name == "UID";
        hasStamp = hasStamp || name == "DTSTAMP";
    }
    return true;
}

}  // namespace

// Gives the whole VEVENT or nothing: the text is built in a local string, so giving up halfway
// leaves no trace and the caller can start over with LibicalText. Its lines and their order must
// match that method's.
std::optional<std::string> IcalWriter::QuickText(const Event& e) const {
    bool hasUid = false;
    bool hasStamp = false;
    // These checks depend on the event as a whole and come first, before any formatting is done. 7
    // is the length of the name SUMMARY.
    if (!IsPlainZone(zoneName_) || !IcalQuickEvent::IsPlainText(e.summary, 7) ||
        !PlainKept(e.kept, hasUid, hasStamp)) {
        return std::nullopt;
    }
    std::string out = "BEGIN:VEVENT\r\n";
    std::string line;
    // The counterpart of DateProperty, with the same three forms. For 09:30 on 5 March 2024 they
    // are ";VALUE=DATE:20240305", ":" with the UTC time and a Z, or ";TZID=", the zone's name and
    // ":20240305T093000". The buffer line is reused by each call.
    const auto timeLine = [&](std::string_view name, vel::TimeValue t) {
        line.assign(name);
        if (!e.timed) {
            vel::DateParts parts;
            vel::SecondsToDateParts(t, parts);
            line += ";VALUE=DATE:";
            AppendDate(line, parts.year, parts.month + 1, parts.day);
        } else if (zoneName_.empty()) {
            line += ':';
            AppendTime(line, IcalTime::Utc(t));
            line += 'Z';
        } else {
            line += ";TZID=";
            line += zoneName_;
            line += ':';
            AppendTime(line, IcalTime::WallClock(t));
        }
        return AddLine(out, line);
    };
    for (const Piece& piece : e.pieces) {
        bool added = true;
        switch (piece.kind) {
            case ICAL_DTSTART_PROPERTY:
                added = timeLine("DTSTART", piece.time);
                break;
            case ICAL_DTEND_PROPERTY:
                added = timeLine("DTEND", piece.time);
                break;
            case ICAL_EXDATE_PROPERTY:
                added = timeLine("EXDATE", piece.time);
                break;
            case ICAL_RDATE_PROPERTY:
                added = timeLine("RDATE", piece.time);
                break;
            case ICAL_DURATION_PROPERTY:
                added = AddLine(out, "DURATION:PT0S");
                break;
            case ICAL_RRULE_PROPERTY: {
                // A copy, because libical's function takes a pointer to a non-const rule and the
                // event is const.
                icalrecurrencetype recurrence = e.recurrence;
                added = AddLine(out, "RRULE:" + OwnedText(icalrecurrencetype_as_string_r(&recurrence)));
                break;
            }
            // The X- marks, whose values EventText makes from numbers.
            default:
                added = AddLine(out, piece.name + ":" + piece.value);
                break;
        }
        if (!added) {
            return std::nullopt;
        }
    }
    AddLine(out, "SUMMARY:" + e.summary);
    if (e.fields.IsPrivate()) {
        AddLine(out, "CLASS:PRIVATE");
    }
    // Either empty or ending in CRLF, as PlainKept has checked, so the next line starts cleanly.
    out.append(e.kept);
    if (!hasUid) {
        line = "UID:" + std::to_string(e.id) + uidSuffix_;
        // Skips the 4 characters of "UID:" to test the value alone.
        if (!IcalQuickEvent::IsPlainText(line.substr(4), 3) || !AddLine(out, line)) {
            return std::nullopt;
        }
    }
    if (!hasStamp) {
        line = "DTSTAMP:";
        AppendTime(line, IcalTime::Utc(now_));
        line += 'Z';
        AddLine(out, line);
    }
    // The alarm comes after UID and DTSTAMP because libical prints a component's properties before
    // the components nested in it, whatever order they were added in.
    if (e.fields.Alarm() != 0) {
        // The summary is tested again because it is written here behind the longer name
        // DESCRIPTION, 11 characters instead of 7, which leaves less room on the line.
        if (!IcalQuickEvent::IsPlainText(e.summary, 11)) {
            return std::nullopt;
        }
        out += "BEGIN:VALARM\r\nACTION:DISPLAY\r\n";
        const std::string trigger =
            OwnedText(icaldurationtype_as_ical_string_r(icaldurationtype_from_int(AlarmSeconds(e.fields))));
        if (!AddLine(out, "TRIGGER:" + trigger) || !AddLine(out, "DESCRIPTION:" + e.summary)) {
            return std::nullopt;
        }
        out += "END:VALARM\r\n";
    }
    out += "END:VEVENT\r\n";
    return out;
}

}  // namespace cal
