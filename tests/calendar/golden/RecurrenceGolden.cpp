/*
 * Holds the tables of sample series for the recurrence types and turns one type's table into the
 * text of its golden file. GoldenText stores each series in a fresh event record, opens an
 * iterator on that record and prints the dates the iterator gives inside each window. The walk
 * therefore passes through the stored form of rule and exceptions, not just through the values of
 * the table. The text depends on the tables and the recurrence code alone, with no clock or file
 * read, so the program that writes the files and the test that compares them can both call it.
 */
#include "RecurrenceGolden.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

#include <velcore/DateParts.h>
#include <velcore/HostRecord.h>

#include "rules/EventAccessor.h"
#include "rules/EventFields.h"

namespace cal::golden {
namespace {

// Gives a date with its weekday, such as "2026-03-02 Mon". DateParts counts months from 0, hence
// the + 1, and kDays starts at Sunday to match weekday 0. D and DateOnly rely on the date being
// the first 10 characters.
std::string Iso(vel::TimeValue t) {
    static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    vel::DateParts parts;
    vel::SecondsToDateParts(t, parts);
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %s", int(parts.year), int(parts.month) + 1,
                  int(parts.day), kDays[parts.weekday % 7]);
    return text;
}

// A date of the tables, written as text so that they read as a calendar does.
vel::TimeValue D(const char* iso) {
    int year = 0, month = 0, day = 0;
    // Stays 0 when the text does not parse, so the check below catches that case together with the
    // others.
    vel::TimeValue t = 0;
    if (std::sscanf(iso, "%d-%d-%d", &year, &month, &day) == 3) {
        vel::DateParts parts;
        parts.year = int16_t(year);
        // The opposite of the + 1 in Iso: March is written 03 and stored as 2.
        parts.month = int16_t(month - 1);
        parts.day = int16_t(day);
        vel::DatePartsToSeconds(parts, t);
    }
    // A mistake in the tables, not in what they test: say so rather than walk from 0.
    if (t == 0 || Iso(t).compare(0, 10, iso) != 0) {
        // The round trip through Iso catches what sscanf lets through. "2026-02-30" cannot come
        // back as written, "2026-3-2" comes back as "2026-03-02", and trailing text makes the
        // argument longer than the 10 characters compared.
        std::fprintf(stderr, "recurrence goldens: %s is not a date\n", iso);
        std::abort();
    }
    return t;
}

// An exception entry has a removed date and an added date, and 0 marks the one not in use.
// GoldenText tells the two kinds apart by that 0, which is why D refuses to return it.
ExceptionEntry Without(const char* iso) {
    return {D(iso), 0};
}
ExceptionEntry With(const char* iso) {
    return {0, D(iso)};
}
// The dates go in unchecked: with from later than to, the first date found is already past the end
// and the window prints as having no occurrences.
Window Between(const char* from, const char* to) {
    return {D(from), D(to)};
}

// The same value DateOnly looks for, so an open-ended series prints "last none" instead of a date
// made from the limit.
constexpr vel::TimeValue kNoEnd = vel::kNoLimit;

// The limit has to be tested before Iso is called, since it stands for no end and not for a day.
// Otherwise the weekday is cut off, leaving "2026-03-02".
std::string DateOnly(vel::TimeValue t) {
    return t == vel::kNoLimit ? "none" : Iso(t).substr(0, 10);
}

// The series as the calendar stores it, in a record of its own.
vel::RecordPtr SeriesRecord(int16_t type, const Series& series) {
    // The iterator reads a record, so the sample is written with the accessor's own methods: the
    // kind first, then the rule, then the exceptions. A fresh record for each series keeps the
    // exceptions of one out of the next.
    auto record = std::make_shared<vel::HostRecord>();
    EventAccessor fields(record);
    fields.SetFieldShort(vel::kKindTag, kRepeatingEvent);
    fields.WriteRule({type, series.first, series.last});
    fields.WriteExceptions(series.exceptions);
    return record;
}

// Longer than any window of the tables: a walk that runs on has gone wrong.
constexpr size_t kMostLines = 2000;

// Prints one window as a heading and a line for each date. Each date found is the starting point
// for the next call, so the loop depends on NextAfter giving a strictly later date.
void WriteWindow(const ConstRecurrenceIterator& walk, Window window, std::string& out) {
    out += "-- " + DateOnly(window.from) + " to " + DateOnly(window.to) + "\n";
    size_t lines = 0;
    // NextAfter looks for dates later than its argument, so starting one second before midnight
    // lets an occurrence on window.from itself be found. Starting at window.from would lose
    // 1905-01-01 from the daily series that begins that day.
    for (vel::TimeValue t = walk.NextAfter(window.from - 1);
         t != 0 && t != vel::kNoLimit && t <= window.to; t = walk.NextAfter(t)) {
        out += Iso(t) + "\n";
        if (++lines == kMostLines) {
            out += "(the walk goes on past " + std::to_string(kMostLines) + " dates)\n";
            return;
        }
    }
    // An explicit line keeps an empty window distinct from one whose output was lost.
    if (lines == 0) {
        out += "(no occurrences)\n";
    }
}

}  // namespace

// Each entry gives the type, its test name, its file, the rule in words and the series; a series
// gives heading, first date, last date, exceptions and windows. The name becomes part of a
// googletest test name, so it must be unique and made of letters, digits or underscores. Headings
// and dates are printed into the golden files, so changing one here means writing that file again.
std::vector<TypeGolden> TypeGoldens() {
    // Frequent rules need short windows: a daily series over 1905 to 2038 has about 48,900 dates,
    // far beyond kMostLines, while a yearly one has at most 134 and can leave its windows empty.
    // The windows favour places where date arithmetic goes wrong, such as both ends of the range,
    // the turn of 2000 and leap days. Exclusions mostly hit a date the rule gives and additions
    // one it does not: every 14 days from 1908-02-29 gives 03-14 and 03-28, so 03-28 is taken out
    // and 03-29 put in.
    return {
        {kRepeatNone,
         "None",
         "none.txt",
         "no rule: the series holds its added dates only",
         {
             {"No rule, with additions at both ends of the valid dates and an exclusion",
              D("2026-03-02"),
              kNoEnd,
              {With("1905-01-01"), Without("2026-03-02"), With("2026-03-05"), With("2038-12-31")},
              {}},
             {"No rule and no entries", D("2026-03-02"), kNoEnd, {}, {}},
         }},
        {kRepeatDaily,
         "Daily",
         "daily.txt",
         "every day from the first date",
         {
             {"Every day from 1905-01-01, no last date",
              D("1905-01-01"),
              kNoEnd,
              {},
              {Between("1905-01-01", "1905-01-10"), Between("1908-02-26", "1908-03-02"),
               Between("1999-12-29", "2000-01-02"), Between("2000-02-26", "2000-03-02"),
               Between("2038-12-26", "2038-12-31")}},
             {"Every day from 2024-02-26 to 2024-03-03, without 29 February, with 2024-03-10",
              D("2024-02-26"),
              D("2024-03-03"),
              {Without("2024-02-29"), With("2024-03-10")},
              {Between("2024-02-01", "2024-03-31")}},
             {"A last date before the first", D("2026-05-10"), D("2026-05-01"), {}, {}},
         }},
        {kRepeatWeekdays,
         "Weekdays",
         "weekdays.txt",
         "Monday to Friday from the first date; a first date on a weekend starts on the "
         "Monday after",
         {
             {"Every weekday from Saturday 1905-01-07, no last date",
              D("1905-01-07"),
              kNoEnd,
              {},
              {Between("1905-01-01", "1905-01-21"), Between("2000-02-24", "2000-03-03"),
               Between("2038-12-20", "2038-12-31")}},
             {"Every weekday from Monday 2026-06-01 to Friday 2026-06-12, without Wednesday "
              "2026-06-03, with Saturday 2026-06-06",
              D("2026-06-01"),
              D("2026-06-12"),
              {Without("2026-06-03"), With("2026-06-06")},
              {Between("2026-05-25", "2026-06-21")}},
         }},
        {kRepeatMwfTth,
         "MonWedFriOrTueThu",
         "mwf-tth.txt",
         "Monday, Wednesday and Friday; Tuesday and Thursday when the first date is a "
         "Tuesday or a Thursday",
         {
             {"From Monday 1905-01-02, no last date",
              D("1905-01-02"),
              kNoEnd,
              {},
              {Between("1905-01-01", "1905-01-21"), Between("2038-12-19", "2038-12-31")}},
             {"From Thursday 1905-01-05, no last date",
              D("1905-01-05"),
              kNoEnd,
              {},
              {Between("1905-01-01", "1905-01-21"), Between("2038-12-19", "2038-12-31")}},
             {"From Sunday 1905-01-08, no last date: Monday, Wednesday and Friday",
              D("1905-01-08"),
              kNoEnd,
              {},
              {Between("1905-01-01", "1905-01-21")}},
             {"From Tuesday 2000-02-29 to 2000-03-16, without 2000-03-02, with Wednesday "
              "2000-03-08",
              D("2000-02-29"),
              D("2000-03-16"),
              {Without("2000-03-02"), With("2000-03-08")},
              {Between("2000-02-20", "2000-03-31")}},
         }},
        {kRepeatWeekly,
         "Weekly",
         "weekly.txt",
         "every 7 days from the first date",
         {
             {"Every Thursday from 1905-01-05, no last date",
              D("1905-01-05"),
              kNoEnd,
              {},
              {Between("1905-01-01", "1905-03-31"), Between("2000-02-01", "2000-03-31"),
               Between("2038-11-01", "2038-12-31")}},
             {"Every Tuesday from 2000-02-29 to 2000-05-02, without 2000-03-14, with Wednesday "
              "2000-03-15",
              D("2000-02-29"),
              D("2000-05-02"),
              {Without("2000-03-14"), With("2000-03-15")},
              {Between("2000-02-01", "2000-05-31")}},
         }},
        {kRepeatFortnightly,
         "Fortnightly",
         "fortnightly.txt",
         "every 14 days from the first date",
         {
             {"Every other Monday from 1905-01-02, no last date",
              D("1905-01-02"),
              kNoEnd,
              {},
              {Between("1905-01-01", "1905-04-30"), Between("2038-10-01", "2038-12-31")}},
             {"Every other Saturday from 1908-02-29 to 1908-06-30, without 1908-03-28, with "
              "Sunday 1908-03-29",
              D("1908-02-29"),
              D("1908-06-30"),
              {Without("1908-03-28"), With("1908-03-29")},
              {Between("1908-02-01", "1908-07-31")}},
         }},
        {kRepeatMonthly,
         "MonthlyByDate",
         "monthly.txt",
         "the first date's day of every month; the month's last day in a month too short "
         "for it",
         {
             {"On the 31st, from 1905-01-31, no last date",
              D("1905-01-31"),
              kNoEnd,
              {},
              {Between("1905-01-01", "1906-12-31"), Between("1999-12-01", "2001-03-31"),
               Between("2038-01-01", "2038-12-31")}},
             {"On the 29th, from 2000-01-29 to 2005-01-29",
              D("2000-01-29"),
              D("2005-01-29"),
              {},
              {Between("2000-01-01", "2005-12-31")}},
             {"On the 31st, from 2026-01-31 to 2026-12-31, without 2026-02-28 (the month's "
              "last day stands for the 31st), with 2026-02-27",
              D("2026-01-31"),
              D("2026-12-31"),
              {Without("2026-02-28"), With("2026-02-27")},
              {Between("2026-01-01", "2026-12-31")}},
         }},
        {kRepeatYearly,
         "Yearly",
         "yearly.txt",
         "the first date's day and month of every year; 29 February runs on to 1 March in "
         "the other years",
         {
             {"Every 29 February from 1908-02-29, no last date", D("1908-02-29"), kNoEnd, {}, {}},
             {"Every 31 December from 1905-12-31, no last date", D("1905-12-31"), kNoEnd, {}, {}},
             {"Every 1 January from 1905-01-01 to 1915-01-01, without 1910-01-01, with "
              "1910-01-02",
              D("1905-01-01"),
              D("1915-01-01"),
              {Without("1910-01-01"), With("1910-01-02")},
              {}},
         }},
        {kRepeatNthWeekdayOfMonth,
         "NthWeekdayOfMonth",
         "nth-weekday-of-month.txt",
         "the first date's weekday in the same week of every month (1st to 4th); a fifth "
         "one is the month's last",
         {
             {"The 1st Monday, from 1905-01-02, no last date",
              D("1905-01-02"),
              kNoEnd,
              {},
              {Between("1905-01-01", "1905-12-31"), Between("2038-01-01", "2038-12-31")}},
             {"The 4th Thursday, from 1905-01-26, no last date",
              D("1905-01-26"),
              kNoEnd,
              {},
              {Between("1905-01-01", "1905-12-31")}},
             {"The last Friday (a 5th one), from 1905-03-31, no last date",
              D("1905-03-31"),
              kNoEnd,
              {},
              {Between("1905-01-01", "1906-12-31"), Between("2000-01-01", "2000-12-31"),
               Between("2038-01-01", "2038-12-31")}},
             {"The last Monday (a 5th one, the 29th), from 2024-04-29 to 2025-04-30, without "
              "2024-07-29, with 2024-07-30",
              D("2024-04-29"),
              D("2025-04-30"),
              {Without("2024-07-29"), With("2024-07-30")},
              {Between("2024-04-01", "2025-05-31")}},
         }},
        {kRepeatNthWeekdayOfYear,
         "NthWeekdayOfYear",
         "nth-weekday-of-year.txt",
         "the first date's weekday in the same week of the first date's month, every year "
         "(1st to 4th); a fifth one is the month's last",
         {
             {"The 4th Thursday of November, from 1905-11-23, no last date",
              D("1905-11-23"),
              kNoEnd,
              {},
              {}},
             {"The last Monday of May (a 5th one), from 1905-05-29, no last date",
              D("1905-05-29"),
              kNoEnd,
              {},
              {}},
             {"The 1st Sunday of January, from 1905-01-01 to 1915-12-31, without 1910-01-02, "
              "with 1910-01-09",
              D("1905-01-01"),
              D("1915-12-31"),
              {Without("1910-01-02"), With("1910-01-09")},
              {}},
         }},
        {kRepeatSpecial,
         "Special",
         "special.txt",
         "no rule occurrences: the series consists of its added dates only",
         {
             {"From 2026-01-05, with three added dates; an exclusion of a date no rule gives "
              "changes nothing",
              D("2026-01-05"),
              kNoEnd,
              {With("2026-01-07"), Without("2026-01-05"), With("2028-02-29"), With("1905-01-01")},
              {}},
         }},
    };
}

// Builds the whole text in memory, so a caller can compare it or write it out in one piece. Even
// the comment lines at the top are compared, so rewording them changes all the golden files.
std::string GoldenText(const TypeGolden& golden) {
    std::string out = "# Recurrence type " + std::to_string(golden.type) + ": " + golden.rule +
                      ".\n"
                      "# The occurrences of each series, with its exceptions applied, as\n"
                      "# RecurrenceIterator::NextAfter walks them. Written by recurrence-golden;\n"
                      "# see README.md beside this file before changing it.\n";
    for (const Series& series : golden.series) {
        out += "\n== " + series.heading + "\n";
        // Repeats the input beside the result, so a golden file can be checked by hand, for
        // example "first 2024-02-26, last 2024-03-03, without 2024-02-29, with 2024-03-10".
        out += "rule " + std::to_string(golden.type) + ", first " + DateOnly(series.first) +
               ", last " + DateOnly(series.last);
        for (const ExceptionEntry& entry : series.exceptions) {
            // The removed date is looked at first, so an entry is shown as one kind only; the
            // tables set just one of the two dates in each entry.
            out += entry.removed != 0 ? ", without " + DateOnly(entry.removed)
                                      : ", with " + DateOnly(entry.added);
        }
        out += "\n";
        // Held in a local for as long as the walk is in use, because the accessor below is given a
        // bare pointer and not a share in the record.
        const vel::RecordPtr record = SeriesRecord(golden.type, series);
        const ConstRecurrenceIterator walk{ConstEventAccessor(record.get())};
        // No windows means the whole valid range, not no output. The loop below then has nothing
        // to go through, so the series is still printed once.
        if (series.windows.empty()) {
            WriteWindow(walk, {vel::kFirstValidTime, vel::kLastValidDate}, out);
        }
        for (const Window window : series.windows) {
            WriteWindow(walk, window, out);
        }
    }
    return out;
}

}  // namespace cal::golden
