// The calendar's exchange files and synchronization: import of a CSV file of 10,000
// and 100,000 lines into an empty calendar, export of 10,000 and 100,000 one-time
// events, and the merge of two 100,000-event calendars that differ in 1% of their
// records beside a plain copy of one file over the other. Each size is the other's
// peer (the time of 100k over the time of 10k).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <velcore/CsvWriter.h>
#include <velcore/Exchange.h>
#include <velcore/ExchangeText.h>
#include <velcore/StoreSync.h>

#include "BenchMain.h"
#include "HistoryFiles.h"
#include "LargeCalendar.h"
#include "RunFolder.h"
#include "core/CalendarExporter.h"
#include "core/CalendarImportReader.h"
#include "core/CalendarStore.h"
#include "rules/EventAccessor.h"

namespace {

// Measures how long the calendar store takes to read events from CSV, write them out again and
// merge with another store, with a plain file copy as the yardstick for the merge. CsvOf generates
// the input, and bench::CachedFile keeps it and the calendars derived from it: the import's result
// feeds the export, and the 100,000-event one is also the origin of the sync pair. These files are
// prepared before the timed loops start. A failure in preparing them aborts the program. At the
// end main looks the times up by benchmark name and builds the summary rows.
const std::vector<std::string> kNames{"Date (m/d/y)", "Date (d/m/y)", "Start Time", "End Time",
                                      "Private"};

// Events spread over the years around today, timed from 8:00 in half hours.
std::string CsvOf(int lines) {
    vel::CsvWriter writer;
    // Apart from "Text", these headings are spelled exactly as in kNames, which ImportInto hands
    // to the import, so a change to one list needs the same change in the other.
    for (const char* name : {"Text", "Date (m/d/y)", "Start Time", "End Time"}) {
        writer.Field(name);
    }
    writer.EndLine();
    const vel::TimeValue first = bench::Date("2020-01-01");
    char text[64];
    for (int i = 0; i < lines; ++i) {
        std::snprintf(text, sizeof text, "Meeting %d", i);
        writer.Field(text);
        const vel::TimeValue date = first + vel::TimeValue(i % 5000) * vel::kSecondsPerDay;
        // The last slot starts at 17:30 and ends at 18:00, so an event stays within its day and
        // one date column is enough.
        const vel::TimeValue start = date + vel::TimeValue(8 * 3600 + (i % 20) * 1800);
        writer.Field(vel::WriteDateMDY(date));
        writer.Field(vel::WriteTime(start));
        writer.Field(vel::WriteTime(start + 1800));
        writer.EndLine();
    }
    return writer.Take();
}

std::string CsvFile(int lines) {
    return bench::CachedFile("exchange-" + bench::SizeName(lines) + ".csv",
                             [lines](const std::string& path) {
                                 const std::string text = CsvOf(lines);
                                 std::FILE* file = std::fopen(path.c_str(), "wb");
                                 // A short write counts as a failure too, since a truncated file
                                 // would hold fewer lines than its name says.
                                 if (file == nullptr ||
                                     std::fwrite(text.data(), 1, text.size(), file) != text.size()) {
                                     std::abort();
                                 }
                                 std::fclose(file);
                             });
}

// Imports the CSV file of that many lines into the new calendar at path.
void ImportInto(const std::string& path, int lines) {
    cal::CalendarStore store(path);
    // The file has to exist before it can be opened, and the update begins last, so that all the
    // lines go into a single update.
    if (store.StoreCreate() != 0 || store.OpenDatabaseFile() != 0 || store.BeginUpdate() != 0) {
        std::abort();
    }
    cal::CalendarImportReader reader(store);
    const vel::ImportOutcome outcome = vel::ImportExchangeFile(CsvFile(lines), kNames, {}, reader);
    // One refused line is enough to abort, because a time for fewer lines would not be comparable.
    // EndUpdate stands last in the condition and runs only when the counts agree.
    if (outcome.status != 0 || outcome.accepted != size_t(lines) || store.EndUpdate() != 0) {
        std::abort();
    }
    store.CloseDatabaseFile();
}

std::string ImportedCalendar(int lines) {
    return bench::CachedFile("exchange-" + bench::SizeName(lines) + ".CL",
                             [lines](const std::string& path) { ImportInto(path, lines); });
}

// Deletes the calendar and the side files that share its path. The error code overload of remove
// does not throw, so it does no harm when some of them do not exist, as before the first pass.
void RemoveCalendar(const std::string& path) {
    std::error_code ignored;
    for (const char* suffix : {"", "-wal", "-shm", ".dbk"}) {
        std::filesystem::remove(path + suffix, ignored);
    }
}

void BM_Import(benchmark::State& state) {
    const int lines = int(state.range(0));
    // Called for its effect alone: the CSV file is made here, so that the call within ImportInto
    // finds it ready and its making is not timed.
    CsvFile(lines);
    const std::string path = bench::RunFolder() + "/import-target.CL";
    for (auto _ : state) {
        state.PauseTiming();
        // Without this, the second pass would meet the calendar filled by the first, and the
        // import is meant to start from an empty one.
        RemoveCalendar(path);
        state.ResumeTiming();
        ImportInto(path, lines);
    }
    RemoveCalendar(path);
    state.counters["lines"] = lines;
}
BENCHMARK(BM_Import)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_Export(benchmark::State& state) {
    const int events = int(state.range(0));
    const std::string calendar = ImportedCalendar(events);
    const std::string out = bench::RunFolder() + "/export.csv";
    vel::ExportOptions options;
    // The event text comes first, then the five columns of kNames by their index.
    options.columns = {vel::kTextColumn, 0, 1, 2, 3, 4};
    size_t written = 0;
    for (auto _ : state) {
        // Opening the store is part of the measured time, as each pass starts from a closed file.
        cal::CalendarStore store(calendar);
        if (store.OpenDatabaseFile(vel::HostDatabaseFile::OpenMode::kReadOnly) != 0) {
            std::abort();
        }
        cal::CalendarExporter exporter(store, bench::Date("2026-12-20"), "Private");
        const vel::ExportOutcome outcome = vel::ExportExchangeFile(out, kNames, options, exporter);
        if (outcome.status != 0) {
            state.SkipWithError("export failed");
        }
        written = outcome.lines;
    }
    state.counters["lines"] = double(written);
}
BENCHMARK(BM_Export)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Two calendars of 100k events that were synchronized, then 500 records changed in
// each (different ones): 1% of the records differ.
struct SyncPair {
    std::string first;
    std::string second;
};

// Changes the text of every 200th record from offset on, which is 500 of 100,000. Offsets 0 and
// 100 pick positions 0, 200, 400 and 100, 300, 500, so two calls with them never pick the same
// position.
void ChangeEvery(const std::string& path, int offset) {
    cal::CalendarStore store(path);
    vel::RecordList all;
    if (store.OpenDatabaseFile() != 0 || store.QueryAll(all) != 0 || store.BeginUpdate() != 0) {
        std::abort();
    }
    for (size_t i = size_t(offset); i < all.size(); i += 200) {
        cal::EventAccessor(all[i]).SetFieldText(vel::kTextTag, "Changed");
        store.CommitRecord(*all[i]);
    }
    if (store.EndUpdate() != 0) {
        std::abort();
    }
    store.CloseDatabaseFile();
}

const SyncPair& Pair() {
    // A static local is built on the first call only, so both benchmarks that use the pair share
    // the same two files.
    static const SyncPair pair = [] {
        SyncPair made;
        made.first = bench::CachedFile("sync-a.CL", [](const std::string& path) {
            std::filesystem::copy_file(ImportedCalendar(bench::kHundredThousand), path);
        });
        made.second = bench::CachedFile("sync-b.CL", [&made](const std::string& path) {
            // The temporary store is gone by the end of this condition, before the merge below
            // works on the same path.
            if (cal::CalendarStore(path).StoreCreate() != 0) {
                std::abort();
            }
            cal::CalendarStore first(made.first);
            if (first.OpenDatabaseFile() != 0 || vel::MergeStoreFile(first, path) < 0) {
                std::abort();
            }
            // ChangeEvery opens this file with a store of its own, so this one is closed first.
            first.CloseDatabaseFile();
            // The changes must follow the merge; made earlier, they would be carried across and
            // the two files would not differ.
            ChangeEvery(made.first, 0);
            ChangeEvery(path, 100);
        });
        return made;
    }();
    return pair;
}

void BM_SyncOnePercent(benchmark::State& state) {
    const SyncPair& pair = Pair();
    vel::SyncReport report;
    for (auto _ : state) {
        state.PauseTiming();
        // A merge brings the two files together, so a second pass on the same files would find
        // nothing left to do. Fresh copies give each pass the same work, and copying and opening
        // them is not timed.
        const std::string first = bench::CopyToRunFolder(pair.first, "sync-run-a.CL");
        const std::string second = bench::CopyToRunFolder(pair.second, "sync-run-b.CL");
        cal::CalendarStore store(first);
        if (store.OpenDatabaseFile() != 0) {
            std::abort();
        }
        state.ResumeTiming();
        // Cleared so that the counters below tell of one pass, the last, and not of a sum.
        report = {};
        const int16_t status = vel::MergeStoreFile(store, second, {}, &report);
        if (status != 0) {
            state.SkipWithError("sync failed");
        }
        state.PauseTiming();
        store.CloseDatabaseFile();
        state.ResumeTiming();
    }
    state.counters["to_first"] = double(report.toStore);
    state.counters["to_second"] = double(report.toOther);
}
BENCHMARK(BM_SyncOnePercent)->Unit(benchmark::kMillisecond);

// The peer: one file copied over the other and written to the disk.
void BM_CopyWholeFile(benchmark::State& state) {
    const SyncPair& pair = Pair();
    const std::string target = bench::RunFolder() + "/copy-target.CL";
    for (auto _ : state) {
        // The target is there from the second pass on, and copy_file would throw without this
        // option.
        std::filesystem::copy_file(pair.first, target,
                                   std::filesystem::copy_options::overwrite_existing);
        bench::SyncFile(target);
    }
}
BENCHMARK(BM_CopyWholeFile)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return bench::RunBenchmarks(argc, argv, [](const bench::Results& results) {
        // These names are the function's name and its Arg, as registered above; renaming a
        // benchmark or changing a size means changing them here too.
        const auto import10k = results.Millis("BM_Import/10000");
        const auto import100k = results.Millis("BM_Import/100000");
        const auto export10k = results.Millis("BM_Export/10000");
        const auto export100k = results.Millis("BM_Export/100000");
        const auto sync = results.Millis("BM_SyncOnePercent");
        const auto copy = results.Millis("BM_CopyWholeFile");
        // The last text of a row is the target to read the figures against. Ten times the lines
        // may take up to twelve times as long: 50 ms for 10,000 allows 600 ms for 100,000.
        return std::vector<bench::SummaryRow>{
            {"import of 100,000 CSV lines into an empty calendar", bench::Millis(import100k),
             "10,000 lines: " + bench::Millis(import10k), bench::Times(import100k, import10k),
             "< 1 s, <= 12x the 10k"},
            {"export of 100,000 events to CSV", bench::Millis(export100k),
             "10,000 events: " + bench::Millis(export10k), bench::Times(export100k, export10k),
             "< 1 s, <= 12x the 10k"},
            {"sync of two 100k calendars differing in 1%", bench::Millis(sync),
             "copy of the whole file: " + bench::Millis(copy), bench::Times(sync, copy), "< 2 s"}};
    });
}
