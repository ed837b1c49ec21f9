// The calendar's iCalendar files: import of 10,000 and 100,000 VEVENTs into an empty
// calendar and export of as many events, each beside libical's bare parse of the
// same file (read and parsed whole, then freed) in the same run, and each size
// beside the other (the time of 100k over the time of 10k).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <libical/ical.h>

#include <velcore/Clock.h>
#include <velcore/FileBytes.h>

#include "BenchMain.h"
#include "HistoryFiles.h"
#include "LargeCalendar.h"
#include "RunFolder.h"
#include "core/CalendarStore.h"
#include "ical/IcalReader.h"
#include "ical/IcalWriter.h"

namespace {

// Times the calendar's iCalendar import and export against libical parsing the same files. IcsOf
// writes a synthetic file that serves both the import and libical's first parse; the calendar
// imported from it is the source of the export, and the exported file is in turn what libical
// parses in the last benchmark. The generated input files and calendars are kept by
// bench::CachedFile and made before the timed loops. The time zone is set to Paris before a store
// is read or written, to match the zone of the generated events.
constexpr vel::TimeValue kToday = 3880569600;  // 20 December 2026

void InParis() {
    vel::SetTimeZone("Europe/Paris");
}

// Events over the years around today in the file's zone, timed from 8:00 in half
// hours; one in ten repeats weekly with an exclusion, one in twenty is a whole day.
std::string IcsOf(int events) {
    InParis();
    std::string text =
        "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Bench//EN\r\n"
        "BEGIN:VTIMEZONE\r\nTZID:Europe/Paris\r\nBEGIN:STANDARD\r\nDTSTART:19701025T030000\r\n"
        "RRULE:FREQ=YEARLY;BYMONTH=10;BYDAY=-1SU\r\nTZOFFSETFROM:+0200\r\nTZOFFSETTO:+0100\r\n"
        "END:STANDARD\r\nBEGIN:DAYLIGHT\r\nDTSTART:19700329T020000\r\n"
        "RRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=-1SU\r\nTZOFFSETFROM:+0100\r\nTZOFFSETTO:+0200\r\n"
        "END:DAYLIGHT\r\nEND:VTIMEZONE\r\n";
    char line[512];
    for (int i = 0; i < events; ++i) {
        // Number 413, for example, has day 413, so the year is 2021; the 48 days left over,
        // divided by 31, give month 2, and 413 % 28 + 1 gives the 22nd. Its slot is 13, so it runs
        // from 14:30 to 15:00 on 22 February 2021.
        const int day = i % 5000;
        const int year = 2020 + day / 365;
        // The rest is at most 364, and 364 / 31 is 11, so the month stays within 1 to 12.
        const int month = day % 365 / 31 % 12 + 1;
        // Stopping at 28 keeps the date valid in February as in any other month.
        const int date = day % 28 + 1;
        // Starts lie between 8:00 and 17:30, so the end never passes midnight and DTEND can reuse
        // the date of DTSTART. They also stay clear of the night hours in which the clocks change.
        const int minutes = 8 * 60 + (i % 20) * 30;
        // A whole-day event has a date without a time and no DTEND, which iCalendar takes as
        // lasting that one day.
        if (i % 20 == 5) {
            std::snprintf(line, sizeof line,
                          "BEGIN:VEVENT\r\nUID:bench-%d@example.com\r\nDTSTAMP:20261201T120000Z\r\n"
                          "DTSTART;VALUE=DATE:%04d%02d%02d\r\nSUMMARY:Day %d\r\nEND:VEVENT\r\n",
                          i, year, month, date, i);
        } else {
            // Numbers ending in 3 repeat, and a whole-day number ends in 5, so no event is both.
            // The empty string leaves the %s below without a line.
            const char* rule = i % 10 == 3 ? "RRULE:FREQ=WEEKLY;UNTIL=20370101T000000Z\r\n" : "";
            // The longest event, with a five-digit number and a rule, comes to about 250
            // characters, well within the buffer.
            std::snprintf(line, sizeof line,
                          "BEGIN:VEVENT\r\nUID:bench-%d@example.com\r\nDTSTAMP:20261201T120000Z\r\n"
                          "DTSTART;TZID=Europe/Paris:%04d%02d%02dT%02d%02d00\r\n"
                          "DTEND;TZID=Europe/Paris:%04d%02d%02dT%02d%02d00\r\n%s"
                          "SUMMARY:Meeting %d\r\nLOCATION:Room %d\r\nEND:VEVENT\r\n",
                          i, year, month, date, minutes / 60, minutes % 60, year, month, date,
                          (minutes + 30) / 60, (minutes + 30) % 60, rule, i, i % 12);
        }
        text += line;
    }
    text += "END:VCALENDAR\r\n";
    return text;
}

std::string IcsFile(int events) {
    return bench::CachedFile("ical-" + bench::SizeName(events) + ".ics",
                             [events](const std::string& path) {
                                 vel::FileWriter file(path);
                                 file.Write(IcsOf(events));
                                 if (file.Close() != 0) {
                                     std::abort();
                                 }
                             });
}

// Fills a new calendar at path within one update. It serves both the timed import and the calendar
// kept for the export, so creating, opening and closing the store count in the import's time.
void ImportInto(const std::string& path, int events) {
    InParis();
    cal::CalendarStore store(path);
    if (store.StoreCreate() != 0 || store.OpenDatabaseFile() != 0 || store.BeginUpdate() != 0) {
        std::abort();
    }
    cal::IcalReader reader(store, kToday);
    const cal::IcalImportOutcome outcome = reader.ReadFile(IcsFile(events));
    // All the events must be accepted, whole-day and repeating ones included, or the program
    // stops; otherwise a reader that skipped events would look fast. EndUpdate is reached only
    // after that check.
    if (outcome.status != 0 || outcome.accepted != size_t(events) || store.EndUpdate() != 0) {
        std::abort();
    }
    store.CloseDatabaseFile();
}

std::string ImportedCalendar(int events) {
    return bench::CachedFile("ical-" + bench::SizeName(events) + ".CL",
                             [events](const std::string& path) { ImportInto(path, events); });
}

void RemoveCalendar(const std::string& path) {
    std::error_code ignored;
    // The file itself and its companions on the same path, so that nothing of the previous pass
    // remains beside the new calendar.
    for (const char* suffix : {"", "-wal", "-shm", ".dbk"}) {
        std::filesystem::remove(path + suffix, ignored);
    }
}

void BM_IcalImport(benchmark::State& state) {
    const int events = int(state.range(0));
    // Makes the input ahead of the loop; ImportInto asks for it again and then only needs its
    // path.
    IcsFile(events);
    const std::string path = bench::RunFolder() + "/ical-import-target.CL";
    for (auto _ : state) {
        state.PauseTiming();
        // The import is measured into an empty calendar, so the one from the pass before is
        // removed while the timer stands still.
        RemoveCalendar(path);
        state.ResumeTiming();
        ImportInto(path, events);
    }
    RemoveCalendar(path);
    state.counters["events"] = events;
}
BENCHMARK(BM_IcalImport)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The peer: libical reads the same file whole into its components, and frees them.
void ParseWhole(const std::string& path) {
    std::string text;
    if (vel::ReadFileBytes(path, text, size_t(1) << 30) != 0) {
        std::abort();
    }
    // The parser takes a C string and hands back a component tree that the caller owns, hence the
    // free at the end, which is timed along with the reading and the parse.
    icalcomponent* calendar = icalparser_parse_string(text.c_str());
    if (calendar == nullptr) {
        std::abort();
    }
    // Using the count keeps the compiler from dropping the work as having no effect.
    benchmark::DoNotOptimize(icalcomponent_count_components(calendar, ICAL_VEVENT_COMPONENT));
    icalcomponent_free(calendar);
}

void BM_LibicalParse(benchmark::State& state) {
    const std::string path = IcsFile(int(state.range(0)));
    for (auto _ : state) {
        ParseWhole(path);
    }
}
BENCHMARK(BM_LibicalParse)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The export and the parse of its result meet through this name. The size is part of it, so the
// 10,000-event export does not overwrite the file of 100,000.
std::string ExportedFile(int events) {
    return bench::RunFolder() + "/ical-export-" + bench::SizeName(events) + ".ics";
}

void BM_IcalExport(benchmark::State& state) {
    const int events = int(state.range(0));
    const std::string calendar = ImportedCalendar(events);
    const std::string out = ExportedFile(events);
    size_t written = 0;
    for (auto _ : state) {
        InParis();
        // Opened anew and read-only in each pass, so the export's time includes opening the
        // calendar, and the kept file serves the following passes unchanged.
        cal::CalendarStore store(calendar);
        if (store.OpenDatabaseFile(vel::HostDatabaseFile::OpenMode::kReadOnly) != 0) {
            std::abort();
        }
        // kToday is a whole number of days, 44,914 times 86,400 seconds, so this is 9:00 on that
        // day.
        cal::IcalWriter writer(store, kToday + 9 * 3600, "Private", false);
        const cal::IcalExportOutcome outcome = writer.WriteFile(out);
        if (outcome.status != 0) {
            state.SkipWithError("export failed");
        }
        written = outcome.events;
    }
    state.counters["events"] = double(written);
}
BENCHMARK(BM_IcalExport)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The peer of the export: libical's parse of the file the export wrote.
void BM_LibicalParseExported(benchmark::State& state) {
    const int events = int(state.range(0));
    const std::string out = ExportedFile(events);
    // The export benchmark normally leaves this file behind, as it is registered earlier. When a
    // filter runs this benchmark alone, the file is written here, before the timed loop.
    if (!std::filesystem::exists(out)) {
        InParis();
        cal::CalendarStore store(ImportedCalendar(events));
        if (store.OpenDatabaseFile(vel::HostDatabaseFile::OpenMode::kReadOnly) != 0 ||
            cal::IcalWriter(store, kToday, "Private", false).WriteFile(out).status != 0) {
            std::abort();
        }
    }
    for (auto _ : state) {
        ParseWhole(out);
    }
}
BENCHMARK(BM_LibicalParseExported)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return bench::RunBenchmarks(argc, argv, [](const bench::Results& results) {
        // The strings must match the registered names, function and Arg together, for the times to
        // be found.
        const auto import10k = results.Millis("BM_IcalImport/10000");
        const auto import100k = results.Millis("BM_IcalImport/100000");
        const auto parse100k = results.Millis("BM_LibicalParse/100000");
        const auto export10k = results.Millis("BM_IcalExport/10000");
        const auto export100k = results.Millis("BM_IcalExport/100000");
        const auto parseExported = results.Millis("BM_LibicalParseExported/100000");
        // Import and export get two rows each: one against libical's parse of the same file, one
        // against their own time for a tenth of the events. In the second, 12x leaves a fifth
        // above strictly proportional growth: 100 ms for 10,000 allows 1,200 ms.
        return std::vector<bench::SummaryRow>{
            {"import of 100,000 VEVENTs into an empty calendar", bench::Millis(import100k),
             "libical's bare parse of the file: " + bench::Millis(parse100k),
             bench::Times(import100k, parse100k), "< 2 s"},
            {"import of 100,000 VEVENTs beside 10,000", bench::Millis(import100k),
             "10,000 VEVENTs: " + bench::Millis(import10k), bench::Times(import100k, import10k),
             "<= 12x the 10k"},
            {"export of 100,000 events to iCalendar", bench::Millis(export100k),
             "libical's bare parse of the written file: " + bench::Millis(parseExported),
             bench::Times(export100k, parseExported), "< 1 s"},
            {"export of 100,000 events beside 10,000", bench::Millis(export100k),
             "10,000 events: " + bench::Millis(export10k), bench::Times(export100k, export10k),
             "<= 12x the 10k"}};
    });
}
