/*
 * Turns calendar records into iCalendar text, as a whole file or as an object of one event. Each
 * record goes through EventText, which either returns the unchanged original an import kept, or
 * collects the event's times, rule and marks as pieces and has them formatted by QuickText, with
 * LibicalText as the fallback. FindZone settles at construction whether timed values are written
 * in the system's zone or in UTC, and both formatters follow that choice. Zones are written ahead
 * of the events, with a set of TZIDs to keep each from being repeated.
 */
#include "ical/IcalWriter.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <set>
#include <string_view>

#include <velcore/Clock.h>
#include <velcore/ErrorCodes.h>
#include <velcore/FileBytes.h>

#include "core/CalendarStore.h"
#include "ical/IcalKept.h"
#include "ical/IcalRuleMap.h"
#include "ical/IcalTime.h"
#include "rules/EventAccessor.h"
#include "rules/EventFields.h"
#include "rules/Recurrence.h"

namespace cal {
namespace {

constexpr std::string_view kHeader =
    "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Velcore//Calendar//EN\r\nCALSCALE:GREGORIAN\r\n";
constexpr std::string_view kFooter = "END:VCALENDAR\r\n";
// Events written between two writes to the file.
constexpr size_t kEventsPerFlush = 512;

// Copies a string that libical allocated and frees it, so the caller must not use text afterwards.
// Null gives "".
std::string Owned(char* text) {
    std::string out = text != nullptr ? text : "";
    icalmemory_free_buffer(text);
    return out;
}

// The event takes ownership of the property, which is freed with it.
void AddX(icalcomponent* event, const char* name, const std::string& value) {
    icalproperty* p = icalproperty_new_x(value.c_str());
    icalproperty_set_x_name(p, name);
    icalcomponent_add_property(event, p);
}

// The TZID of a VTIMEZONE's text, "" when it has none.
std::string TzidOf(std::string_view zone) {
    // The value runs to the end of its line: "TZID:Europe/Oslo\r\n" gives "Europe/Oslo", the 5
    // skipping "TZID:".
    const size_t at = zone.find("TZID:");
    if (at == std::string_view::npos) {
        return {};
    }
    const size_t end = zone.find_first_of("\r\n", at);
    return std::string(zone.substr(at + 5, end == std::string_view::npos ? end : end - at - 5));
}

// Only line is put in upper case, so word must already be upper case to match.
bool StartsWithNoCase(std::string_view line, std::string_view word) {
    if (line.size() < word.size()) {
        return false;
    }
    for (size_t i = 0; i < word.size(); ++i) {
        if (std::toupper(static_cast<unsigned char>(line[i])) != word[i]) {
            return false;
        }
    }
    return true;
}

// The components of text at its top level, each whole from its BEGIN line to the
// END line that balances it, so that one with components of the same name nested in
// it stays one.
std::vector<std::string_view> TopComponents(std::string_view text) {
    // The views point into text and are valid only as long as it is. For a VTIMEZONE holding one
    // STANDARD, depth goes 1, 2, 1, 0, and one component is recorded at the final END.
    std::vector<std::string_view> found;
    size_t depth = 0;
    size_t start = 0;
    for (size_t pos = 0; pos < text.size();) {
        size_t next = text.find('\n', pos);
        next = next == std::string_view::npos ? text.size() : next + 1;
        const std::string_view line = text.substr(pos, next - pos);
        if (StartsWithNoCase(line, "BEGIN:")) {
            if (depth++ == 0) {
                start = pos;
            }
        } else if (StartsWithNoCase(line, "END:") && depth > 0 && --depth == 0) {
            // An END with nothing open is ignored, since depth is unsigned and must not go below
            // 0. A component that is never closed is left out.
            found.push_back(text.substr(start, next - start));
        }
        pos = next;
    }
    return found;
}

// The zones and the component of a kept original: the zones are the components
// before its VEVENT.
std::pair<std::string_view, std::string_view> SplitOriginal(std::string_view original) {
    // Both halves are views into original, which must outlive them. With no VEVENT found, the
    // zones are empty and the whole text counts as the component.
    for (const std::string_view component : TopComponents(original)) {
        if (StartsWithNoCase(component, "BEGIN:VEVENT")) {
            const size_t at = size_t(component.data() - original.data());
            return {original.substr(0, at), original.substr(at)};
        }
    }
    return {{}, original};
}

// 64-bit FNV-1a. The result goes into the UIDs, so a different hash would give the same events new
// UIDs in the next export.
uint64_t Fnv(std::string_view bytes) {
    uint64_t hash = 14695981039346656037ull;
    for (const char c : bytes) {
        hash = (hash ^ uint8_t(c)) * 1099511628211ull;
    }
    return hash;
}

}  // namespace

// Reads all records up front and keeps the store's status for Status(). The low 32 bits of the
// path's hash go into the UID suffix, so that record 5 of two calendars normally gets different
// UIDs, while the same path gives the same ones at each export.
IcalWriter::IcalWriter(CalendarStore& store, vel::TimeValue now, std::string privateText,
                       bool privateHidden)
    : privateText_(std::move(privateText)), now_(now), privateHidden_(privateHidden) {
    // Without this, libical may abort the process on an error. The setting is libical's own and
    // not limited to this writer.
    icalerror_set_errors_are_fatal(0);
    status_ = store.QueryAll(records_);
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, "-%08llx@velcore",
                  static_cast<unsigned long long>(Fnv(store.Path()) & 0xFFFFFFFFu));
    uidSuffix_ = suffix;
    FindZone();
}

// With no store there are no records to read and no path to hash, so UIDs are the record's id and
// the fixed suffix.
IcalWriter::IcalWriter(vel::TimeValue now) : uidSuffix_("@velcore"), now_(now), privateHidden_(false) {
    icalerror_set_errors_are_fatal(0);
    FindZone();
}

// Sets zone_ and zoneName_ together or leaves both unset. The rest of the class relies on that: an
// empty zoneName_ means times are written in UTC, and a set one means its VTIMEZONE is in the
// header.
void IcalWriter::FindZone() {
    const std::string name = vel::LocalZoneName();
    if (name.empty() || name == "UTC" || name == "Etc/UTC" || name == "Etc/Zulu" || name == "Zulu") {
        return;
    }
    icaltimezone* builtin = icaltimezone_get_builtin_timezone(name.c_str());
    icalcomponent* component = builtin != nullptr ? icaltimezone_get_component(builtin) : nullptr;
    if (component == nullptr) {
        return;
    }
    // The built-in component belongs to libical, so a copy is renamed; the destructor frees it.
    zone_ = icalcomponent_new_clone(component);
    // The database's own name, rather than libical's prefixed one.
    if (icalproperty* tzid = icalcomponent_get_first_property(zone_, ICAL_TZID_PROPERTY)) {
        icalproperty_set_tzid(tzid, name.c_str());
    }
    zoneName_ = name;
}

IcalWriter::~IcalWriter() {
    if (zone_ != nullptr) {
        icalcomponent_free(zone_);
    }
}

// Must choose the same form as QuickText's timeLine: a DATE when not timed, otherwise UTC or
// wall-clock time with a TZID. The caller owns the returned property until it adds it to a
// component.
icalproperty* IcalWriter::DateProperty(icalproperty_kind kind, vel::TimeValue t, bool timed) {
    icaltimetype time = !timed ? IcalTime::Date(t)
                        : zoneName_.empty() ? IcalTime::Utc(t)
                                            : IcalTime::WallClock(t);
    icalproperty* p = nullptr;
    switch (kind) {
        case ICAL_DTSTART_PROPERTY:
            p = icalproperty_new_dtstart(time);
            break;
        case ICAL_DTEND_PROPERTY:
            p = icalproperty_new_dtend(time);
            break;
        case ICAL_EXDATE_PROPERTY:
            p = icalproperty_new_exdate(time);
            break;
        // RDATE may also hold periods, so libical takes a time and period pair; the null period
        // marks it as a plain time.
        default: {
            icaldatetimeperiodtype value{};
            value.time = time;
            value.period = icalperiodtype_null_period();
            p = icalproperty_new_rdate(value);
            break;
        }
    }
    if (timed && !zoneName_.empty()) {
        // A wall-clock time without TZID would be read as floating. UTC values need none, as they
        // carry their own mark.
        icalproperty_add_parameter(p, icalparameter_new_tzid(zoneName_.c_str()));
    }
    return p;
}

int IcalWriter::AlarmSeconds(const ConstEventAccessor& fields) {
    // A trigger before the start is negative: a lead of 900 seconds gives -900, written as -PT15M.
    // The cap keeps longer leads within int before the sign is changed.
    return -int(std::min<vel::TimeValue>(fields.AlarmLead(), 0x7FFFFFFF));
}

// Works in three stages: return the kept original if it still stands, otherwise build the pieces
// for the event's kind, then format them. The order of the pieces is the order of the lines in the
// output. Returns "" for other kinds of record and for a series without any date, and callers skip
// those.
std::string IcalWriter::EventText(const vel::RecordPtr& record) {
    const ConstEventAccessor fields{vel::ConstRecordAccessor(record.get())};
    const int16_t kind = fields.Kind();
    if (kind != kOneTimeEvent && kind != kBannerEvent && kind != kRepeatingEvent) {
        return {};
    }
    const bool masked = privateHidden_ && fields.IsPrivate();
    // Stays set once any event has been masked, so Masked() speaks for everything written so far.
    masked_ = masked_ || masked;
    // The original contains the private text, so a masked event must not be written from it.
    if (!masked) {
        if (const std::string original = IcalKept::UnchangedOriginal(fields); !original.empty()) {
            // Only the part from BEGIN:VEVENT on; the zones before it are written by
            // AppendOriginalZones. A line break is added if missing, so that the next component
            // starts on its own line.
            std::string text(SplitOriginal(original).second);
            if (text.size() < 2 || text.compare(text.size() - 2, 2, "\r\n") != 0) {
                text += "\r\n";
            }
            return text;
        }
    }
    // A banner is written in whole days even when its record has a time.
    const bool timed = fields.IsTimed() && kind != kBannerEvent;
    const vel::TimeValue start = fields.Start();
    // The properties before SUMMARY, in the order they are written.
    std::vector<Piece> pieces;
    icalrecurrencetype recurrence;
    icalrecurrencetype_clear(&recurrence);
    const auto addTime = [&](icalproperty_kind which, vel::TimeValue t) {
        pieces.push_back({which, t, {}, {}});
    };
    // The end of an occurrence starting at t.
    const auto addEnd = [&](vel::TimeValue t) {
        if (!timed) {
            addTime(ICAL_DTEND_PROPERTY, vel::Midnight(t) + vel::kSecondsPerDay);
        } else if (fields.Duration() > 0) {
            addTime(ICAL_DTEND_PROPERTY, t + fields.Duration());
        } else if (fields.HasDuration()) {
            addTime(ICAL_DURATION_PROPERTY, 0);
        }
    };
    const auto addX = [&](const char* name, std::string value) {
        pieces.push_back({ICAL_X_PROPERTY, 0, name, std::move(value)});
    };
    if (kind == kOneTimeEvent) {
        addTime(ICAL_DTSTART_PROPERTY, start);
        addEnd(start);
    } else if (kind == kBannerEvent) {
        // The end's day is included, so DTEND is the midnight after it. A banner from 09:00 on the
        // 3rd lasting 172800 seconds ends on the 5th and gets a DTEND of the 6th. The rounding
        // loses the times, so the SPAN mark keeps them, here as 32400/172800.
        const vel::TimeValue end = start + fields.Duration();
        addTime(ICAL_DTSTART_PROPERTY, vel::Midnight(start));
        addTime(ICAL_DTEND_PROPERTY, vel::Midnight(end) + vel::kSecondsPerDay);
        const Colour colour = fields.BannerColour();
        char text[16];
        std::snprintf(text, sizeof text, "#%04x%04x%04x", colour.red, colour.green, colour.blue);
        addX("X-VELCORE-BANNER-COLOR", text);
        const BannerPlacement placement = fields.Placement();
        addX("X-VELCORE-BANNER-PLACEMENT", std::to_string(placement.offset) + "/" + std::to_string(placement.scale));
        addX("X-VELCORE-BANNER-SPAN", std::to_string(vel::TimeOfDay(start)) + "/" + std::to_string(fields.Duration()));
    } else {
        const ConstRecurrenceIterator series(fields);
        // The series deals in days; the start's time of day is added to each date as it is
        // written.
        const vel::TimeValue timeOfDay = timed ? vel::TimeOfDay(start) : 0;
        // A set, so that repeated exclusions give one EXDATE and they come out in date order.
        std::set<vel::TimeValue> excluded;
        std::vector<vel::TimeValue> additions;
        for (const ExceptionEntry& entry : series.Exceptions()) {
            if (entry.added != 0) {
                additions.push_back(entry.added);
            } else if (entry.removed != 0) {
                excluded.insert(entry.removed);
            }
        }
        std::sort(additions.begin(), additions.end());
        const std::string rule = IcalRuleMap::RuleText(series.Type(), series.First());
        // DTSTART is the first rule date that is not excluded.
        vel::TimeValue first = rule.empty() ? 0 : series.RuleNextAfter(series.First() - 1);
        // Ends at the first date that stands, or at 0 when the rule runs out. With a weekly rule
        // on the 1st, 8th and 15th and the first two excluded, DTSTART is the 15th.
        while (first != 0 && excluded.count(first) != 0) {
            first = series.RuleNextAfter(first);
        }
        if (first == 0) {
            // No rule dates: the additions alone, the first of them as DTSTART.
            if (additions.empty()) {
                return {};
            }
            // The first is an RDATE too, so that a series of one date stays a series.
            first = additions.front();
            addTime(ICAL_DTSTART_PROPERTY, first + timeOfDay);
        } else {
            addTime(ICAL_DTSTART_PROPERTY, first + timeOfDay);
            recurrence = icalrecurrencetype_from_string(rule.c_str());
            if (series.Last() != vel::kNoLimit) {
                // A timed series needs UNTIL in UTC, even though DTSTART has a TZID. The time of
                // day is added so that the occurrence on the last day itself is still within the
                // limit.
                recurrence.until = timed ? IcalTime::Utc(series.Last() + timeOfDay)
                                         : IcalTime::Date(series.Last());
            }
            pieces.push_back({ICAL_RRULE_PROPERTY, 0, {}, {}});
            for (const vel::TimeValue date : excluded) {
                // Exclusions before DTSTART are already left behind by it, and one on a day the
                // rule does not generate would exclude nothing. Asking for the next date after
                // date - 1 gives date itself only when the rule generates it.
                if (date > first && series.RuleNextAfter(date - 1) == date) {
                    addTime(ICAL_EXDATE_PROPERTY, date + timeOfDay);
                }
            }
        }
        for (const vel::TimeValue date : additions) {
            addTime(ICAL_RDATE_PROPERTY, date + timeOfDay);
        }
        // The end belongs to the first occurrence, and readers apply the same length to the
        // others.
        addEnd(first + timeOfDay);
    }
    const std::string summary = masked ? privateText_ : fields.GetRecordText();
    // Kept properties may hold private text too, so a masked event is written without them.
    const std::string kept = masked ? std::string() : fields.GetFieldText(kIcalKeptTag);
    // Holds references and a view to the locals above, so it must not outlive this call.
    const Event event{fields, record->Id(), pieces, recurrence, summary, kept, timed};
    if (!libicalOnly_) {
        // Nothing means some line is outside what the direct formatting handles, and libical then
        // writes the entire event.
        if (std::optional<std::string> text = QuickText(event)) {
            return std::move(*text);
        }
    }
    return LibicalText(event);
}

// Builds the component, prints it and frees it. This is the reference for QuickText: a change to
// the properties or their order here has to be made there too.
std::string IcalWriter::LibicalText(const Event& e) {
    icalcomponent* event = icalcomponent_new(ICAL_VEVENT_COMPONENT);
    for (const Piece& piece : e.pieces) {
        switch (piece.kind) {
            case ICAL_X_PROPERTY:
                AddX(event, piece.name.c_str(), piece.value);
                break;
            case ICAL_RRULE_PROPERTY: {
                icalrecurrencetype recurrence = e.recurrence;
                icalcomponent_add_property(event, icalproperty_new_rrule(recurrence));
                break;
            }
            case ICAL_DURATION_PROPERTY:
                icalcomponent_add_property(event, icalproperty_new_duration(icaldurationtype_null_duration()));
                break;
            default:
                icalcomponent_add_property(event, DateProperty(piece.kind, piece.time, e.timed));
                break;
        }
    }
    const ConstEventAccessor& fields = e.fields;
    icalcomponent_add_property(event, icalproperty_new_summary(e.summary.c_str()));
    if (fields.IsPrivate()) {
        icalcomponent_add_property(event, icalproperty_new_class(ICAL_CLASS_PRIVATE));
    }
    if (fields.Alarm() != 0) {
        icalcomponent* alarm = icalcomponent_new(ICAL_VALARM_COMPONENT);
        icalcomponent_add_property(alarm, icalproperty_new_action(ICAL_ACTION_DISPLAY));
        icaltriggertype trigger{};
        // With the time null, libical writes the trigger as the duration.
        trigger.time = icaltime_null_time();
        trigger.duration = icaldurationtype_from_int(AlarmSeconds(fields));
        icalcomponent_add_property(alarm, icalproperty_new_trigger(trigger));
        icalcomponent_add_property(alarm, icalproperty_new_description(e.summary.c_str()));
        icalcomponent_add_component(event, alarm);
    }
    // Must come before the two checks below: a UID or DTSTAMP that was kept wins, and adding ours
    // first would give the event two.
    IcalKept::Restore(e.kept, event);
    if (icalcomponent_get_first_property(event, ICAL_UID_PROPERTY) == nullptr) {
        const std::string uid = std::to_string(e.id) + uidSuffix_;
        icalcomponent_add_property(event, icalproperty_new_uid(uid.c_str()));
    }
    if (icalcomponent_get_first_property(event, ICAL_DTSTAMP_PROPERTY) == nullptr) {
        icalcomponent_add_property(event, icalproperty_new_dtstamp(IcalTime::Utc(now_)));
    }
    std::string text = Owned(icalcomponent_as_ical_string_r(event));
    // Frees the properties and the alarm along with the event.
    icalcomponent_free(event);
    return text;
}

// Entering the system zone's name in tzids keeps an original's zone of the same name from being
// written a second time.
std::string IcalWriter::Opening(std::set<std::string>& tzids) {
    std::string out(kHeader);
    if (zone_ != nullptr) {
        out += Owned(icalcomponent_as_ical_string_r(zone_));
        tzids.insert(zoneName_);
    }
    return out;
}

// Leaves out the zones of a masked event under the same condition as EventText, which does not
// write its original either.
void IcalWriter::AppendOriginalZones(const vel::RecordPtr& record, std::set<std::string>& tzids,
                                     std::string& out) {
    if (!record->Data().HasField(kIcalOriginalTag)) {
        return;
    }
    const ConstEventAccessor fields{vel::ConstRecordAccessor(record.get())};
    if (privateHidden_ && fields.IsPrivate()) {
        return;
    }
    const std::string original = IcalKept::UnchangedOriginal(fields);
    for (const std::string_view zone : TopComponents(SplitOriginal(original).first)) {
        // The first zone with a given TZID is the one written; later ones of that name are
        // dropped.
        if (tzids.insert(TzidOf(zone)).second) {
            out.append(zone);
        }
    }
}

// The event is made first, so that a record with nothing to write gives "" rather than an empty
// calendar.
std::string IcalWriter::ObjectText(const vel::RecordPtr& record) {
    const std::string event = EventText(record);
    if (event.empty()) {
        return {};
    }
    std::set<std::string> tzids;
    std::string out = Opening(tzids);
    AppendOriginalZones(record, tzids, out);
    out += event;
    out += kFooter;
    return out;
}

// Goes through the records twice, because the zones of all originals come before the first event.
// flush receives the text gathered so far and has to empty it; whatever it leaves would be passed
// to it again.
IcalExportOutcome IcalWriter::Write(const std::function<bool(std::string&)>& flush,
                                    const Progress& progress) {
    IcalExportOutcome outcome;
    // The zones: the system's, then those of the originals written back.
    std::set<std::string> tzids;
    std::string out = Opening(tzids);
    for (const vel::RecordPtr& record : records_) {
        AppendOriginalZones(record, tzids, out);
    }
    for (size_t n = 0; n < records_.size(); ++n) {
        const std::string text = EventText(records_[n]);
        if (!text.empty()) {
            out += text;
            ++outcome.events;
        }
        // Counts records, not events written: the first flush comes after record 512. When flush
        // fails the status stays 0 here, and WriteFile takes the error from closing the file.
        if ((n + 1) % kEventsPerFlush == 0 && !flush(out)) {
            return outcome;
        }
        // Also counts records that gave no text, so n reaches total.
        if (progress && !progress(n + 1, records_.size())) {
            outcome.status = vel::kErrCancelled;
            return outcome;
        }
    }
    out += kFooter;
    flush(out);
    return outcome;
}

IcalExportOutcome IcalWriter::WriteFile(const std::string& path, const Progress& progress) {
    vel::FileWriter file(path);
    IcalExportOutcome outcome;
    // If the file could not be opened nothing is written, and the code from Close below is what
    // gets reported.
    if (file.Status() == 0) {
        outcome = Write(
            [&file](std::string& text) {
                file.Write(text);
                text.clear();
                return file.Status() == 0;
            },
            progress);
    }
    // An earlier status, such as a cancelled export, is not replaced by the one from closing.
    if (const int16_t closed = file.Close(); closed != 0 && outcome.status == 0) {
        outcome.status = closed;
        outcome.info = path;
    }
    return outcome;
}

// Gathers the same flushes in memory; the outcome is dropped, so only the text tells what was
// written.
std::string IcalWriter::WriteText() {
    std::string all;
    Write(
        [&all](std::string& text) {
            all += text;
            text.clear();
            return true;
        },
        {});
    return all;
}

}  // namespace cal
