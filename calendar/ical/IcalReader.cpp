/*
 * Turns iCalendar text into calendar records. ReadText first has IcalChunks check and split the
 * text, gathers the time zones, and then reads the events one by one. ReadEvent gets the parts of
 * an event from the quick reader or, when that declines, from libical through PartsOf, so that
 * ReadParts has one form to deal with. ReadParts makes a banner, a one-time event or a repeating
 * series, and commits the record to the store or, without a store, adds it to read_. The zone
 * tables are filled and freed within one ReadText call, and ReadParts relies on them.
 */
#include "ical/IcalReader.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>

#include <velcore/DateParts.h>
#include <velcore/ErrorCodes.h>
#include <velcore/FileBytes.h>
#include <velcore/FileRef.h>
#include <velcore/TimeConstants.h>
#include <velcore/Utf8.h>

#include "core/CalendarRecord.h"
#include "core/CalendarStore.h"
#include "ical/IcalChunks.h"
#include "ical/IcalKept.h"
#include "ical/IcalQuickEvent.h"
#include "ical/IcalRuleMap.h"
#include "ical/IcalTime.h"
#include "rules/DateRules.h"
#include "rules/EventAccessor.h"
#include "rules/EventFields.h"
#include "rules/Recurrence.h"
#include "rules/RuleWalker.h"

namespace cal {
namespace {

struct ComponentFree {
    void operator()(icalcomponent* c) const { icalcomponent_free(c); }
};
using Component = std::unique_ptr<icalcomponent, ComponentFree>;

// Dates of a rule before the first the calendar's type gives are looked for this
// far at most (yearly on 29 February waits eight years).
constexpr size_t kMaxGapDates = 400;

// libical keeps the position of such a walk inside the component, so a finished list lets the
// caller start other walks while going through it. The pointers stay owned by event.
std::vector<icalproperty*> PropertiesOf(icalcomponent* event, icalproperty_kind kind) {
    std::vector<icalproperty*> found;
    for (icalproperty* p = icalcomponent_get_first_property(event, kind); p != nullptr;
         p = icalcomponent_get_next_property(event, kind)) {
        found.push_back(p);
    }
    return found;
}

bool SameName(const char* a, const char* b) {
    for (; *a != '\0' && *b != '\0'; ++a, ++b) {
        if (std::toupper(static_cast<unsigned char>(*a)) != std::toupper(static_cast<unsigned char>(*b))) {
            return false;
        }
    }
    // Equal only if both ended together, so a name that just begins with the other does not match.
    return *a == *b;
}

icalproperty* XProperty(icalcomponent* event, const char* name) {
    for (icalproperty* p = icalcomponent_get_first_property(event, ICAL_X_PROPERTY); p != nullptr;
         p = icalcomponent_get_next_property(event, ICAL_X_PROPERTY)) {
        const char* x = icalproperty_get_x_name(p);
        if (x != nullptr && SameName(x, name)) {
            return p;
        }
    }
    return nullptr;
}

std::string XValue(icalcomponent* event, const char* name) {
    icalproperty* p = XProperty(event, name);
    const char* value = p != nullptr ? icalproperty_get_value_as_string(p) : nullptr;
    return value != nullptr ? value : "";
}

// "A/B" as two numbers.
bool ReadPair(const std::string& text, long long& a, long long& b) {
    char extra = 0;
    // extra catches text after the pair: "9/30" fills two fields, "9/30x" fills three and is
    // refused.
    return std::sscanf(text.c_str(), "%lld/%lld%c", &a, &b, &extra) == 2;
}

std::optional<Colour> ReadColour(const std::string& text) {
    unsigned red = 0;
    unsigned green = 0;
    unsigned blue = 0;
    char extra = 0;
    // Thirteen is the # and three groups of four hex digits: "#FFFF00008000" gives red 0xFFFF,
    // green 0 and blue 0x8000.
    if (text.size() != 13 || std::sscanf(text.c_str(), "#%4x%4x%4x%c", &red, &green, &blue, &extra) != 3) {
        return std::nullopt;
    }
    return Colour{uint16_t(red), uint16_t(green), uint16_t(blue)};
}

vel::TimeValue AddYears(vel::TimeValue date, int years) {
    vel::DateParts parts;
    vel::SecondsToDateParts(date, parts);
    parts.year = int16_t(parts.year + years);
    vel::TimeValue out = vel::kLastValidDate;
    if (!vel::DatePartsToSeconds(parts, out) || out > vel::kLastValidDate) {
        return vel::kLastValidDate;
    }
    return out;
}

// The dates (midnights, in order, each once) rule gives from start, a wall-clock time
// or a DATE, up to the date end and at most max of them. The iterator's own end is
// held to end so that a rule that never matches cannot run on.
std::vector<vel::TimeValue> Expand(icalrecurrencetype rule, const icaltimezone* zone,
                                   const icaltimetype& start, vel::TimeValue end, size_t max) {
    std::vector<vel::TimeValue> dates;
    // UNTIL is worked out as a local date here and can lower end but not raise it. One that cannot
    // be converted leaves no dates if it lies before 1905, and otherwise leaves end as it was.
    if (!icaltime_is_null_time(rule.until)) {
        const icaltimezone* in = icaltime_is_utc(rule.until) ? icaltimezone_get_utc_timezone() : zone;
        const std::optional<vel::TimeValue> until = IcalTime::ToLocal(rule.until, in);
        if (until) {
            end = std::min(end, vel::Midnight(*until));
        } else if (rule.until.year < 1905) {
            return dates;
        }
    }
    const size_t count = rule.count > 0 ? size_t(rule.count) : 0;
    // For a timed start the iterator runs to the last second of end's day, 86399 seconds after its
    // midnight, so that occurrences late on that day still come.
    rule.until = start.is_date ? IcalTime::Date(end) : IcalTime::WallClock(end + vel::kSecondsPerDay - 1);
    rule.count = 0;  // counted below, against the end
    icalrecur_iterator* walk = icalrecur_iterator_new(rule, start);
    if (walk == nullptr) {
        return dates;
    }
    size_t given = 0;
    for (icaltimetype t = icalrecur_iterator_next(walk); !icaltime_is_null_time(t) && dates.size() < max;
         t = icalrecur_iterator_next(walk)) {
        // Each occurrence uses up the count, also one that is dropped below as out of range or as
        // a second one on the same day.
        if (count != 0 && ++given > count) {
            break;
        }
        // The occurrence is converted as a bare date, so its time of day and zone cannot move it
        // to a neighbouring day.
        icaltimetype day = t;
        day.is_date = 1;
        const std::optional<vel::TimeValue> date = IcalTime::ToLocal(day, nullptr);
        if (!date) {
            // Past 2038 later occurrences cannot come back into range, while one before the range
            // may be followed by valid ones.
            if (t.year > 2038) {
                break;
            }
            continue;
        }
        if (*date > end) {
            break;
        }
        // A rule can give several times on one day. They come next to each other, so comparing
        // with the last date is enough.
        if (dates.empty() || dates.back() != *date) {
            dates.push_back(*date);
        }
    }
    icalrecur_iterator_free(walk);
    return dates;
}

// The last date of a rule ending at until: the day of until, or the day before when
// the event's time of day comes later than until's on it.
vel::TimeValue LastDateOf(const icaltimetype& until, const icaltimezone* zone, vel::TimeValue timeOfDay) {
    // For an event at 10:00, an UNTIL of 09:00 local time on 5 May makes 4 May the last date; an
    // UNTIL of 10:00, or a bare date, keeps 5 May.
    const icaltimezone* in = icaltime_is_utc(until) ? icaltimezone_get_utc_timezone() : zone;
    const std::optional<vel::TimeValue> local = IcalTime::ToLocal(until, in);
    if (!local) {
        // Beyond the calendar's range the series has no limit; before it, the last date lies ahead
        // of the first valid time, so no date is left.
        return until.year > 2038 ? vel::kNoLimit : vel::kFirstValidTime - vel::kSecondsPerDay;
    }
    if (!until.is_date && vel::TimeOfDay(*local) < timeOfDay) {
        return vel::Midnight(*local) - vel::kSecondsPerDay;
    }
    return vel::Midnight(*local);
}

// The date of an EXDATE or RDATE value.
std::optional<vel::TimeValue> DateOf(const icaltimetype& time, const icaltimezone* zone) {
    const std::optional<vel::TimeValue> local = IcalTime::ToLocal(time, zone);
    if (!local) {
        return std::nullopt;
    }
    return vel::Midnight(*local);
}

}  // namespace

IcalReader::IcalReader(CalendarStore& store, vel::TimeValue today) : store_(&store), today_(today) {
    // With fatal errors on, libical aborts the process on a bad value. The setting is global to
    // the library, not to this reader.
    icalerror_set_errors_are_fatal(0);
}

IcalReader::IcalReader(vel::TimeValue today) : store_(nullptr), today_(today) {
    icalerror_set_errors_are_fatal(0);
}

IcalReader::~IcalReader() {
    FreeZones();
}

// zones_ points to zones that ownZones_ owns, so both are emptied together. A second call finds
// nothing to free.
void IcalReader::FreeZones() {
    for (icaltimezone* zone : ownZones_) {
        icaltimezone_free(zone, 1);
    }
    ownZones_.clear();
    zones_.clear();
}

IcalImportOutcome IcalReader::ReadFile(const std::string& path, const Progress& progress) {
    std::string text;
    if (const int16_t status = vel::ReadFileBytes(path, text, kMaxFileBytes); status != 0) {
        IcalImportOutcome outcome;
        outcome.status = status;
        outcome.info = path;
        if (status == vel::kErrFieldTooLarge) {
            outcome.status = vel::kErrBadExchangeFile;
            outcome.info = vel::FileNameOfPath(path) + ": a file larger than 512 MB";
        }
        return outcome;
    }
    IcalImportOutcome outcome = ReadText(text, progress);
    if (outcome.status == vel::kErrBadExchangeFile) {
        outcome.info = vel::FileNameOfPath(path) + ", " + outcome.info;
    }
    return outcome;
}

IcalImportOutcome IcalReader::ReadText(std::string_view text, const Progress& progress) {
    IcalImportOutcome outcome;
    const IcalChunks chunks(text);
    // A damaged text ends here, before read_ is cleared, so the events of an earlier call are
    // still there.
    if (!chunks.Problem().empty()) {
        outcome.status = vel::kErrBadExchangeFile;
        outcome.info = chunks.Problem();
        return outcome;
    }
    FreeZones();
    read_.clear();
    size_t events = 0;
    // The zones are gathered in a pass of their own because an event may stand before the
    // VTIMEZONE it names. The events are counted here too, since progress needs the total from the
    // start.
    for (const IcalChunks::Chunk& chunk : chunks.Components()) {
        if (chunk.name == "VEVENT") {
            ++events;
            continue;
        }
        if (chunk.name != "VTIMEZONE") {
            ++outcome.skipped;
            continue;
        }
        icalcomponent* parsed = icalparser_parse_string(std::string(chunk.text).c_str());
        if (parsed == nullptr) {
            continue;
        }
        if (icalcomponent_isa(parsed) != ICAL_VTIMEZONE_COMPONENT) {
            icalcomponent_free(parsed);
            continue;
        }
        icaltimezone* zone = icaltimezone_new();
        // On success the zone owns parsed. On failure both are still ours and are freed one by
        // one.
        if (icaltimezone_set_component(zone, parsed) == 0) {
            icalcomponent_free(parsed);
            icaltimezone_free(zone, 1);
            continue;
        }
        ownZones_.push_back(zone);
        if (const char* tzid = icaltimezone_get_tzid(zone)) {
            // A repeated TZID replaces the entry by the later zone; the earlier one is still in
            // ownZones_ to be freed. The text is kept for the originals of approximated events.
            zones_[tzid] = Zone{zone, std::string(chunk.text)};
        }
    }
    size_t n = 0;
    for (const IcalChunks::Chunk& chunk : chunks.Components()) {
        if (chunk.name != "VEVENT") {
            continue;
        }
        switch (ReadEvent(chunk.text)) {
            case Result::kAccepted:
                ++outcome.accepted;
                break;
            case Result::kApproximated:
                ++outcome.accepted;
                ++outcome.approximated;
                break;
            case Result::kRefused:
                ++outcome.refused;
                break;
        }
        // Cancelling stops after the event just read; what was accepted up to then stays committed
        // or in read_.
        if (progress && !progress(++n, events)) {
            outcome.status = vel::kErrCancelled;
            break;
        }
    }
    FreeZones();
    return outcome;
}

// The file's own definitions go before libical's zones of the same name. Null means that no zone
// is named or that none was found under the name.
const icaltimezone* IcalReader::ZoneNamed(const std::string& name) {
    if (name.empty()) {
        return nullptr;
    }
    if (const auto found = zones_.find(name); found != zones_.end()) {
        return found->second.zone;
    }
    // A zone the file names without describing it: the system's database by name.
    if (icaltimezone* builtin = icaltimezone_get_builtin_timezone(name.c_str())) {
        return builtin;
    }
    return icaltimezone_get_builtin_timezone_from_tzid(name.c_str());
}

IcalEventParts IcalReader::PartsOf(icalcomponent* event) {
    IcalEventParts parts;
    const auto timeOf = [](icalproperty* p, icaltimetype time) {
        IcalEventParts::Time out;
        out.time = time;
        icalparameter* parameter = icalproperty_get_first_parameter(p, ICAL_TZID_PARAMETER);
        const char* name = parameter != nullptr ? icalparameter_get_tzid(parameter) : nullptr;
        out.tzid = name != nullptr ? name : "";
        return out;
    };
    if (icalproperty* p = icalcomponent_get_first_property(event, ICAL_DTSTART_PROPERTY)) {
        parts.start = timeOf(p, icalproperty_get_dtstart(p));
    }
    if (icalproperty* p = icalcomponent_get_first_property(event, ICAL_DTEND_PROPERTY)) {
        parts.end = timeOf(p, icalproperty_get_dtend(p));
    } else if (icalproperty* length = icalcomponent_get_first_property(event, ICAL_DURATION_PROPERTY)) {
        parts.durationSeconds = icaldurationtype_as_int(icalproperty_get_duration(length));
    }
    const char* summary = icalcomponent_get_summary(event);
    parts.summary = summary != nullptr ? summary : "";
    if (icalproperty* level = icalcomponent_get_first_property(event, ICAL_CLASS_PROPERTY)) {
        const icalproperty_class value = icalproperty_get_class(level);
        parts.isPrivate = value == ICAL_CLASS_PRIVATE || value == ICAL_CLASS_CONFIDENTIAL;
    }

    // The first alarm before (or at) the start is the event's; others are kept.
    icalcomponent* usedAlarm = nullptr;
    for (icalcomponent* alarm = icalcomponent_get_first_component(event, ICAL_VALARM_COMPONENT);
         alarm != nullptr && usedAlarm == nullptr;
         alarm = icalcomponent_get_next_component(event, ICAL_VALARM_COMPONENT)) {
        icalproperty* trigger = icalcomponent_get_first_property(alarm, ICAL_TRIGGER_PROPERTY);
        if (trigger == nullptr) {
            continue;
        }
        const icaltriggertype value = icalproperty_get_trigger(trigger);
        icalparameter* related = icalproperty_get_first_parameter(trigger, ICAL_RELATED_PARAMETER);
        const int seconds = icaldurationtype_as_int(value.duration);
        // An alarm at a fixed time, after the start, or measured from the end is passed over and
        // stays in the kept lines. TRIGGER:-PT15M gives seconds = -900 and a lead of 900.
        if (!icaltime_is_null_time(value.time) || seconds > 0 ||
            (related != nullptr && icalparameter_get_related(related) == ICAL_RELATED_END)) {
            continue;
        }
        usedAlarm = alarm;
        parts.hasAlarm = true;
        parts.alarmLead = vel::TimeValue(-seconds);
    }

    for (icalproperty* p : PropertiesOf(event, ICAL_RRULE_PROPERTY)) {
        parts.rules.push_back(icalproperty_get_rrule(p));
    }
    for (icalproperty* p : PropertiesOf(event, ICAL_RDATE_PROPERTY)) {
        const icaldatetimeperiodtype value = icalproperty_get_rdate(p);
        parts.added.push_back(timeOf(p, icaltime_is_null_time(value.time) ? value.period.start : value.time));
    }
    for (icalproperty* p : PropertiesOf(event, ICAL_EXDATE_PROPERTY)) {
        parts.removed.push_back(timeOf(p, icalproperty_get_exdate(p)));
    }
    parts.bannerColour = XValue(event, "X-VELCORE-BANNER-COLOR");
    parts.bannerSpan = XValue(event, "X-VELCORE-BANNER-SPAN");
    parts.bannerPlacement = XValue(event, "X-VELCORE-BANNER-PLACEMENT");
    // This has to follow the choice of the alarm, which is left out of the kept lines because it
    // has fields of its own.
    parts.kept = IcalKept::KeptLines(event, usedAlarm);
    return parts;
}

IcalReader::Result IcalReader::ReadEvent(std::string_view raw) {
    IcalEventParts parts;
    if (libicalOnly_ || !IcalQuickEvent::Read(raw, parts)) {
        const Component parsed(icalparser_parse_string(std::string(raw).c_str()));
        if (parsed == nullptr || icalcomponent_isa(parsed.get()) != ICAL_VEVENT_COMPONENT) {
            return Result::kRefused;
        }
        parts = PartsOf(parsed.get());
    }
    return ReadParts(parts, raw);
}

// Each refusal returns before the record is committed or added to read_. The three kinds of event
// are filled in separate branches; what follows from SetFieldText on is common to them.
IcalReader::Result IcalReader::ReadParts(const IcalEventParts& parts, std::string_view raw) {
    if (!parts.start) {
        return Result::kRefused;
    }
    const icaltimetype startTime = parts.start->time;
    const icaltimezone* zone = ZoneNamed(parts.start->tzid);
    const std::optional<vel::TimeValue> start = IcalTime::ToLocal(startTime, zone);
    if (!start) {
        return Result::kRefused;
    }
    const bool timed = !startTime.is_date;
    std::optional<vel::TimeValue> duration;
    if (parts.end) {
        const std::optional<vel::TimeValue> end = IcalTime::ToLocal(parts.end->time, ZoneNamed(parts.end->tzid));
        // An end before the start, or one that does not convert, gives an event without a duration
        // and does not refuse it. DURATION is not consulted then.
        if (end && *end >= *start) {
            duration = *end - *start;
        }
    } else if (parts.durationSeconds && *parts.durationSeconds >= 0) {
        duration = vel::TimeValue(*parts.durationSeconds);
    }

    std::string text = vel::Utf8Valid(parts.summary);
    text.resize(vel::Utf8PrefixLength(text, kTextBuffer - 1));
    const bool isPrivate = parts.isPrivate;

    const std::vector<icalrecurrencetype>& rules = parts.rules;
    const bool repeating = !rules.empty() || !parts.added.empty();
    const std::optional<Colour> colour = ReadColour(parts.bannerColour);
    // An all-day event of 1 to 3 May has DTEND 4 May, three days long, and becomes a banner. One
    // of a single day does so just when it has a banner colour.
    const bool banner = !repeating && !timed &&
                        (colour.has_value() || (duration && *duration > vel::kSecondsPerDay));

    vel::RecordPtr record = store_ != nullptr ? store_->NewRecord() : std::make_shared<CalendarRecord>();
    EventAccessor fields(record);
    uint32_t flags = (timed ? EventAccessor::kTimedFlag : 0) |
                     (isPrivate ? EventAccessor::kPrivateFlag : 0);
    bool approximated = false;
    if (banner) {
        // The bar covers the dates from DTSTART to the day before DTEND; the span
        // written beside it gives the bar's exact times while it covers those dates.
        const vel::TimeValue days = duration ? std::max<vel::TimeValue>(*duration, vel::kSecondsPerDay)
                                             : vel::kSecondsPerDay;
        // For 1 May with DTEND 4 May, days is three days and barLength two, so the bar ends on 3
        // May.
        vel::TimeValue barStart = *start;
        vel::TimeValue barLength = days - vel::kSecondsPerDay;
        long long time = 0;
        long long length = 0;
        // The span is taken only if the bar still ends on its last covered date. For 1 May with
        // DTEND 4 May, "32400/172800" runs from 09:00 on 1 May to 09:00 on 3 May, which fits; with
        // DTEND moved to 5 May it does not, and whole days are used. The length is compared with
        // the room left, so that start, time and length together stay below 0xFFFFFFFF.
        if (ReadPair(parts.bannerSpan, time, length) && time >= 0 &&
            time < vel::kSecondsPerDay && length >= 0 && length < 0xFFFFFFFFll - *start - time &&
            vel::Midnight(vel::TimeValue(*start + time + length)) == *start + days - vel::kSecondsPerDay) {
            barStart = *start + vel::TimeValue(time);
            barLength = vel::TimeValue(length);
        }
        long long offset = 0;
        long long scale = 0;
        BannerPlacement placement;
        if (ReadPair(parts.bannerPlacement, offset, scale) &&
            offset >= -32768 && offset <= 32767 && scale >= -32768 && scale <= 32767) {
            placement = {int16_t(offset), int16_t(scale)};
        }
        if (CheckImportInterval(barStart, barLength) == IntervalCheck::kRejected) {
            return Result::kRefused;
        }
        fields.InitEvent(kBannerEvent, 0, 0, 0, flags & EventAccessor::kPrivateFlag);
        fields.MakeBanner(barStart, barLength, placement);
        if (colour) {
            fields.SetBannerColour(*colour);
        }
    } else if (!repeating) {
        vel::TimeValue at = *start;
        vel::TimeValue length = duration.value_or(0);
        // A day's event is its whole day for the range check, and keeps no duration.
        vel::TimeValue checked = timed ? length : vel::kSecondsPerDay;
        if (CheckImportInterval(at, checked) == IntervalCheck::kRejected) {
            return Result::kRefused;
        }
        fields.InitEvent(kOneTimeEvent, at, 0, 0, flags);
        if (timed && duration) {
            fields.SetDuration(checked);
        }
    } else {
        const vel::TimeValue startDate = vel::Midnight(*start);
        const vel::TimeValue timeOfDay = timed ? vel::TimeOfDay(*start) : 0;
        const icaltimetype wall = timed ? IcalTime::WallClock(*start) : IcalTime::Date(*start);
        // Unless a rule maps, this stays a Special series, whose dates come from additions; an
        // event with RDATEs and no rule is one.
        int16_t type = kRepeatSpecial;
        vel::TimeValue first = startDate;
        vel::TimeValue last = vel::kNoLimit;
        // DTSTART is always an occurrence, whatever the rule.
        std::vector<vel::TimeValue> additions{startDate};
        const std::optional<IcalRuleMap::Mapped> mapped =
            rules.size() == 1 ? IcalRuleMap::FromRule(rules[0], startDate)
                              : std::nullopt;
        if (mapped) {
            const icalrecurrencetype& rule = rules[0];
            type = mapped->type;
            first = mapped->first;
            // The type may begin later than DTSTART. With DTSTART on 1 March and first on 5 March,
            // the occurrences up to 4 March become single additions. COUNT and UNTIL are taken off
            // here because the steps below apply them.
            if (first > startDate) {
                icalrecurrencetype open = rule;
                open.count = 0;
                open.until = icaltime_null_time();
                for (const vel::TimeValue date :
                     Expand(open, zone, wall, first - vel::kSecondsPerDay, kMaxGapDates)) {
                    additions.push_back(date);
                }
            }
            if (rule.count > 0) {
                // The series ends at the date of its last counted occurrence.
                approximated = true;
                const RuleWalker walker(type, first, vel::kNoLimit);
                std::vector<vel::TimeValue> extra;
                for (const vel::TimeValue date : additions) {
                    if (!walker.Generates(date)) {
                        extra.push_back(date);
                    }
                }
                std::sort(extra.begin(), extra.end());
                size_t counted = 0;
                size_t next = 0;
                // Asking after first - 1 lets first itself be the answer. A 0 from NextAfter is
                // taken below as no further date.
                vel::TimeValue ruleDate = walker.NextAfter(first - 1);
                vel::TimeValue lastDate = 0;
                while (counted < size_t(rule.count)) {
                    const vel::TimeValue fromExtra = next < extra.size() ? extra[next] : vel::kNoLimit;
                    const vel::TimeValue fromRule = ruleDate != 0 ? ruleDate : vel::kNoLimit;
                    const vel::TimeValue date = std::min(fromExtra, fromRule);
                    // Running out of dates before the count is reached leaves the series without
                    // an end.
                    if (date == vel::kNoLimit || date > vel::kLastValidDate) {
                        lastDate = vel::kNoLimit;
                        break;
                    }
                    ++counted;
                    lastDate = date;
                    if (date == fromExtra) {
                        ++next;
                    }
                    if (date == fromRule) {
                        ruleDate = walker.NextAfter(ruleDate);
                    }
                }
                // If the count ends before first, the limit becomes the day before first, so that
                // the type gives no dates. With first on 5 March and the last counted date on 3
                // March, last is 4 March.
                last = lastDate == vel::kNoLimit || lastDate >= first ? lastDate : first - vel::kSecondsPerDay;
                additions.erase(std::remove_if(additions.begin(), additions.end(),
                                               [lastDate](vel::TimeValue d) { return d > lastDate; }),
                                additions.end());
            } else if (!icaltime_is_null_time(rule.until)) {
                last = LastDateOf(rule.until, zone, timeOfDay);
                additions.erase(std::remove_if(additions.begin(), additions.end(),
                                               [last](vel::TimeValue d) { return d > last; }),
                                additions.end());
            }
        } else if (!rules.empty()) {
            // Its dates in a bounded window, as a Special series.
            approximated = true;
            // The window is counted from today when DTSTART lies further back, so that its end
            // lies ahead for an old event too. AddYears keeps the end within the valid range.
            const vel::TimeValue end = AddYears(std::max(startDate, today_), kWindowYears);
            for (const icalrecurrencetype& rule : rules) {
                for (const vel::TimeValue date : Expand(rule, zone, wall, end, kMaxSpecialDates)) {
                    additions.push_back(date);
                }
            }
        }
        // RDATEs are added after COUNT and UNTIL have cut the list, since these bound just the
        // rule.
        for (const IcalEventParts::Time& p : parts.added) {
            if (const auto date = DateOf(p.time, ZoneNamed(p.tzid))) {
                additions.push_back(*date);
            }
        }
        std::vector<vel::TimeValue> exclusions;
        for (const IcalEventParts::Time& p : parts.removed) {
            // Each value is converted in its own line's zone and matched by date, not by time of
            // day.
            if (const auto date = DateOf(p.time, ZoneNamed(p.tzid))) {
                exclusions.push_back(*date);
            }
        }
        std::sort(additions.begin(), additions.end());
        additions.erase(std::unique(additions.begin(), additions.end()), additions.end());
        std::sort(exclusions.begin(), exclusions.end());
        exclusions.erase(std::unique(exclusions.begin(), exclusions.end()), exclusions.end());
        if (additions.size() > kMaxSpecialDates + kMaxGapDates) {
            additions.resize(kMaxSpecialDates + kMaxGapDates);
            approximated = true;
        }
        // This walker has the final limit. A date it gives needs no entry of its own.
        const RuleWalker walker(type, first, last);
        ExceptionList entries;
        // An entry with 0 first adds a date. The date has to fall inside the valid range, and one
        // that an EXDATE also names is left out.
        for (const vel::TimeValue date : additions) {
            if (!std::binary_search(exclusions.begin(), exclusions.end(), date) &&
                !walker.Generates(date) && date >= vel::kFirstValidTime && date <= vel::kLastValidDate) {
                entries.push_back({0, date});
            }
        }
        for (const vel::TimeValue date : exclusions) {
            // An entry with 0 second takes a date out. An EXDATE for a date the series does not
            // give needs none.
            if (walker.Generates(date)) {
                entries.push_back({date, 0});
            }
        }
        const vel::TimeValue seriesStart = (type == kRepeatSpecial ? startDate : first) + timeOfDay;
        fields.InitEvent(kRepeatingEvent, seriesStart, 0, 0, flags);
        if (timed && duration) {
            fields.SetDuration(*duration);
        }
        RecurrenceIterator series(record);
        // The rule and its exceptions have to be in place before the test for an empty series. One
        // whose dates are all excluded is refused.
        series.SetRule(type, first, last, 0, 0);
        series.WriteExceptions(entries);
        if (series.IsSeriesEmpty()) {
            return Result::kRefused;
        }
    }
    fields.SetFieldText(vel::kTextTag, text);
    if (parts.hasAlarm) {
        fields.SetAlarm(1);
        fields.SetAlarmLead(parts.alarmLead);
    }
    if (!parts.kept.empty()) {
        fields.SetFieldText(kIcalKeptTag, parts.kept);
    }
    if (approximated) {
        std::string original;
        // The zones that raw names go in front of it, so that the original carries their
        // definitions with it. Both spellings of the parameter are looked for, TZID=Name and
        // TZID="Name".
        for (const auto& [tzid, zoneEntry] : zones_) {
            if (raw.find("TZID=" + tzid) != std::string_view::npos ||
                raw.find("TZID=\"" + tzid + "\"") != std::string_view::npos) {
                original += zoneEntry.text;
            }
        }
        original.append(raw);
        // The fingerprint is taken here, so text, alarm, times and rule must be set by now. A
        // later change to one of them would make IcalKept::UnchangedOriginal treat the event as
        // edited.
        IcalKept::KeepOriginal(fields, original);
    }
    if (store_ != nullptr) {
        store_->CommitRecord(*record);
    } else {
        read_.push_back(record);
    }
    return approximated ? Result::kApproximated : Result::kAccepted;
}

}  // namespace cal
