#include "ical/ToDoIcal.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>

#include <libical/ical.h>

#include <velcore/ByteOrder.h>
#include <velcore/Clock.h>
#include <velcore/DateParts.h>
#include <velcore/HostDatabaseFile.h>
#include <velcore/Utf8.h>

#include "core/ToDoIds.h"

namespace tasks {
namespace {

constexpr std::string_view kStatusName = "X-VELCORE-STATUS";
constexpr std::string_view kCustomStatusName = "X-VELCORE-CUSTOM-STATUS";
constexpr std::string_view kArchivedName = "X-VELCORE-ARCHIVED";
constexpr size_t kFoldOctets = 75;

std::string Where(size_t line, std::string_view what) {
    return "line " + std::to_string(line) + ": " + std::string(what);
}

std::string Upper(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        c = c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
    }
    return out;
}

bool IsNameChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
           c == '-' || c == '_';
}

// The name of a content line, upper case; empty when it has none.
std::string NameOf(std::string_view line) {
    size_t end = 0;
    while (end < line.size() && IsNameChar(line[end])) {
        ++end;
    }
    if (end == 0 || end == line.size() || (line[end] != ':' && line[end] != ';')) {
        return {};
    }
    return Upper(line.substr(0, end));
}

// The checks libical is spared: every line a content line within the limits, the
// components nested within bounds and each closed by its own END.
std::string Scan(std::string_view text, const ToDoIcal::Limits& limits) {
    struct Open {
        std::string name;
        size_t line;
        size_t properties;
    };
    std::vector<Open> open;
    std::string line;
    size_t number = 0;
    size_t lineStart = 0;
    size_t pos = 0;
    const auto finish = [&]() -> std::string {
        if (line.find_first_not_of(" \t") == std::string::npos) {
            return {};
        }
        const std::string name = NameOf(line);
        if (name.empty()) {
            const std::string shown = vel::Utf8Valid(line.substr(0, 40));
            return Where(lineStart, "\"" + shown + (line.size() > 40 ? "..." : "") +
                                        "\" is no content line (NAME:value)");
        }
        const std::string value = Upper(line.substr(line.find(':') + 1));
        if (name == "BEGIN") {
            if (open.empty() && value != "VCALENDAR") {
                return Where(lineStart, "BEGIN:" + value + " outside a VCALENDAR");
            }
            if (open.size() >= limits.maxDepth) {
                return Where(lineStart, "components nested more than " +
                                            std::to_string(limits.maxDepth) + " deep");
            }
            open.push_back({value, lineStart, 0});
            return {};
        }
        if (open.empty()) {
            return Where(lineStart, "a line outside BEGIN:VCALENDAR and END:VCALENDAR");
        }
        if (name == "END") {
            if (value != open.back().name) {
                return Where(lineStart, "END:" + value + " where BEGIN:" + open.back().name +
                                            " of line " + std::to_string(open.back().line) +
                                            " ends");
            }
            open.pop_back();
            return {};
        }
        if (++open.back().properties > limits.maxProperties) {
            return Where(open.back().line, open.back().name + " has more than " +
                                               std::to_string(limits.maxProperties) +
                                               " properties");
        }
        return {};
    };
    while (pos < text.size()) {
        const size_t end = text.find_first_of("\r\n", pos);
        const std::string_view physical =
            text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
        ++number;
        pos = end == std::string_view::npos ? text.size() : end + 1;
        if (end != std::string_view::npos && text[end] == '\r' && pos < text.size() &&
            text[pos] == '\n') {
            ++pos;
        }
        if (!physical.empty() && (physical[0] == ' ' || physical[0] == '\t') && number > 1) {
            line.append(physical.substr(1));
        } else {
            if (std::string error = finish(); !error.empty()) {
                return error;
            }
            line.assign(physical);
            lineStart = number;
        }
        if (line.size() > limits.maxLineBytes) {
            return Where(lineStart, "the line is longer than " +
                                        std::to_string(limits.maxLineBytes / 1024) + " KiB");
        }
    }
    if (std::string error = finish(); !error.empty()) {
        return error;
    }
    if (!open.empty()) {
        return Where(open.back().line,
                     "BEGIN:" + open.back().name + " has no END:" + open.back().name);
    }
    return {};
}

struct ComponentFree {
    void operator()(icalcomponent* component) const { icalcomponent_free(component); }
};
using Component = std::unique_ptr<icalcomponent, ComponentFree>;

// libical's text of a property or component, unfolded, one content line a line.
void AppendUnfolded(std::string& out, const char* ical) {
    if (ical == nullptr) {
        return;
    }
    std::string_view text(ical);
    std::string line;
    const auto flush = [&] {
        if (line.empty()) {
            return;
        }
        if (!out.empty()) {
            out += "\r\n";
        }
        // A lone CR libical passed through would end the line early when written.
        std::erase(line, '\r');
        out += line;
        line.clear();
    };
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view physical = text.substr(0, end);
        if (physical.ends_with('\r')) {
            physical.remove_suffix(1);
        }
        if (!physical.empty() && (physical[0] == ' ' || physical[0] == '\t')) {
            line.append(physical.substr(1));
        } else {
            flush();
            line.assign(physical);
        }
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    }
    flush();
}

void SetShort(vel::RecordData& data, vel::FieldTag tag, int16_t value) {
    uint8_t bytes[2];
    vel::StoreLE16(bytes, uint16_t(value));
    data.Set(tag, std::string_view(reinterpret_cast<const char*>(bytes), 2));
}

void SetLong(vel::RecordData& data, vel::FieldTag tag, uint32_t value) {
    uint8_t bytes[4];
    vel::StoreLE32(bytes, value);
    data.Set(tag, std::string_view(reinterpret_cast<const char*>(bytes), 4));
}

int16_t GetShort(const vel::RecordData& data, vel::FieldTag tag, int16_t absent) {
    const std::string* field = data.Find(tag);
    if (field == nullptr || field->size() != 2) {
        return absent;
    }
    return int16_t(vel::LoadLE16(reinterpret_cast<const uint8_t*>(field->data())));
}

std::string_view Text(const vel::RecordData& data) {
    const std::string* text = data.Find(vel::kTextTag);
    return text == nullptr ? std::string_view() : std::string_view(*text);
}

uint32_t GetLong(const vel::RecordData& data, vel::FieldTag tag) {
    const std::string* field = data.Find(tag);
    if (field == nullptr || field->size() != 4) {
        return 0;
    }
    return vel::LoadLE32(reinterpret_cast<const uint8_t*>(field->data()));
}

bool InRange(int64_t local) {
    return local >= int64_t(vel::kFirstValidTime) && local < int64_t(vel::kFirstInvalidHigh);
}

// A time of the file as local wall-clock time: a date at its midnight, a UTC time or
// one of a zone converted, a floating time as it reads. Nullopt outside 1905-2038.
std::optional<vel::TimeValue> LocalOf(const icaltimetype& time, const icaltimezone* zone) {
    if (icaltime_is_null_time(time) || !icaltime_is_valid_time(time)) {
        return std::nullopt;
    }
    if (time.year < 1904 || time.year > 2040) {
        return std::nullopt;
    }
    if (!time.is_date && (icaltime_is_utc(time) || zone != nullptr)) {
        const time_t unix = icaltime_is_utc(time) ? icaltime_as_timet(time)
                                                   : icaltime_as_timet_with_zone(time, zone);
        const vel::TimeValue local = vel::LocalTimeFromUnix(int64_t(unix));
        return InRange(local) ? std::optional(local) : std::nullopt;
    }
    vel::DateParts parts;
    parts.year = int16_t(time.year);
    parts.month = int16_t(time.month - 1);
    parts.day = int16_t(time.day);
    if (!time.is_date) {
        parts.hour = int16_t(time.hour);
        parts.minute = int16_t(time.minute);
        parts.second = int16_t(time.second);
    }
    vel::TimeValue local = 0;
    if (!vel::DatePartsToSeconds(parts, local) || !InRange(local)) {
        return std::nullopt;
    }
    return local;
}

const icaltimezone* ZoneOf(icalproperty* property, icalcomponent* root) {
    icalparameter* tzid = icalproperty_get_first_parameter(property, ICAL_TZID_PARAMETER);
    if (tzid == nullptr) {
        return nullptr;
    }
    const char* name = icalparameter_get_tzid(tzid);
    if (name == nullptr) {
        return nullptr;
    }
    if (icaltimezone* own = icalcomponent_get_timezone(root, name)) {
        return own;
    }
    return icaltimezone_get_builtin_timezone(name);
}

std::string XValue(icalproperty* property) {
    const char* value = icalproperty_get_x(property);
    return value == nullptr ? std::string() : std::string(value);
}

// Control characters other than a tab or a line break have no place in an iCalendar
// text, and libical reads them inconsistently (as blanks at the start of a value):
// a text goes out without them.
bool IsDroppedControl(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return (byte < 0x20 && c != '\t' && c != '\r' && c != '\n') || byte == 0x7F;
}

// libical drops the blanks that begin a value and those that end a line when it reads
// them (a text holds them as typed, or from an escape libical reads as a blank, "\."):
// a text goes out without them, nor the control characters around them, as it reads
// back.
std::string_view Unpadded(std::string_view text) {
    const auto padding = [](char c) { return c == ' ' || c == '\t' || IsDroppedControl(c); };
    while (!text.empty() && padding(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && padding(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

void Fold(std::string& out, std::string_view line) {
    size_t room = kFoldOctets;
    while (line.size() > room) {
        size_t cut = room;
        while (cut > 1 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) {
            --cut;
        }
        out.append(line.substr(0, cut));
        out += "\r\n ";
        line.remove_prefix(cut);
        room = kFoldOctets - 1;
    }
    out.append(line);
    out += "\r\n";
}

// The first error libical noted in a component or the components inside it; empty
// for none.
std::string FirstError(icalcomponent* component) {
    if (component == nullptr) {
        return "it cannot be read";
    }
    if (icalproperty* broken = icalcomponent_get_first_property(component, ICAL_XLICERROR_PROPERTY)) {
        return vel::Utf8Valid(icalproperty_get_xlicerror(broken));
    }
    for (icalcomponent* inner = icalcomponent_get_first_component(component, ICAL_ANY_COMPONENT);
         inner != nullptr; inner = icalcomponent_get_next_component(component, ICAL_ANY_COMPONENT)) {
        if (std::string found = FirstError(inner); !found.empty()) {
            return found;
        }
    }
    return {};
}

// The kept lines as written (folded as Write folds them) and read back by libical,
// one content line a line; error is set when libical refuses them.
std::string ReadBack(std::string_view kept, std::string& error) {
    std::string probe = "BEGIN:VTODO\r\n";
    for (std::string_view rest = kept; !rest.empty();) {
        const size_t end = rest.find("\r\n");
        Fold(probe, rest.substr(0, end));
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 2);
    }
    probe += "END:VTODO\r\n";
    const Component check(icalparser_parse_string(probe.c_str()));
    if (error = FirstError(check.get()); !error.empty()) {
        return {};
    }
    std::string lines;
    for (icalproperty* p = icalcomponent_get_first_property(check.get(), ICAL_ANY_PROPERTY);
         p != nullptr; p = icalcomponent_get_next_property(check.get(), ICAL_ANY_PROPERTY)) {
        AppendUnfolded(lines, icalproperty_as_ical_string(p));
    }
    for (icalcomponent* inner = icalcomponent_get_first_component(check.get(), ICAL_ANY_COMPONENT);
         inner != nullptr; inner = icalcomponent_get_next_component(check.get(), ICAL_ANY_COMPONENT)) {
        AppendUnfolded(lines, icalcomponent_as_ical_string(inner));
    }
    return vel::Utf8Valid(lines);
}

// What is kept is written back as libical wrote it, which libical does not always read
// the same again: it refuses a DATE where only a date and time may stand, and drops the
// blanks that begin a value or end a line or a parameter value (blanks it writes itself
// for bytes of a parameter that are no UTF-8). The kept lines become what reading them
// back gives, so that an item exported and imported again is the same item; lines that
// libical refuses, or that do not settle within a few readings, refuse the item now,
// not at the next import of the export. Returns the error, empty when they settled.
std::string SettleKept(std::string& kept) {
    constexpr int kReadings = 3;
    kept = vel::Utf8Valid(kept);
    for (int reading = 0; reading < kReadings; ++reading) {
        std::string error;
        std::string back = ReadBack(kept, error);
        if (!error.empty()) {
            return error;
        }
        if (back == kept) {
            return {};
        }
        kept = std::move(back);
    }
    return "libical reads its lines back otherwise each time it writes them";
}

// The item of one VTODO; false when it is left out. error is set when the VTODO
// cannot be read at all.
bool ReadTodo(icalcomponent* todo, icalcomponent* root, vel::RecordData& item,
              std::string& error) {
    item.Clear();
    item.SetKind(kToDoKind);
    SetLong(item, vel::kOrderTag, 0);
    SetLong(item, kArchivedTag, 0);
    int16_t priority = kNoPriority;
    std::optional<icalproperty_status> status;
    std::optional<std::string> ownStatus;
    std::optional<vel::TimeValue> completed;
    bool percentDone = false;
    bool dueLeftOut = false;
    std::string extras;
    std::string text;
    for (icalproperty* p = icalcomponent_get_first_property(todo, ICAL_ANY_PROPERTY); p != nullptr;
         p = icalcomponent_get_next_property(todo, ICAL_ANY_PROPERTY)) {
        switch (icalproperty_isa(p)) {
            case ICAL_XLICERROR_PROPERTY: {
                const char* summary = icalcomponent_get_summary(todo);
                error = std::string("the to-do") +
                        (summary != nullptr ? " \"" + vel::Utf8Valid(summary) + "\"" : "") +
                        " cannot be read: " + vel::Utf8Valid(icalproperty_get_xlicerror(p));
                return false;
            }
            case ICAL_SUMMARY_PROPERTY:
                // An item has one text: the first SUMMARY that holds any. A second one
                // is not kept, since it would take the first one's place once that goes
                // out without what it holds (blanks or control characters alone).
                if (Unpadded(text).empty()) {
                    const char* summary = icalproperty_get_summary(p);
                    text = summary == nullptr ? "" : summary;
                }
                continue;
            case ICAL_PRIORITY_PROPERTY: {
                const int value = icalproperty_get_priority(p);
                priority = value >= 1 && value <= 4   ? kHigh
                           : value == 5               ? kMedium
                           : value >= 6 && value <= 9 ? kLow
                                                      : kNoPriority;
                continue;
            }
            case ICAL_STATUS_PROPERTY:
                status = icalproperty_get_status(p);
                if (*status == ICAL_STATUS_CANCELLED) {
                    break;  // kept: no status of ours says it
                }
                continue;
            case ICAL_PERCENTCOMPLETE_PROPERTY:
                percentDone = icalproperty_get_percentcomplete(p) >= 100;
                break;
            case ICAL_DUE_PROPERTY: {
                const std::optional<vel::TimeValue> due =
                    LocalOf(icalproperty_get_due(p), ZoneOf(p, root));
                if (!due) {
                    dueLeftOut = true;
                } else {
                    SetLong(item, kDueDateTag, *due);
                }
                continue;
            }
            case ICAL_COMPLETED_PROPERTY:
                completed = LocalOf(icalproperty_get_completed(p), ZoneOf(p, root));
                continue;
            case ICAL_DTSTAMP_PROPERTY:
                continue;  // the time of the export, written anew
            case ICAL_X_PROPERTY: {
                const char* raw = icalproperty_get_x_name(p);
                const std::string name = Upper(raw == nullptr ? "" : raw);
                if (name == kStatusName) {
                    ownStatus = Upper(XValue(p));
                    continue;
                }
                if (name == kCustomStatusName) {
                    continue;  // the name is the user's preference, not the item's
                }
                if (name == kArchivedName) {
                    const std::string value = XValue(p);
                    const std::optional<vel::TimeValue> archived =
                        LocalOf(icaltime_from_string(value.c_str()), nullptr);
                    item.SetKind(kArchivedKind);
                    SetLong(item, kArchivedTag, archived.value_or(vel::GetNowSeconds()));
                    continue;
                }
                break;
            }
            default:
                break;
        }
        AppendUnfolded(extras, icalproperty_as_ical_string(p));
    }
    for (icalcomponent* inner = icalcomponent_get_first_component(todo, ICAL_ANY_COMPONENT);
         inner != nullptr; inner = icalcomponent_get_next_component(todo, ICAL_ANY_COMPONENT)) {
        // A component kept inside the item is kept only when libical read all of it.
        if (icalproperty* broken = icalcomponent_get_first_property(inner, ICAL_XLICERROR_PROPERTY)) {
            error = "a component inside the to-do \"" + vel::Utf8Valid(text) +
                    "\" cannot be read: " + vel::Utf8Valid(icalproperty_get_xlicerror(broken));
            return false;
        }
        AppendUnfolded(extras, icalcomponent_as_ical_string(inner));
    }
    if (!extras.empty()) {
        if (const std::string broken = SettleKept(extras); !broken.empty()) {
            error = "the to-do \"" + vel::Utf8Valid(text) + "\" cannot be read: " + broken;
            return false;
        }
    }
    if (dueLeftOut) {
        return false;
    }
    int16_t mark = kNoStatus;
    if (status == ICAL_STATUS_INPROCESS) {
        mark = kInProgress;
    } else if (status == ICAL_STATUS_COMPLETED || (!status && (completed || percentDone))) {
        mark = kCompleted;
    }
    if (ownStatus == "CUSTOM") {
        mark = kCustomStatus;
    } else if (ownStatus == "DELEGATED") {
        mark = kDelegated;
    }
    // Text with its line breaks as the items keep them.
    std::string kept;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) {
            kept += '\r';
        }
        kept += text[i];
    }
    item.Set(vel::kTextTag, vel::Utf8Valid(kept));
    SetShort(item, kPriorityTag, priority);
    SetShort(item, kStatusTag, mark);
    // As a status set by hand: the date completed only with Completed, else 0.
    SetLong(item, kCompletedTag, mark == kCompleted && completed ? *completed : 0);
    if (!extras.empty()) {
        if (extras.size() > vel::HostDatabaseFile::kMaxFieldBytes ||
            kept.size() > vel::HostDatabaseFile::kMaxFieldBytes) {
            error = "a to-do holds more than 1 MiB";
            return false;
        }
        item.Set(kIcalExtrasTag, extras);
    }
    return true;
}

std::string Escape(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 8);
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\\' || c == ';' || c == ',') {
            out += '\\';
            out += c;
        } else if (c == '\r') {
            if (i + 1 < text.size() && text[i + 1] == '\n') {
                ++i;
            }
            out += "\\n";
        } else if (c == '\n') {
            out += "\\n";
        } else if (!IsDroppedControl(c)) {
            out += c;
        }
    }
    return out;
}

std::string LocalText(vel::TimeValue t, bool withTime) {
    vel::DateParts parts;
    vel::SecondsToDateParts(t, parts);
    char text[48];
    if (withTime) {
        std::snprintf(text, sizeof text, "%04d%02d%02dT%02d%02d%02d", parts.year, parts.month + 1,
                      parts.day, parts.hour, parts.minute, parts.second);
    } else {
        std::snprintf(text, sizeof text, "%04d%02d%02d", parts.year, parts.month + 1, parts.day);
    }
    return text;
}

std::string UtcText(vel::TimeValue local) {
    const icaltimetype utc = icaltime_from_timet_with_zone(time_t(vel::UnixFromLocalTime(local)), 0,
                                                           icaltimezone_get_utc_timezone());
    return icaltime_as_ical_string(utc);
}

uint32_t Hash(std::string_view text) {
    uint32_t hash = 2166136261u;
    for (const char c : text) {
        hash = (hash ^ uint8_t(c)) * 16777619u;
    }
    return hash;
}

}  // namespace

ToDoIcal::Parsed ToDoIcal::Read(std::string_view text, const Limits& limits) {
    Parsed parsed;
    if (text.size() > limits.maxFileBytes) {
        parsed.error = "the file is larger than " + std::to_string(limits.maxFileBytes >> 20) + " MiB";
        return parsed;
    }
    if (text.starts_with("\xEF\xBB\xBF")) {
        text.remove_prefix(3);
    }
    if (std::memchr(text.data(), '\0', text.size()) != nullptr) {
        parsed.error = "the file holds a NUL byte: it is no iCalendar text";
        return parsed;
    }
    if (parsed.error = Scan(text, limits); !parsed.error.empty()) {
        return parsed;
    }
    if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) {
        return parsed;
    }
    icalerror_set_errors_are_fatal(0);
    const std::string copy(text);
    const Component root(icalparser_parse_string(copy.c_str()));
    if (!root) {
        parsed.error = "libical cannot read the file";
        return parsed;
    }
    std::vector<icalcomponent*> calendars;
    if (icalcomponent_isa(root.get()) == ICAL_VCALENDAR_COMPONENT) {
        calendars.push_back(root.get());
    } else {
        for (icalcomponent* c = icalcomponent_get_first_component(root.get(), ICAL_VCALENDAR_COMPONENT);
             c != nullptr; c = icalcomponent_get_next_component(root.get(), ICAL_VCALENDAR_COMPONENT)) {
            calendars.push_back(c);
        }
    }
    for (icalcomponent* calendar : calendars) {
        for (icalcomponent* todo = icalcomponent_get_first_component(calendar, ICAL_VTODO_COMPONENT);
             todo != nullptr; todo = icalcomponent_get_next_component(calendar, ICAL_VTODO_COMPONENT)) {
            vel::RecordData item;
            if (ReadTodo(todo, calendar, item, parsed.error)) {
                parsed.items.push_back(std::move(item));
            } else if (!parsed.error.empty()) {
                parsed.items.clear();
                return parsed;
            } else {
                ++parsed.leftOut;
            }
        }
    }
    return parsed;
}

std::string ToDoIcal::Write(const std::vector<const vel::RecordData*>& items,
                            const std::vector<vel::RecordId>& ids, std::string_view customStatus,
                            std::string_view uidSeed, vel::TimeValue now) {
    std::string out = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Velcore//To-Do List//EN\r\n";
    const std::string stamp = UtcText(now);
    char seed[16];
    std::snprintf(seed, sizeof seed, "%08x", Hash(uidSeed));
    for (size_t i = 0; i < items.size(); ++i) {
        const vel::RecordData& item = *items[i];
        const std::string* extras = item.Find(kIcalExtrasTag);
        struct Kept {
            std::string_view line;
            bool itemStatus;  // a STATUS of the item's own, not of a component inside it
        };
        std::vector<Kept> kept;
        std::string_view uid;
        bool keptStatus = false;
        // Only the item's own lines name its identity and status, not those of a kept
        // alarm or other component inside it.
        int depth = 0;
        for (std::string_view rest = extras == nullptr ? std::string_view() : *extras; !rest.empty();) {
            const size_t end = rest.find("\r\n");
            const std::string_view line = rest.substr(0, end);
            rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 2);
            if (line.empty()) {
                continue;
            }
            const std::string name = NameOf(line);
            if (name == "BEGIN") {
                ++depth;
            } else if (name == "END" && depth > 0) {
                --depth;
            } else if (depth == 0 && name == "UID" && uid.empty()) {
                uid = line;
                continue;
            }
            const bool itemStatus = depth == 0 && name == "STATUS";
            keptStatus = keptStatus || itemStatus;
            kept.push_back({line, itemStatus});
        }
        const int16_t status = GetShort(item, kStatusTag, kNoStatus);
        // A status kept from the file (CANCELLED) stands while the item is None.
        const bool ownStatusLine = !(keptStatus && status == kNoStatus);
        out += "BEGIN:VTODO\r\n";
        // The identity it came with, else one of this file and record.
        if (!uid.empty()) {
            Fold(out, uid);
        } else {
            Fold(out, "UID:velcore-" + std::string(seed) + "-" +
                          std::to_string(i < ids.size() ? ids[i] : vel::RecordId(i)));
        }
        Fold(out, "DTSTAMP:" + stamp);
        // An empty SUMMARY is one libical refuses: an item without text has none.
        if (const std::string_view text = Unpadded(Text(item)); !text.empty()) {
            Fold(out, "SUMMARY:" + Escape(text));
        }
        static constexpr int kPriorities[] = {1, 5, 9};
        if (const int16_t priority = GetShort(item, kPriorityTag, kNoPriority);
            priority >= kHigh && priority <= kLow) {
            Fold(out, "PRIORITY:" + std::to_string(kPriorities[priority]));
        }
        if (ownStatusLine) {
            const char* word = status == kInProgress || status == kDelegated ? "IN-PROCESS"
                               : status == kCompleted                       ? "COMPLETED"
                                                                            : "NEEDS-ACTION";
            Fold(out, std::string("STATUS:") + word);
        }
        if (status == kCustomStatus) {
            Fold(out, std::string(kStatusName) + ":CUSTOM");
            if (!customStatus.empty()) {
                Fold(out, std::string(kCustomStatusName) + ":" + Escape(customStatus));
            }
        } else if (status == kDelegated) {
            Fold(out, std::string(kStatusName) + ":DELEGATED");
        }
        if (const vel::TimeValue due = GetLong(item, kDueDateTag); due != 0) {
            if (vel::TimeOfDay(due) == 0) {
                Fold(out, "DUE;VALUE=DATE:" + LocalText(due, false));
            } else {
                Fold(out, "DUE:" + LocalText(due, true));
            }
        }
        if (const vel::TimeValue completed = GetLong(item, kCompletedTag);
            completed != 0 && status == kCompleted) {
            Fold(out, "COMPLETED:" + UtcText(completed));
        }
        if (item.Kind() == kArchivedKind) {
            const vel::TimeValue archived = GetLong(item, kArchivedTag);
            Fold(out, std::string(kArchivedName) + ":" + UtcText(archived != 0 ? archived : now));
        }
        for (const Kept& line : kept) {
            if (line.itemStatus && ownStatusLine) {
                continue;  // the item's own status replaced it
            }
            Fold(out, line.line);
        }
        out += "END:VTODO\r\n";
    }
    out += "END:VCALENDAR\r\n";
    return out;
}

}  // namespace tasks
