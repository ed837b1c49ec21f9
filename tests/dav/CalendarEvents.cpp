/*
 * Fills a calendar store with a repeatable mix of events, and turns a store into sorted lines of
 * text so that two stores can be compared as vectors. The writer takes an event's kind from its
 * index and its dates and lengths from a seeded generator, and commits each record once its fields
 * are complete. The reader leaves out record ids and sorts its lines, so neither ids nor storage
 * order affect the comparison.
 */
#include "CalendarEvents.h"

#include <algorithm>
#include <random>

#include <velcore/TimeConstants.h>

#include "rules/EventAccessor.h"
#include "rules/EventFields.h"
#include "rules/Recurrence.h"

namespace vel::test {
namespace {

constexpr TimeValue kDay = kSecondsPerDay;

}  // namespace

void AddEveryKindOfEvent(cal::CalendarStore& store, size_t count) {
    // The fixed seed gives the same events on each run of one build. The sequence of pick calls
    // matters too: a call added early shifts the draws of the events after it.
    std::mt19937 random(20260101);
    const auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    const char* const texts[] = {"Lunch", "Dentist, \"upstairs\"; bring card", "Ünïcode café ☕",
                                 "Two\nlines", "Back-slash \\ and comma, too"};
    for (size_t i = 0; i < count; ++i) {
        RecordPtr record = store.NewRecord();
        cal::EventAccessor event(record);
        const TimeValue date =
            kFirstValidTime + TimeValue(pick(0, int((kLastValidDate - kFirstValidTime) / kDay))) * kDay;
        // A quarter of an hour of the day, from 0 to 95 * 900 = 85500 seconds, which is 23:45.
        const TimeValue timeOfDay = TimeValue(pick(0, 95)) * 900;
        // 7 and the 8 of the switch share no factor, so 56 events give each remainder of 8 a
        // private one.
        const bool isPrivate = i % 7 == 3;
        const uint32_t privateFlag = isPrivate ? cal::EventAccessor::kPrivateFlag : 0;
        const uint32_t line = uint32_t(i % 5);
        switch (i % 8) {
            case 0:
                event.InitEvent(cal::kOneTimeEvent, date, line, 0, privateFlag);
                break;
            case 1:
                event.InitEvent(cal::kOneTimeEvent, date + timeOfDay, line, 1,
                                cal::EventAccessor::kTimedFlag | privateFlag);
                // Cut so that the event ends within its day: from 23:45 at most 86400 - 1 - 85500
                // = 899 seconds are left.
                event.SetDuration(std::min<TimeValue>(TimeValue(pick(1, 12)) * 1800, kDay - 1 - timeOfDay));
                event.SetAlarmLead(TimeValue(pick(0, 120)) * 60);
                break;
            case 2:
                event.InitEvent(cal::kOneTimeEvent, date + timeOfDay, line, 0,
                                cal::EventAccessor::kTimedFlag | privateFlag);
                break;
            case 3: {
                event.InitEvent(cal::kBannerEvent, 0, line, 0, privateFlag);
                // Held 40 days before the last valid date, so that even the longest banner, 20
                // days and 23 hours from a start at 23:00, ends inside the range.
                const TimeValue start = std::min<TimeValue>(date, kLastValidDate - 40 * kDay) + TimeValue(pick(0, 23)) * 3600;
                event.MakeBanner(start, TimeValue(pick(1, 20)) * kDay + TimeValue(pick(0, 23)) * 3600,
                                 {int16_t(pick(0, 40)), int16_t(pick(0, 80))});
                event.SetBannerColour({uint16_t(pick(0, 65535)), uint16_t(pick(0, 65535)), uint16_t(pick(0, 65535))});
                break;
            }
            // Remainders 4 to 7 land here, so half of each block of eight events are series. i / 8
            // moves the type on once a block: events 4 to 7 take kRepeatDaily, 12 to 15 the next
            // value, and 80 events go through all ten.
            default: {
                // Every repeat type in turn, timed or not, open or ending.
                const int16_t type = int16_t(cal::kRepeatDaily + (i / 8) % 10);
                const bool timed = i % 3 != 0;
                event.InitEvent(cal::kRepeatingEvent, date + (timed ? timeOfDay : 0), line, i % 4 == 0 ? 1 : 0,
                                (timed ? cal::EventAccessor::kTimedFlag : 0) | privateFlag);
                if (timed && i % 2 == 0) {
                    event.SetDuration(3600);
                }
                if (i % 4 == 0) {
                    event.SetAlarmLead(600);
                }
                // date is at most kLastValidDate, so the capped end never falls before the start.
                const TimeValue last = i % 5 == 0 ? kNoLimit
                                                  : std::min<TimeValue>(date + TimeValue(pick(30, 4000)) * kDay,
                                                                        kLastValidDate);
                cal::RecurrenceIterator series(record);
                series.SetRule(type, date, last, 0, 0);
                cal::ExceptionList entries;
                if (type == cal::kRepeatSpecial) {
                    for (int n = 1; n <= 6; ++n) {
                        entries.push_back({0, date + TimeValue(n * pick(1, 40)) * kDay});
                    }
                } else {
                    // Two of its dates left out, one date of its own added.
                    TimeValue t = series.RuleNextAfter(date - 1);
                    // 0 means that the rule has no further date. The first date is passed over, so
                    // the second and third are left out: a daily series from day 10 loses days 11
                    // and 12.
                    t = t != 0 ? series.RuleNextAfter(t) : 0;
                    if (t != 0 && t <= last) {
                        entries.push_back({t, 0});
                        const TimeValue u = series.RuleNextAfter(t);
                        if (u != 0 && u <= last) {
                            entries.push_back({u, 0});
                        }
                    }
                    const TimeValue extra = date + 1 * kDay;
                    // The next day is added only if the rule does not give it already; in a daily
                    // series it does, and nothing is added.
                    if (extra <= last && series.RuleNextAfter(extra - 1) != extra) {
                        entries.push_back({0, extra});
                    }
                }
                // Each entry holds one date and a zero, so the larger of the two is its date, and
                // removals and additions sort together by day.
                std::sort(entries.begin(), entries.end(), [](const cal::ExceptionEntry& a, const cal::ExceptionEntry& b) {
                    return std::max(a.removed, a.added) < std::max(b.removed, b.added);
                });
                series.WriteExceptions(entries);
                if (series.IsSeriesEmpty()) {
                    // Every date left out: the series as its rule alone, without an end.
                    series.SetRule(type, date, kNoLimit, 0, 0);
                    series.WriteExceptions({});
                }
                break;
            }
        }
        // The index makes each text unique, so a line that differs in a comparison points to its
        // event.
        event.SetFieldText(kTextTag, std::string(texts[i % 5]) + " " + std::to_string(i));
        store.CommitRecord(*record);
    }
}

std::vector<std::string> OccurrencesOf(cal::CalendarStore& store) {
    RecordList all;
    (void)store.QueryAll(all);
    std::vector<std::string> lines;
    for (const RecordPtr& record : all) {
        const cal::ConstEventAccessor event{ConstRecordAccessor(record.get())};
        // A series shows its time of day; its dates are listed below.
        const TimeValue start = event.Kind() == cal::kRepeatingEvent ? TimeOfDay(event.Start()) : event.Start();
        std::string line = std::to_string(event.Kind()) + "|" + event.GetRecordText() + "|" +
                           std::to_string(event.Flags()) + "|" + std::to_string(start) + "|" +
                           std::to_string(event.Duration()) + "|" + std::to_string(event.Alarm()) + "|" +
                           std::to_string(event.AlarmLead());
        if (event.Kind() == cal::kBannerEvent) {
            const cal::Colour colour = event.BannerColour();
            line += "|" + std::to_string(colour.red) + "," + std::to_string(colour.green) + "," +
                    std::to_string(colour.blue) + "|" + std::to_string(event.Placement().offset) + "," +
                    std::to_string(event.Placement().scale);
        }
        if (event.Kind() == cal::kRepeatingEvent) {
            const cal::ConstRecurrenceIterator series(event);
            line += "|";
            // Starting one second early lets a date at kFirstValidTime itself count. A series
            // without an end is stopped by kLastValidDate, and one that runs out by 0 or kNoLimit.
            for (TimeValue t = series.NextAfter(kFirstValidTime - 1); t != 0 && t != kNoLimit && t <= kLastValidDate;
                 t = series.NextAfter(t)) {
                line += std::to_string(t / kDay) + " ";
            }
        }
        lines.push_back(std::move(line));
    }
    std::sort(lines.begin(), lines.end());
    return lines;
}

}  // namespace vel::test
