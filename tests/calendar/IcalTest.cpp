// iCalendar import and export: the rule of every recurrence type as written, every
// type read back to the same dates over 1905-2038 (and expanded to the same dates by
// libical's own iterator), one-time events and banners, a foreign file with its zone,
// exclusions, properties we keep and rules we approximate, and damaged files.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>
#include <random>
#include <string>
#include <vector>

#include <libical/ical.h>

#include <velcore/Clock.h>
#include <velcore/ErrorCodes.h>

#include "EventFixture.h"
#include "TempDir.h"
#include "core/CalendarStore.h"
#include "ical/IcalReader.h"
#include "ical/IcalRuleMap.h"
#include "ical/IcalWriter.h"
#include "rules/EventAccessor.h"
#include "rules/EventFields.h"
#include "rules/Recurrence.h"

namespace cal::test {
namespace {

constexpr vel::TimeValue kDay = vel::kSecondsPerDay;
constexpr vel::TimeValue kHour = 3600;
// The one moment used by the pinned clock, the writers and the readers, so that what is written
// does not depend on the day the tests run.
const vel::TimeValue kNow = Day(2026, 12, 20) + 9 * kHour;

// Local time is Paris for every test, so that zones are converted for real.
class IcalTest : public EventFixture {
protected:
    // Zone and clock are set before the base class prepares its own store, so that nothing there
    // is done under the machine's zone or time. The second store must be created before it can be
    // opened.
    void SetUp() override {
        vel::SetTimeZone("Europe/Paris");
        vel::PinClock(kNow);
        EventFixture::SetUp();
        ASSERT_EQ(back.StoreCreate(), 0);
        ASSERT_EQ(back.OpenDatabaseFile(), 0);
    }
    // Zone and clock belong to the whole process and outlast the test object; left as they are,
    // later tests would run in Paris at the pinned time.
    void TearDown() override {
        vel::UseSystemClock();
        vel::SetTimeZone(nullptr);
    }

    // Writes a whole store as iCalendar text. With hidden set, private events carry the word
    // "Private" in place of their own text, and masked, when given, receives whether that
    // happened. It is read after WriteText, once the events have been gone through.
    std::string Export(CalendarStore& from, bool* masked = nullptr, bool hidden = false) {
        IcalWriter writer(from, kNow, "Private", hidden);
        EXPECT_EQ(writer.Status(), 0);
        std::string text = writer.WriteText();
        if (masked != nullptr) {
            *masked = writer.Masked();
        }
        return text;
    }
    // Adds the events of text to what the store already holds; nothing is cleared first. The
    // outcome counts accepted, refused, approximated and skipped components, and info explains a
    // status other than 0.
    IcalImportOutcome Import(CalendarStore& into, const std::string& text) {
        IcalReader reader(into, vel::Midnight(kNow));
        return reader.ReadText(text);
    }
    static vel::RecordList All(CalendarStore& from) {
        vel::RecordList all;
        EXPECT_EQ(from.QueryAll(all), 0);
        return all;
    }
    // The dates of an event over the full valid range, as midnights without the time of day. The
    // walk begins one second early so that a series starting at the first valid time keeps its
    // first date. Tests that care about the hour compare Start separately.
    static std::vector<vel::TimeValue> Dates(const vel::RecordPtr& event) {
        const ConstEventAccessor fields{vel::ConstRecordAccessor(event.get())};
        return Walk(ConstRecurrenceIterator(fields), vel::kFirstValidTime - 1, vel::kLastValidDate);
    }
    static std::string Text(const vel::RecordPtr& event) {
        return vel::ConstRecordAccessor(event.get()).GetRecordText();
    }
    // The record with text, which the test expects to find.
    static vel::RecordPtr Named(const vel::RecordList& all, const std::string& text) {
        // The first match wins, so the events of a test need texts that differ.
        for (const vel::RecordPtr& r : all) {
            if (Text(r) == text) {
                return r;
            }
        }
        // Marks the test as failed but lets it run on, because ASSERT cannot be used in a function
        // that returns a value. The caller gets null and must be ready for it.
        ADD_FAILURE() << "no event " << text;
        return nullptr;
    }

    vel::test::TempDir other;
    // The store that exported text is read back into, apart from the store it came from. It takes
    // its path from other, which therefore has to be declared first and is destroyed last.
    CalendarStore back{other.File("back.CL")};
};

// One repeat type with a first date and the RRULE value expected for them; an empty rule means
// that the type has none.
struct RuleCase {
    const char* name;
    int16_t type;
    vel::TimeValue first;
    const char* rule;
};

// Checks the mapping alone, without a store or a file. The first date matters as much as the type,
// since the rule's weekday, month day or month is derived from it.
TEST_F(IcalTest, EveryTypeWritesTheRuleThatGivesItsDates) {
    // A month day past 28 may not exist, so the rule lists the days from 28 up and BYSETPOS=-1
    // takes the last one the month has: for the 31st that is 30 in April and 28 or 29 in February.
    // BYYEARDAY=60 is 29 February in a leap year and 1 March otherwise. The fifth weekday becomes
    // -1, the last. Under kRepeatMwfTth a first date on Tuesday or Thursday gives TU,TH, while the
    // Friday and the Saturday here give MO,WE,FR.
    const RuleCase cases[] = {
        {"daily", kRepeatDaily, Day(2027, 1, 6), "FREQ=DAILY"},
        {"weekdays", kRepeatWeekdays, Day(2027, 1, 9), "FREQ=WEEKLY;BYDAY=MO,TU,WE,TH,FR"},
        {"mwf from a Friday", kRepeatMwfTth, Day(2027, 1, 8), "FREQ=WEEKLY;BYDAY=MO,WE,FR"},
        {"tth from a Thursday", kRepeatMwfTth, Day(2027, 1, 7), "FREQ=WEEKLY;BYDAY=TU,TH"},
        {"tth from a Tuesday", kRepeatMwfTth, Day(2027, 1, 5), "FREQ=WEEKLY;BYDAY=TU,TH"},
        {"mwf from a Saturday", kRepeatMwfTth, Day(2027, 1, 9), "FREQ=WEEKLY;BYDAY=MO,WE,FR"},
        {"weekly", kRepeatWeekly, Day(2027, 1, 6), "FREQ=WEEKLY;BYDAY=WE"},
        {"every other week", kRepeatFortnightly, Day(2027, 1, 6), "FREQ=WEEKLY;INTERVAL=2;BYDAY=WE"},
        {"monthly on the 28th", kRepeatMonthly, Day(2027, 1, 28), "FREQ=MONTHLY;BYMONTHDAY=28"},
        {"monthly on the 29th", kRepeatMonthly, Day(2027, 1, 29),
         "FREQ=MONTHLY;BYMONTHDAY=28,29;BYSETPOS=-1"},
        {"monthly on the 31st", kRepeatMonthly, Day(2027, 1, 31),
         "FREQ=MONTHLY;BYMONTHDAY=28,29,30,31;BYSETPOS=-1"},
        {"yearly", kRepeatYearly, Day(2027, 3, 14), "FREQ=YEARLY;BYMONTH=3;BYMONTHDAY=14"},
        {"yearly on 29 February", kRepeatYearly, Day(2028, 2, 29), "FREQ=YEARLY;BYYEARDAY=60"},
        {"2nd Tuesday of month", kRepeatNthWeekdayOfMonth, Day(2027, 1, 12), "FREQ=MONTHLY;BYDAY=2TU"},
        {"4th Sunday of month", kRepeatNthWeekdayOfMonth, Day(2027, 1, 24), "FREQ=MONTHLY;BYDAY=4SU"},
        {"5th Friday of month", kRepeatNthWeekdayOfMonth, Day(2027, 1, 29), "FREQ=MONTHLY;BYDAY=-1FR"},
        {"1st Monday of September", kRepeatNthWeekdayOfYear, Day(2027, 9, 6),
         "FREQ=YEARLY;BYMONTH=9;BYDAY=1MO"},
        {"5th Thursday of September", kRepeatNthWeekdayOfYear, Day(2027, 9, 30),
         "FREQ=YEARLY;BYMONTH=9;BYDAY=-1TH"},
        {"special", kRepeatSpecial, Day(2027, 1, 6), ""},
    };
    for (const RuleCase& c : cases) {
        EXPECT_EQ(IcalRuleMap::RuleText(c.type, c.first), c.rule) << c.name;
    }
}

// Series of every type, each with its edges: days 29-31, 29 February, fifth weeks,
// a first date the rule itself skips, ends, exclusions and additions.
struct SeriesCase {
    const char* name;
    int16_t type;
    vel::TimeValue first;
    // The last date the rule may give, or kNoLimit for a series without an end. Dates added
    // through entries are not bound by it.
    vel::TimeValue last;
    // Pairs of an excluded and an added date, with 0 for the half not used: {day, 0} takes a date
    // away and {0, day} adds one.
    ExceptionList entries;
    vel::TimeValue timeOfDay;  // kNoLimit: untimed
};

// The names double as event texts and are used to find the events again, so they must stay
// distinct. As an example, "weekly, first excluded" loses 6 and 20 January and gains the 7th, so
// it runs 7, 13, 27 January and on. "Rule ended before its additions" has an end before its first
// date, so the rule gives nothing and only 5 May 2027 remains.
std::vector<SeriesCase> SeriesCases() {
    // Used in two places with two meanings: as last it means no end, as timeOfDay it means
    // untimed.
    const vel::TimeValue open = vel::kNoLimit;
    return {
        {"daily, untimed, to 2038", kRepeatDaily, Day(1905, 1, 1), open, {}, open},
        {"daily with an end", kRepeatDaily, Day(2026, 12, 1), Day(2027, 2, 3),
         {{Day(2026, 12, 25), 0}, {0, Day(2027, 3, 1)}}, 10 * kHour},
        {"weekdays from a Saturday", kRepeatWeekdays, Day(2027, 1, 9), open, {{Day(2027, 1, 11), 0}}, open},
        {"mwf from a Friday", kRepeatMwfTth, Day(2027, 1, 8), open, {}, 7 * kHour},
        {"tth from a Thursday", kRepeatMwfTth, Day(2027, 1, 7), Day(2030, 6, 1), {}, open},
        {"weekly, first excluded", kRepeatWeekly, Day(2027, 1, 6), open,
         {{Day(2027, 1, 6), 0}, {Day(2027, 1, 20), 0}, {0, Day(2027, 1, 7)}}, 18 * kHour},
        {"every other week", kRepeatFortnightly, Day(1999, 12, 31), open, {}, 23 * kHour},
        {"monthly on the 31st", kRepeatMonthly, Day(1905, 1, 31), open, {}, open},
        {"monthly on the 30th", kRepeatMonthly, Day(2027, 1, 30), Day(2029, 1, 1), {}, 12 * kHour},
        {"monthly on the 29th", kRepeatMonthly, Day(2027, 1, 29), open, {}, open},
        {"monthly on the 15th", kRepeatMonthly, Day(2027, 1, 15), open, {{0, Day(2026, 12, 1)}}, open},
        {"yearly", kRepeatYearly, Day(1905, 7, 4), open, {}, open},
        {"yearly on 29 February", kRepeatYearly, Day(1908, 2, 29), open, {}, 8 * kHour},
        {"1st Sunday of month", kRepeatNthWeekdayOfMonth, Day(2027, 8, 1), open, {}, open},
        {"5th Monday of month", kRepeatNthWeekdayOfMonth, Day(2027, 3, 29), open, {}, 9 * kHour},
        {"4th Thursday of November", kRepeatNthWeekdayOfYear, Day(2027, 11, 25), open, {}, open},
        {"5th Saturday of March", kRepeatNthWeekdayOfYear, Day(2025, 3, 29), open, {}, open},
        {"special", kRepeatSpecial, Day(2027, 1, 6), open,
         {{0, Day(2027, 1, 6)}, {0, Day(2027, 2, 1)}, {0, Day(2031, 5, 5)}}, 14 * kHour},
        {"rule ended before its additions", kRepeatWeekly, Day(2027, 1, 6), Day(2027, 1, 1),
         {{0, Day(2027, 5, 5)}}, open},
    };
}

// Stores one SeriesCase as a repeating event and returns the committed record. A timed case also
// gets a length of one hour, an untimed one no duration.
vel::RecordPtr AddSeries(CalendarStore& store, const SeriesCase& c) {
    vel::RecordPtr record = store.NewRecord();
    EventAccessor fields(record);
    const bool timed = c.timeOfDay != vel::kNoLimit;
    // The start carries the time of day, while the rule written further down keeps the bare date
    // of c.first.
    fields.InitEvent(kRepeatingEvent, c.first + (timed ? c.timeOfDay : 0), 0, 0,
                     timed ? EventAccessor::kTimedFlag : 0);
    fields.SetFieldText(vel::kTextTag, c.name);
    if (timed) {
        fields.SetDuration(kHour);
    }
    fields.WriteRule({c.type, c.first, c.last});
    fields.WriteExceptions(c.entries);
    store.CommitRecord(*record);
    return record;
}

// The dates libical's own iterator gives for a written VEVENT, with its EXDATEs and
// RDATEs applied.
std::vector<vel::TimeValue> LibicalDates(icalcomponent* event) {
    // A set, because the start, the rule and an RDATE may name the same date; it also leaves the
    // dates sorted, as the comparison needs.
    std::set<vel::TimeValue> dates;
    // Drops time and zone, so what is compared is the local calendar date.
    const auto dateOf = [](icaltimetype t) {
        return Day(t.year, unsigned(t.month), unsigned(t.day));
    };
    const icaltimetype start = icalcomponent_get_dtstart(event);
    // DTSTART counts as an occurrence even where the rule would skip it. For a series such as
    // weekdays from a Saturday the result can match only if the writer begins on a real date or
    // excludes the first one.
    dates.insert(dateOf(start));
    if (icalproperty* rule = icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY)) {
        icalrecurrencetype recurrence = icalproperty_get_rrule(rule);
        icaltimetype from = start;
        // The iterator is given plain wall-clock times, so that an event at 10:00 stays at 10:00
        // when summer time begins or ends. The limit has to be brought to the same footing below.
        from.zone = nullptr;
        // An UNTIL that is a bare date has no zone and needs no conversion. For a 10:00 event in a
        // Paris winter, a limit of 09:00 UTC becomes 10:00 again; compared unconverted, it would
        // cut off the last date.
        if (!icaltime_is_null_time(recurrence.until) && !recurrence.until.is_date) {
            // UNTIL is in UTC: its wall-clock time in the event's zone.
            recurrence.until = icaltime_convert_to_zone(recurrence.until, const_cast<icaltimezone*>(start.zone));
            recurrence.until.zone = nullptr;
        }
        icalrecur_iterator* walk = icalrecur_iterator_new(recurrence, from);
        // A rule without an end would go on past 2038, where our own dates stop, so the walk stops
        // there as well.
        for (icaltimetype t = icalrecur_iterator_next(walk); !icaltime_is_null_time(t) && t.year <= 2038;
             t = icalrecur_iterator_next(walk)) {
            dates.insert(dateOf(t));
        }
        icalrecur_iterator_free(walk);
    }
    for (icalproperty* p = icalcomponent_get_first_property(event, ICAL_RDATE_PROPERTY); p != nullptr;
         p = icalcomponent_get_next_property(event, ICAL_RDATE_PROPERTY)) {
        dates.insert(dateOf(icalproperty_get_rdate(p).time));
    }
    // Exclusions come last, so a date that is both added and excluded is gone. Matching is by
    // date, whatever the time in the EXDATE.
    for (icalproperty* p = icalcomponent_get_first_property(event, ICAL_EXDATE_PROPERTY); p != nullptr;
         p = icalcomponent_get_next_property(event, ICAL_EXDATE_PROPERTY)) {
        dates.erase(dateOf(icalproperty_get_exdate(p)));
    }
    return {dates.begin(), dates.end()};
}

// One exported text is checked along two paths: through our reader into the second store, and
// through libical's parser and iterator. Both must arrive at the dates of the original record, so
// a mistake shared by our writer and reader still shows up in the second.
TEST_F(IcalTest, EveryTypeReadBackAndExpandedByLibicalGivesOurDates) {
    for (const SeriesCase& c : SeriesCases()) {
        AddSeries(store, c);
    }
    const std::string text = Export(store);
    const IcalImportOutcome outcome = Import(back, text);
    ASSERT_EQ(outcome.status, 0) << outcome.info;
    EXPECT_EQ(outcome.accepted, SeriesCases().size());
    // Our own repeat types must all have an exact rule, so none may come back as an approximation.
    EXPECT_EQ(outcome.approximated, 0u);

    icalcomponent* file = icalparser_parse_string(text.c_str());
    ASSERT_NE(file, nullptr);
    const vel::RecordList read = All(back);
    for (const SeriesCase& c : SeriesCases()) {
        const vel::RecordPtr mine = Named(All(store), c.name);
        const vel::RecordPtr again = Named(read, c.name);
        ASSERT_TRUE(mine && again);
        const std::vector<vel::TimeValue> expected = Dates(mine);
        EXPECT_EQ(Dates(again), expected) << c.name;
        const ConstEventAccessor a{vel::ConstRecordAccessor(mine.get())};
        const ConstEventAccessor b{vel::ConstRecordAccessor(again.get())};
        // The dates compared above hold no time of day, so an event that came back at the wrong
        // hour, or untimed, would be noticed only here.
        EXPECT_EQ(b.IsTimed(), a.IsTimed()) << c.name;
        EXPECT_EQ(vel::TimeOfDay(b.Start()), vel::TimeOfDay(a.Start())) << c.name;
        for (icalcomponent* e = icalcomponent_get_first_component(file, ICAL_VEVENT_COMPONENT); e != nullptr;
             e = icalcomponent_get_next_component(file, ICAL_VEVENT_COMPONENT)) {
            // Components are matched to cases by summary, since their UIDs do not hold the case's
            // name.
            if (std::string(icalcomponent_get_summary(e)) == c.name) {
                EXPECT_EQ(LibicalDates(e), expected) << c.name;
            }
        }
    }
    icalcomponent_free(file);
}

TEST_F(IcalTest, PythonIcalendarExpandsOurFileToOurDates) {
    // The probe imports both modules; a status other than 0 means that one of them or the
    // interpreter is missing, and the test is skipped and not failed.
    if (std::system("/usr/bin/python3 -c 'import icalendar, dateutil' 2>/dev/null") != 0) {
        GTEST_SKIP() << "python3-icalendar and python3-dateutil are not installed";
    }
    for (const SeriesCase& c : SeriesCases()) {
        AddSeries(store, c);
    }
    const std::string path = folder.File("series.ics");
    vel::test::WriteFileBytes(path, Export(store));
    const std::string out = folder.File("dates.txt");
    const std::string command = "/usr/bin/python3 " VEL_ICAL_DATA "/expand.py " + path + " > " + out;
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::map<std::string, std::string> byUid;
    std::istringstream lines(vel::test::ReadFileBytes(out));
    // The script prints one line for an event: its UID, a space, then its dates separated by
    // spaces. A line without a space is an event with no dates and is kept as an empty string.
    for (std::string line; std::getline(lines, line);) {
        const size_t space = line.find(' ');
        byUid[line.substr(0, space)] = space == std::string::npos ? "" : line.substr(space + 1);
    }
    for (const vel::RecordPtr& event : All(store)) {
        std::string expected;
        for (const vel::TimeValue date : Dates(event)) {
            expected += (expected.empty() ? "" : " ") + Iso(date);
        }
        // The UIDs we write begin with the record id and a dash. The dash belongs to the prefix,
        // or id 1 would also match the UID of record 10.
        const std::string uid = std::to_string(event->Id()) + "-";
        // Differs from the empty string, so an event absent from the output is not taken for one
        // without dates.
        std::string got = "(missing)";
        for (const auto& [key, dates] : byUid) {
            if (key.rfind(uid, 0) == 0) {
                got = dates;
            }
        }
        EXPECT_EQ(got, expected) << Text(event);
    }
}

// Three events go out twice. The first export hides private text and is checked as text; the
// second shows it and is read back, because the hidden one has lost the text the comparison needs.
TEST_F(IcalTest, OneTimeEventsAndBannersComeBackWithTheirFields) {
    vel::RecordPtr day = NewEvent(kOneTimeEvent, Day(2027, 1, 15), "Whole day");
    store.CommitRecord(*day);
    vel::RecordPtr timed = store.NewRecord();
    EventAccessor t(timed);
    t.InitEvent(kOneTimeEvent, Day(2027, 7, 1) + 9 * kHour + 30 * 60, 0, 1,
                EventAccessor::kTimedFlag | EventAccessor::kPrivateFlag);
    // Quotes, a comma, a semicolon and a line feed: the last three must be escaped in iCalendar
    // text and come back as they were.
    t.SetFieldText(vel::kTextTag, "Dentist, \"upstairs\"; bring card\nand a book");
    t.SetDuration(45 * 60);
    t.SetAlarmLead(900);
    store.CommitRecord(*timed);
    vel::RecordPtr banner = store.NewRecord();
    EventAccessor b(banner);
    b.InitEvent(kBannerEvent, 0, 0, 0, 0);
    // From 06:00 on 8 February for two days and 20 hours, so to 02:00 on the 11th. The bar touches
    // four dates, and as DTEND names the day after the last, the file must say 12 February.
    b.MakeBanner(Day(2027, 2, 8) + 6 * kHour, 2 * kDay + 72000, {12, 40});
    b.SetBannerColour({0, 32896, 65535});
    b.SetFieldText(vel::kTextTag, "Trip");
    store.CommitRecord(*banner);

    bool masked = false;
    const std::string hidden = Export(store, &masked, true);
    EXPECT_TRUE(masked);
    EXPECT_NE(hidden.find("SUMMARY:Private\r\nCLASS:PRIVATE"), std::string::npos) << hidden;
    // Looks through the whole file, so the text may not leak through another property either.
    EXPECT_EQ(hidden.find("Dentist"), std::string::npos);
    EXPECT_NE(hidden.find("DTSTART;VALUE=DATE:20270208\r\nDTEND;VALUE=DATE:20270212"), std::string::npos);
    // 1 July at 09:30 is written as local time with its zone and not turned into UTC.
    EXPECT_NE(hidden.find("DTSTART;TZID=Europe/Paris:20270701T093000"), std::string::npos);
    EXPECT_NE(hidden.find("TRIGGER:-PT15M"), std::string::npos);
    EXPECT_NE(hidden.find("BEGIN:VTIMEZONE\r\nTZID:Europe/Paris"), std::string::npos);

    ASSERT_EQ(Import(back, Export(store, &masked)).accepted, 3u);
    EXPECT_FALSE(masked);
    const vel::RecordList all = All(back);
    const ConstEventAccessor d{vel::ConstRecordAccessor(Named(all, "Whole day").get())};
    EXPECT_EQ(d.Kind(), kOneTimeEvent);
    EXPECT_EQ(d.Start(), Day(2027, 1, 15));
    EXPECT_FALSE(d.IsTimed());
    EXPECT_FALSE(d.HasDuration());
    // Found by its full text, so this lookup already fails if an escape was not undone.
    const ConstEventAccessor e{vel::ConstRecordAccessor(Named(all, t.GetRecordText()).get())};
    EXPECT_EQ(e.Start(), t.Start());
    EXPECT_EQ(e.Duration(), 45u * 60);
    EXPECT_EQ(e.Flags(), t.Flags());
    EXPECT_EQ(e.Alarm(), 1u);
    EXPECT_EQ(e.AlarmLead(), 900u);
    const ConstEventAccessor f{vel::ConstRecordAccessor(Named(all, "Trip").get())};
    EXPECT_EQ(f.Kind(), kBannerEvent);
    // The dates in DTSTART and DTEND cannot hold 06:00 or the 20 hours, so an exact match shows
    // that the file carries the precise span elsewhere.
    EXPECT_EQ(f.Start(), b.Start());
    EXPECT_EQ(f.Duration(), b.Duration());
    EXPECT_EQ(f.BannerColour(), (Colour{0, 32896, 65535}));
    EXPECT_EQ(f.Placement(), (BannerPlacement{12, 40}));
}

TEST_F(IcalTest, AForeignFileWithItsZoneExclusionsAndRulesWeApproximate) {
    const std::string google = vel::test::ReadFileBytes(VEL_ICAL_DATA "/google.ics");
    const IcalImportOutcome outcome = Import(store, google);
    ASSERT_EQ(outcome.status, 0) << outcome.info;
    // Approximated events are among the accepted ones: the six include the two counted below. The
    // to-do is counted as skipped, not refused.
    EXPECT_EQ(outcome.accepted, 6u);
    EXPECT_EQ(outcome.refused, 0u);
    EXPECT_EQ(outcome.approximated, 2u);
    EXPECT_EQ(outcome.skipped, 1u);  // the to-do
    const vel::RecordList all = All(store);
    ASSERT_EQ(all.size(), 6u);

    // 10:00 in New York is 16:00 in Paris; two Mondays excluded, UNTIL stops before
    // the 1 March occurrence.
    const vel::RecordPtr weekly = Named(all, "Weekly sync");
    // 18 January and 15 February are the Mondays missing from the row.
    const std::vector<vel::TimeValue> mondays{Day(2027, 1, 4), Day(2027, 1, 11), Day(2027, 1, 25),
                                              Day(2027, 2, 1), Day(2027, 2, 8), Day(2027, 2, 22)};
    EXPECT_EQ(Dates(weekly), mondays);
    const ConstEventAccessor w{vel::ConstRecordAccessor(weekly.get())};
    EXPECT_EQ(vel::TimeOfDay(w.Start()), 16 * kHour);
    EXPECT_EQ(w.Duration(), kHour);
    EXPECT_EQ(w.AlarmLead(), 600u);
    // Properties that have no field of their own are stored with the event as text, which lets a
    // later export write them out again.
    const std::string kept = w.GetFieldText(kIcalKeptTag);
    for (const char* line : {"LOCATION:Room 4", "DESCRIPTION:Agenda in the shared folder",
                             "UID:weekly-sync@google.com", "mailto:anne@example.com"}) {
        EXPECT_NE(kept.find(line), std::string::npos) << line << " in " << kept;
    }

    const ConstEventAccessor holiday{vel::ConstRecordAccessor(Named(all, "Company holiday").get())};
    EXPECT_EQ(holiday.Kind(), kOneTimeEvent);
    EXPECT_EQ(holiday.Start(), Day(2027, 1, 15));
    const ConstEventAccessor offsite{vel::ConstRecordAccessor(Named(all, "Offsite").get())};
    EXPECT_EQ(offsite.Kind(), kBannerEvent);
    EXPECT_TRUE(OccursOn(Named(all, "Offsite"), Day(2027, 2, 10)));
    EXPECT_FALSE(OccursOn(Named(all, "Offsite"), Day(2027, 2, 11)));
    const ConstEventAccessor call{vel::ConstRecordAccessor(Named(all, "Call with London").get())};
    EXPECT_EQ(call.Start(), Day(2027, 1, 20) + 18 * kHour);
    EXPECT_TRUE(call.IsPrivate());
    EXPECT_EQ(call.Duration(), 1800u);

    // No repeat type covers every third day, so the dates themselves are what must survive: five
    // of them, from the 5th in steps of three to the 17th.
    EXPECT_EQ(Dates(Named(all, "Every third day")),
              (std::vector<vel::TimeValue>{Day(2027, 1, 5), Day(2027, 1, 8), Day(2027, 1, 11),
                                           Day(2027, 1, 14), Day(2027, 1, 17)}));
    const ConstEventAccessor three{vel::ConstRecordAccessor(Named(all, "Three mornings").get())};
    ConstRecurrenceIterator series(three);
    // A daily rule with COUNT=3 becomes a daily series with an end date. With 8 January as its
    // last day it covers the 6th, 7th and 8th.
    EXPECT_EQ(series.Type(), kRepeatDaily);
    EXPECT_EQ(series.Last(), Day(2027, 1, 8));
    EXPECT_EQ(vel::TimeOfDay(three.Start()), 14 * kHour);

    // Written again: what was kept comes back, and the approximated events as they came.
    const std::string again = Export(store);
    // The approximated events must show their original RRULE with its COUNT and INTERVAL, not a
    // rule or list of dates made from our version.
    for (const char* line : {"LOCATION:Room 4", "UID:weekly-sync@google.com", "STATUS:CONFIRMED",
                             "RRULE:FREQ=DAILY;INTERVAL=3;COUNT=5", "RRULE:FREQ=DAILY;COUNT=3",
                             "TZID:America/New_York", "X-NUM-GUESTS=0"}) {
        EXPECT_NE(again.find(line), std::string::npos) << line << " in " << again;
    }
    // And read once more, the same dates.
    ASSERT_EQ(Import(back, again).accepted, 6u);
    // Compares the dates after import, export and a second import with those of the first, so
    // repeated exchange does not shift them.
    for (const vel::RecordPtr& event : all) {
        EXPECT_EQ(Dates(Named(All(back), Text(event))), Dates(event)) << Text(event);
    }
}

// The original rule may be written back only while the event is unchanged. Here one date is
// excluded after the import, so writing the old rule would bring that date back.
TEST_F(IcalTest, AnApproximatedEventChangedSinceIsWrittenFromTheCalendar) {
    const std::string file =
        "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:x@y\r\nDTSTART;VALUE=DATE:20270105\r\n"
        "RRULE:FREQ=DAILY;INTERVAL=3;COUNT=4\r\nSUMMARY:Thirds\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
    ASSERT_EQ(Import(store, file).approximated, 1u);
    const vel::RecordPtr event = All(store).front();
    // Of the four dates 5, 8, 11 and 14 January this takes away the second.
    RecurrenceIterator(event).ExcludeDate(Day(2027, 1, 8));
    store.CommitRecord(*event);
    const std::string again = Export(store);
    EXPECT_EQ(again.find("INTERVAL=3"), std::string::npos) << again;
    // The UID stays although the rule was replaced, so the event can still be recognised as the
    // same one.
    EXPECT_NE(again.find("UID:x@y"), std::string::npos);
    ASSERT_EQ(Import(back, again).accepted, 1u);
    EXPECT_EQ(Dates(All(back).front()),
              (std::vector<vel::TimeValue>{Day(2027, 1, 5), Day(2027, 1, 11), Day(2027, 1, 14)}));
}

TEST_F(IcalTest, UnusedParametersAndComponentsAreWrittenBack) {
    // The literal is broken before "ck" because a hex escape takes in as many hex digits as
    // follow, and the c would be read as part of \xBC. The event has two alarms: one five minutes
    // before the start, which our alarm lead can express, and one tied to the end, which it
    // cannot.
    const std::string file =
        "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:p@q\r\n"
        "DTSTART:20270310T080000Z\r\nSUMMARY;LANGUAGE=de:Fr\xC3\xBChst\xC3\xBC" "ck\r\n"
        "URL:https://example.com/b\r\nX-FOO;X-BAR=1:baz\r\n"
        "BEGIN:VALARM\r\nACTION:DISPLAY\r\nDESCRIPTION:a\r\nTRIGGER:-PT5M\r\nEND:VALARM\r\n"
        "BEGIN:VALARM\r\nACTION:AUDIO\r\nTRIGGER;RELATED=END:PT0S\r\nEND:VALARM\r\n"
        "END:VEVENT\r\nEND:VCALENDAR\r\n";
    ASSERT_EQ(Import(store, file).accepted, 1u);
    const vel::RecordList all = All(store);
    const ConstEventAccessor e{vel::ConstRecordAccessor(all.front().get())};
    EXPECT_EQ(e.GetRecordText(), "Fr\xC3\xBChst\xC3\xBC" "ck");
    // Five minutes, from the first alarm; the one related to the end does not replace it and must
    // reappear as written.
    EXPECT_EQ(e.AlarmLead(), 300u);
    const std::string again = Export(store);
    for (const char* line : {"SUMMARY;LANGUAGE=de:Fr", "URL:https://example.com/b", "X-FOO;X-BAR=1:baz",
                             "TRIGGER;RELATED=END:PT0S", "TRIGGER:-PT5M", "UID:p@q"}) {
        EXPECT_NE(again.find(line), std::string::npos) << line << " in " << again;
    }
    // A UID of our own would begin with the record id and a dash, so this shows that none was
    // added beside the imported one.
    EXPECT_EQ(again.find("UID:1-"), std::string::npos) << "one UID only";
}

// A zone that holds components of its own, an event among them, is written back whole
// with the approximated event that names it, and the file reads again.
TEST_F(IcalTest, AZoneHoldingAnEventIsWrittenBackWhole) {
    const std::string file =
        "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VTIMEZONE\r\nTZID:Odd/Zone\r\nBEGIN:STANDARD\r\n"
        "DTSTART:19701101T020000\r\nTZOFFSETFROM:-0400\r\nTZOFFSETTO:-0500\r\n"
        "BEGIN:VEVENT\r\nSUMMARY:Inside a zone\r\nEND:VEVENT\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n"
        "BEGIN:VEVENT\r\nUID:t@z\r\nDTSTART;TZID=Odd/Zone:20270105T090000\r\n"
        "RRULE:FREQ=DAILY;INTERVAL=3;COUNT=5\r\nSUMMARY:Thirds\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
    const IcalImportOutcome read = Import(store, file);
    ASSERT_EQ(read.status, 0) << read.info;
    // Interval 3 has no repeat type of ours, which is what makes the event be written in its
    // original form along with its zone.
    ASSERT_EQ(read.approximated, 1u);
    const std::string again = Export(store);
    // The block is expected as one piece, in its original order. Treating the inner END:VEVENT as
    // the end of an event would cut the zone apart.
    EXPECT_NE(again.find("BEGIN:VTIMEZONE\r\nTZID:Odd/Zone\r\nBEGIN:STANDARD\r\nDTSTART:19701101T020000\r\n"
                         "TZOFFSETFROM:-0400\r\nTZOFFSETTO:-0500\r\nBEGIN:VEVENT\r\nSUMMARY:Inside a zone\r\n"
                         "END:VEVENT\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n"),
              std::string::npos)
        << again;
    // The outcome is also called back and hides the store of that name, hence this->back.
    const IcalImportOutcome back = Import(this->back, again);
    EXPECT_EQ(back.status, 0) << back.info;
    // Only the outer event counts; the one inside the zone is not imported as an event of the
    // calendar.
    EXPECT_EQ(back.accepted, 1u);
    EXPECT_EQ(Dates(All(this->back).front()), Dates(All(store).front()));
}

struct BadCase {
    const char* name;
    std::string text;
    const char* problem;  // in the message; nullptr when the file imports
};

// Damage of any listed kind must leave the store empty, even where a sound event comes first. The
// rules with a huge COUNT are valid files and must import with status 0; going through a billion
// steps for them would stall the test.
TEST_F(IcalTest, DamagedFilesAreRefusedWholeAndBigRulesStayBounded) {
    // A fixed seed, so the same bytes are tried on each run and a failure can be repeated.
    std::mt19937 random(7);
    std::string bytes(4096, '\0');
    for (char& c : bytes) {
        c = char(random());
    }
    const std::string head = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n";
    // Placed ahead of the damage in several cases: if events were stored as they were read, this
    // one would stay behind in the store.
    const std::string good = "BEGIN:VEVENT\r\nDTSTART;VALUE=DATE:20270105\r\nSUMMARY:Good\r\nEND:VEVENT\r\n";
    // In the folded case no physical line is longer than about 50 bytes, but 200000 pieces of 50
    // join into 10 million, so the limit of 1 MB has to apply to the joined line. The rule that
    // never matches asks for 30 February; its COUNT can never be reached, so the search needs
    // another bound.
    const BadCase cases[] = {
        {"random bytes", bytes, "not an iCalendar file"},
        {"text", "Hello\r\nworld\r\n", "not an iCalendar file"},
        {"an unterminated event", head + good + "BEGIN:VEVENT\r\nSUMMARY:Cut\r\n", "ends inside VEVENT"},
        {"an unterminated calendar", head + good, "ends inside VCALENDAR"},
        {"a wrong END", head + "BEGIN:VEVENT\r\nEND:VTODO\r\nEND:VCALENDAR\r\n", "END:VTODO inside VEVENT"},
        {"a 10 MB line", head + good + "BEGIN:VEVENT\r\nDESCRIPTION:" + std::string(10 << 20, 'x') +
                             "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n",
         "longer than 1 MB"},
        {"a 10 MB folded line", head + "BEGIN:VEVENT\r\nDESCRIPTION:" + [] {
             std::string folded;
             for (int i = 0; i < 200000; ++i) {
                 folded += std::string(50, 'y') + "\r\n ";
             }
             return folded;
         }() + "z\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n",
         "longer than 1 MB"},
        {"COUNT=10^9 of a daily rule", head + "BEGIN:VEVENT\r\nDTSTART;VALUE=DATE:20270105\r\n"
                                              "RRULE:FREQ=DAILY;COUNT=1000000000\r\nSUMMARY:Many\r\n"
                                              "END:VEVENT\r\nEND:VCALENDAR\r\n",
         nullptr},
        {"COUNT=10^9 of a rule we approximate",
         head + "BEGIN:VEVENT\r\nDTSTART:20270105T100000Z\r\n"
                "RRULE:FREQ=MINUTELY;INTERVAL=7;COUNT=1000000000\r\nSUMMARY:Minutes\r\n"
                "END:VEVENT\r\nEND:VCALENDAR\r\n",
         nullptr},
        {"a rule that never matches",
         head + "BEGIN:VEVENT\r\nDTSTART;VALUE=DATE:20270105\r\n"
                "RRULE:FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=30;COUNT=1000000000\r\nSUMMARY:Never\r\n"
                "END:VEVENT\r\nEND:VCALENDAR\r\n",
         nullptr},
    };
    for (const BadCase& c : cases) {
        // A fresh store for each case, so events from one cannot be mistaken for leftovers of
        // another.
        vel::test::TempDir place;
        CalendarStore target(place.File("t.CL"));
        ASSERT_EQ(target.StoreCreate(), 0);
        ASSERT_EQ(target.OpenDatabaseFile(), 0);
        const IcalImportOutcome outcome = Import(target, c.text);
        if (c.problem == nullptr) {
            EXPECT_EQ(outcome.status, 0) << c.name << ": " << outcome.info;
            // The event may be taken or turned down, but it must be counted once either way; the
            // test leaves open which.
            EXPECT_EQ(outcome.accepted + outcome.refused, 1u) << c.name;
            continue;
        }
        EXPECT_EQ(outcome.status, vel::kErrBadExchangeFile) << c.name;
        EXPECT_NE(outcome.info.find(c.problem), std::string::npos) << c.name << ": " << outcome.info;
        EXPECT_TRUE(All(target).empty()) << c.name;
    }
}

// Events read the quick way (plain lines) and through libical's parser alike give the
// same records, field for field; what the quick way cannot read exactly it leaves to
// libical, so each case here is either kind.
TEST_F(IcalTest, QuickAndLibicalReadingsGiveTheSameRecords) {
    // Each entry is the inside of one VEVENT; the loop below puts the calendar, the zone and the
    // BEGIN and END lines around it. For that reason an entry has to end with a line break.
    const char* const events[] = {
        "DTSTART;TZID=Europe/Paris:20270105T093000\r\nDTEND;TZID=Europe/Paris:20270105T101500\r\n"
        "SUMMARY:Plain\r\nUID:a@b\r\nDTSTAMP:20261201T120000Z\r\nLOCATION:Room 4\r\n",
        "DTSTART:20270105T093000Z\r\nDTEND:20270105T093000Z\r\nSUMMARY:Lunch, Bob; upstairs\r\n",
        "DTSTART:20270105T093000\r\nSUMMARY:Floating\r\nCLASS:CONFIDENTIAL\r\nSEQUENCE:0\r\n",
        "DTSTART;VALUE=DATE:20270105\r\nDTEND;VALUE=DATE:20270109\r\nSUMMARY:Banner\r\n"
        "X-VELCORE-BANNER-COLOR:#ffff00000000\r\nX-VELCORE-BANNER-PLACEMENT:3/40\r\n"
        "X-VELCORE-BANNER-SPAN:36000/280800\r\nX-VELCORE-OTHER:1\r\n",
        "DTSTART;TZID=America/New_York:20270104T100000\r\nRRULE:FREQ=WEEKLY;UNTIL=20270301T150000Z\r\n"
        "EXDATE;TZID=America/New_York:20270118T100000,20270215T100000\r\n"
        "RDATE;VALUE=DATE:20270106\r\nSUMMARY:Series\r\nSTATUS:CONFIRMED\r\nTRANSP:OPAQUE\r\n",
        "DTSTART;VALUE=DATE:20270105\r\nRRULE:FREQ=DAILY;INTERVAL=3;COUNT=4\r\nSUMMARY:Thirds\r\n",
        "DTSTART;VALUE=DATE:20270105\r\nRRULE:FREQ=MONTHLY;BYMONTHDAY=31;COUNT=6\r\nSUMMARY:Counted\r\n",
        // Left to libical: an escape, a folded kept line, an alarm, a parameter, a
        // duration, a date without VALUE, a 30 February, a lower-case name.
        "DTSTART:20270105T093000Z\r\nSUMMARY:Line\\none\\, two\r\n",
        "DTSTART:20270105T093000Z\r\nSUMMARY:Folded\r\nDESCRIPTION:a long\r\n  text\r\n",
        "DTSTART:20270105T093000Z\r\nSUMMARY:Alarm\r\nBEGIN:VALARM\r\nACTION:DISPLAY\r\n"
        "TRIGGER:-PT10M\r\nEND:VALARM\r\n",
        "DTSTART:20270105T093000Z\r\nSUMMARY;LANGUAGE=fr:Langue\r\n",
        "DTSTART:20270105T093000Z\r\nDURATION:PT45M\r\nSUMMARY:Lasting\r\n",
        "DTSTART:20270105\r\nSUMMARY:Bare date\r\n",
        "DTSTART;VALUE=DATE:20270230\r\nSUMMARY:No such day\r\n",
        "dtstart:20270105T093000Z\r\nsummary:Lower\r\n",
        "DTSTART:20270105T093000Z\r\nSUMMARY:Other kept\r\nX-FOO:bar\r\nCATEGORIES:a,b\r\n",
        "DTSTART:20270105T093000Z\r\nSUMMARY:Bad \xC3 byte \xFF\r\nLOCATION:Caf\xC3\xA9 \xE9\r\n",
        "DTSTART:20270105T093000Z\nSUMMARY:Bare line feeds\n\r\nUID:lf@example.com\n",
        "DTSTART;VALUE=DATE-TIME;TZID=America/New_York:20270105T093000\r\nSUMMARY:Value first\r\n"
        "RDATE;TZID=America/New_York:20270107T093000,20270109T093000\r\n",
        "DTSTART;TZID=Nowhere/Special:20270105T093000\r\nSUMMARY:An unknown zone\r\n",
    };
    // Defined in the file for the entries that use New York time. Entries in other zones get it as
    // well, which does no harm, and one entry names a zone that is defined nowhere.
    const std::string zone =
        "BEGIN:VTIMEZONE\r\nTZID:America/New_York\r\nBEGIN:STANDARD\r\nDTSTART:19701101T020000\r\n"
        "RRULE:FREQ=YEARLY;BYMONTH=11;BYDAY=1SU\r\nTZOFFSETFROM:-0400\r\nTZOFFSETTO:-0500\r\n"
        "END:STANDARD\r\nBEGIN:DAYLIGHT\r\nDTSTART:19700308T020000\r\n"
        "RRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=2SU\r\nTZOFFSETFROM:-0500\r\nTZOFFSETTO:-0400\r\n"
        "END:DAYLIGHT\r\nEND:VTIMEZONE\r\n";
    for (const char* event : events) {
        const std::string file = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n" + zone + "BEGIN:VEVENT\r\n" + event +
                                 "END:VEVENT\r\nEND:VCALENDAR\r\n";
        vel::test::TempDir place;
        CalendarStore quick(place.File("quick.CL"));
        CalendarStore slow(place.File("slow.CL"));
        for (CalendarStore* target : {&quick, &slow}) {
            ASSERT_EQ(target->StoreCreate(), 0);
            ASSERT_EQ(target->OpenDatabaseFile(), 0);
            IcalReader reader(*target, vel::Midnight(kNow));
            // Has to be set before ReadText. Only the slow store's reader is forced through
            // libical; the other one chooses for itself.
            reader.SetLibicalOnly(target == &slow);
            const IcalImportOutcome outcome = reader.ReadText(file);
            ASSERT_EQ(outcome.status, 0) << event;
            // Holds for the odd entries too, such as 30 February and the unknown zone: both
            // readings must accept them and then agree on what they mean.
            EXPECT_EQ(outcome.accepted, 1u) << event;
        }
        const vel::RecordList a = All(quick);
        const vel::RecordList b = All(slow);
        ASSERT_EQ(a.size(), b.size()) << event;
        for (size_t n = 0; n < a.size(); ++n) {
            EXPECT_TRUE(a[n]->Data() == b[n]->Data()) << event;
            // The kept text is compared on its own as well, so a failure prints the two texts side
            // by side.
            EXPECT_EQ(ConstEventAccessor{vel::ConstRecordAccessor(a[n].get())}.GetFieldText(kIcalKeptTag),
                      ConstEventAccessor{vel::ConstRecordAccessor(b[n].get())}.GetFieldText(kIcalKeptTag))
                << event;
        }
    }
}

// The first line where two texts part, with the lines around it; "" when they are
// the same.
std::string FirstDifference(const std::string& a, const std::string& b) {
    if (a == b) {
        return {};
    }
    size_t at = 0;
    // Stops at the first byte that differs. When one text is the beginning of the other, at ends
    // up as the length of the shorter one.
    while (at < a.size() && at < b.size() && a[at] == b[at]) {
        ++at;
    }
    // Searches back from the byte before the difference, so that a line feed at the difference
    // itself is not taken for the start of its line. At 0 there is no earlier byte, and
    // subtracting would wrap round.
    const size_t from = a.rfind('\n', at == 0 ? 0 : at - 1);
    const size_t start = from == std::string::npos ? 0 : from + 1;
    // Sizes are unsigned, so near the start of the text the 200 bytes of context are cut short and
    // not allowed to wrap.
    const size_t before = start < 200 ? 0 : start - 200;
    return "after ..." + a.substr(before, start - before) + "\n  this: " + a.substr(start, 200) + "\n  libical's: " +
           b.substr(start, 200);
}

// The text formatted directly is libical's text, byte for byte: every series type,
// one-time events and banners, alarms of several leads, private text shown and
// hidden, summaries that need escapes or folds, kept lines of an import, in a zone
// and in UTC.
TEST_F(IcalTest, DirectAndLibicalWritingGiveTheSameText) {
    // One store collects everything that can be written: the series, the single events, a banner
    // and two imports. It is then exported as a whole, so the comparison covers the order of
    // events and what surrounds them as well.
    for (const SeriesCase& c : SeriesCases()) {
        AddSeries(store, c);
    }
    // For lead and duration 0 is a real value, an alarm at the start or an event of no length, so
    // absence is marked by kNoLimit. The three summaries about folding count on the eight bytes of
    // "SUMMARY:" in front: 64 bytes of text make a line of 72.
    const struct {
        const char* text;
        uint32_t flags;
        vel::TimeValue lead;  // kNoLimit: no alarm
        vel::TimeValue duration;
    } singles[] = {
        {"Timed", EventAccessor::kTimedFlag, vel::kNoLimit, kHour},
        {"No length", EventAccessor::kTimedFlag, vel::kNoLimit, 0},
        {"Whole day", 0, vel::kNoLimit, vel::kNoLimit},
        {"Alarm at the start", EventAccessor::kTimedFlag, 0, kHour},
        {"Alarm, fifteen minutes", EventAccessor::kTimedFlag, 900, vel::kNoLimit},
        {"Alarm a week ahead", EventAccessor::kTimedFlag, 7 * kDay, kHour},
        {"Private", EventAccessor::kTimedFlag | EventAccessor::kPrivateFlag, 5400, kHour},
        {"Back\\slash, comma; semicolon\nnewline", EventAccessor::kTimedFlag, 600, kHour},
        {"A summary long enough that libical folds its line at seventy-five octets", 0, vel::kNoLimit,
         vel::kNoLimit},
        // Lines of 72, 73 and 74 bytes, about where libical begins to fold.
        {"Sixty-four bytes of summary, which makes a line of seventy-two..", 0, 60, vel::kNoLimit},
        {"Sixty-five bytes of summary, which makes a line of seventy-three.", 0, 60, vel::kNoLimit},
        {"Sixty-six bytes of summary, which makes a line of seventy-four....", 0, 60, vel::kNoLimit},
        {"Fr\xC3\xBChst\xC3\xBC" "ck, caf\xC3\xA9 \xE2\x80\x94 \xF0\x9F\x8E\x82 and a long tail to fold it",
         EventAccessor::kTimedFlag, vel::kNoLimit, kHour},
        {"", EventAccessor::kTimedFlag, vel::kNoLimit, kHour},
    };
    // The first start, 1 March at 08:00; the events after it each begin one day and 30 minutes
    // later, so date and time both vary. The untimed ones also get a start with an hour in it.
    vel::TimeValue at = Day(2027, 3, 1) + 8 * kHour;
    for (const auto& single : singles) {
        vel::RecordPtr record = store.NewRecord();
        EventAccessor fields(record);
        fields.InitEvent(kOneTimeEvent, at, 0, 0, single.flags);
        fields.SetFieldText(vel::kTextTag, single.text);
        // Left unset for kNoLimit, so that an event without a duration and one with a duration of
        // 0 are both in the store.
        if (single.duration != vel::kNoLimit) {
            fields.SetDuration(single.duration);
        }
        if (single.lead != vel::kNoLimit) {
            // The lead alone does not say that there is an alarm, so the alarm is switched on
            // first, also for a lead of 0.
            fields.SetAlarm(1);
            fields.SetAlarmLead(single.lead);
        }
        store.CommitRecord(*record);
        at += kDay + 1800;
    }
    vel::RecordPtr banner = store.NewRecord();
    EventAccessor b(banner);
    b.InitEvent(kBannerEvent, 0, 0, 0, 0);
    b.MakeBanner(Day(2027, 2, 8) + 6 * kHour, 2 * kDay + 72000, {12, 40});
    b.SetBannerColour({0, 32896, 65535});
    b.SetFieldText(vel::kTextTag, "Trip");
    store.CommitRecord(*banner);
    // Kept lines of both kinds: plain ones, and escapes, parameters and components.
    ASSERT_EQ(Import(store, vel::test::ReadFileBytes(VEL_ICAL_DATA "/google.ics")).status, 0);
    // An event with kept lines that need no escape or parameter, to stand beside the richer ones
    // of the file imported before it.
    ASSERT_EQ(Import(store,
                     "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:plain@example.com\r\n"
                     "DTSTAMP:20261201T120000Z\r\nDTSTART:20270310T080000Z\r\nSUMMARY:Kept\r\n"
                     "LOCATION:Room 4\r\nDESCRIPTION:Bring the slides\r\nSEQUENCE:2\r\n"
                     "END:VEVENT\r\nEND:VCALENDAR\r\n")
                  .accepted,
              1u);

    for (const char* zone : {"Europe/Paris", "UTC"}) {
        // The records stay as they are and only the zone seen by the writer changes, so the same
        // store is written with local times and in UTC. TearDown undoes the setting.
        vel::SetTimeZone(zone);
        for (const bool hidden : {false, true}) {
            std::string texts[2];
            for (const bool libicalOnly : {false, true}) {
                IcalWriter writer(store, kNow, "Private", hidden);
                writer.SetLibicalOnly(libicalOnly);
                // The bool serves as the index: 0 holds the text formatted directly, 1 the text
                // from libical.
                texts[libicalOnly] = writer.WriteText();
            }
            // Compares the difference with an empty string, so a failure shows the few lines that
            // matter and not two whole calendars.
            EXPECT_EQ(FirstDifference(texts[0], texts[1]), "") << zone << (hidden ? ", private text hidden" : "");
            // Two equal texts could still both lack something, so the kept lines are looked for by
            // name and in order. The DTSTAMP must be the imported one of 1 December, not the
            // pinned time of 20 December.
            EXPECT_NE(texts[0].find("SUMMARY:Kept\r\nUID:plain@example.com\r\nDTSTAMP:20261201T120000Z\r\n"
                                    "LOCATION:Room 4\r\nDESCRIPTION:Bring the slides\r\nSEQUENCE:2\r\n"),
                      std::string::npos);
        }
    }
}

}  // namespace
}  // namespace cal::test
