// The to-do list's exchange files: import of a CSV file of 10,000 and 100,000 items
// with every column into an empty to-do file, and export of 10,000 and 100,000 items
// (a tenth of them archived) from a file opened afresh. Each size is the other's peer
// (the time of 100k over the time of 10k).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <velcore/CsvWriter.h>
#include <velcore/Exchange.h>
#include <velcore/RecordAccessor.h>

#include "BenchMain.h"
#include "RunFolder.h"
#include "core/ToDoExporter.h"
#include "core/ToDoIds.h"
#include "core/ToDoImportReader.h"
#include "core/ToDoStore.h"

namespace {

// The order matters: CsvOf writes a row's values in this order after the text, under a header made
// from the same names, and import and export are given the list as their column names.
const std::vector<std::string> kNames{"Due Date (m/d/y)",          "Due Date (d/m/y)",
                                      "Priority (1, 2, 3)",        "Priority (A, B, C)",
                                      "Priority (High, Med, Low)", "Completed (0, 1)",
                                      "Completed (Done, Not Done)"};

// The result is part of the cached files' names, so the sizes in use must come out different:
// 10000 / 1000 gives "10k", and 100000 gives "100k".
std::string SizeName(int count) {
    return count >= 100000 ? "100k" : std::to_string(count / 1000) + "k";
}

// Derives each value from the row number, so the same count gives the same bytes on each run. Row
// 13, for example, gets month 2, day 14 and year 2030, so "2/14/2030" and "14/2/2030", then "2",
// "B", "Medium", "0" and "Not Done".
std::string CsvOf(int items) {
    vel::CsvWriter writer;
    writer.Field("Text");
    for (const std::string& name : kNames) {
        writer.Field(name);
    }
    writer.EndLine();
    char text[64];
    // The three priority lists share the index i % 4, so the columns of a row agree; the fourth
    // entry leaves one row in four without a priority.
    constexpr const char* kDigits[] = {"1", "2", "3", ""};
    constexpr const char* kLetters[] = {"A", "B", "C", ""};
    constexpr const char* kWords[] = {"High", "Medium", "Low", ""};
    for (int i = 0; i < items; ++i) {
        std::snprintf(text, sizeof text, "Call supplier %d about the order", i);
        writer.Field(text);
        const int month = 1 + i % 12;
        // Stops at 28, so that the day exists in every month, February included.
        const int day = 1 + i % 28;
        const int year = 2027 + i % 10;
        std::snprintf(text, sizeof text, "%d/%d/%d", month, day, year);
        // Rows 0, 3, 6 and so on have no due date, in both date columns alike.
        writer.Field(i % 3 == 0 ? "" : text);
        std::snprintf(text, sizeof text, "%d/%d/%d", day, month, year);
        writer.Field(i % 3 == 0 ? "" : text);
        writer.Field(kDigits[i % 4]);
        writer.Field(kLetters[i % 4]);
        writer.Field(kWords[i % 4]);
        // Rows 0, 10, 20 and so on are completed. ImportedFile later picks these out for the
        // Archive list.
        writer.Field(i % 10 == 0 ? "1" : "0");
        writer.Field(i % 10 == 0 ? "Done" : "Not Done");
        writer.EndLine();
    }
    return writer.Take();
}

std::string CsvFile(int items) {
    return bench::CachedFile("todo-exchange-" + SizeName(items) + ".csv",
                             [items](const std::string& path) {
                                 const std::string text = CsvOf(items);
                                 std::FILE* file = std::fopen(path.c_str(), "wb");
                                 if (file == nullptr ||
                                     std::fwrite(text.data(), 1, text.size(), file) != text.size()) {
                                     std::abort();
                                 }
                                 std::fclose(file);
                             });
}

// Creates, opens and fills the store in one transaction. It aborts unless the accepted count
// equals items, so a rejected line can't pass as a faster import.
void ImportInto(const std::string& path, int items) {
    tasks::ToDoStore store(path);
    if (store.StoreCreate() != 0 || store.OpenDatabaseFile() != 0 || store.BeginUpdate() != 0) {
        std::abort();
    }
    tasks::ToDoImportReader reader(store);
    // BM_ImportItems has made the CSV file before its loop, so in the timed part CsvFile just
    // finds it there.
    const vel::ImportOutcome outcome = vel::ImportExchangeFile(CsvFile(items), kNames, {}, reader);
    if (outcome.status != 0 || outcome.accepted != size_t(items) || store.EndUpdate() != 0) {
        std::abort();
    }
    store.CloseDatabaseFile();
}

// The imported file with its completed tenth moved to the Archive list.
std::string ImportedFile(int items) {
    // Here path is the temporary name CachedFile hands out. Both stores are closed before the
    // function returns, because CachedFile renames the file next.
    return bench::CachedFile("todo-exchange-" + SizeName(items) + ".TD", [items](const std::string& path) {
        ImportInto(path, items);
        tasks::ToDoStore store(path);
        vel::RecordList done;
        if (store.OpenDatabaseFile() != 0 || store.QueryItems(tasks::kToDoKind, done) != 0 ||
            store.BeginUpdate() != 0) {
            std::abort();
        }
        // The query returned the whole To-Do list, so the status is tested here; of 10,000 items
        // the 1,000 completed ones change their kind.
        for (const vel::RecordPtr& item : done) {
            if (vel::ConstRecordAccessor(item.get()).GetFieldShort(tasks::kStatusTag) ==
                tasks::kCompleted) {
                vel::RecordAccessor(item).SetFieldShort(vel::kKindTag, tasks::kArchivedKind);
                store.CommitRecord(*item);
            }
        }
        if (store.EndUpdate() != 0) {
            std::abort();
        }
        store.CloseDatabaseFile();
    });
}

// Removes what may lie beside the store file too, so that nothing of an earlier iteration meets
// the next file of that name. Files that are not there are no error.
void RemoveFile(const std::string& path) {
    std::error_code ignored;
    for (const char* suffix : {"", "-wal", "-shm", ".dbk"}) {
        std::filesystem::remove(path + suffix, ignored);
    }
}

void BM_ImportItems(benchmark::State& state) {
    const int items = int(state.range(0));
    // Makes the CSV file outside the timing, as its path is not needed here.
    CsvFile(items);
    const std::string path = bench::RunFolder() + "/import-target.TD";
    for (auto _ : state) {
        state.PauseTiming();
        // ImportInto creates the file itself, so the last iteration's target has to go first, with
        // the clock stopped.
        RemoveFile(path);
        state.ResumeTiming();
        ImportInto(path, items);
    }
    RemoveFile(path);
    state.counters["items"] = items;
}
BENCHMARK(BM_ImportItems)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_ExportItems(benchmark::State& state) {
    const int items = int(state.range(0));
    const std::string file = ImportedFile(items);
    const std::string out = bench::RunFolder() + "/export.csv";
    vel::ExportOptions options;
    // The text column comes first, then the reader's columns by index, which is the order of the
    // CSV files imported above.
    options.columns = {vel::kTextColumn};
    for (int column = 0; column < tasks::ToDoImportReader::kColumnCount; ++column) {
        options.columns.push_back(column);
    }
    size_t written = 0;
    for (auto _ : state) {
        tasks::ToDoStore store(file);
        if (store.OpenDatabaseFile(vel::HostDatabaseFile::OpenMode::kReadOnly) != 0) {
            std::abort();
        }
        tasks::ToDoExporter exporter(store);
        const vel::ExportOutcome outcome = vel::ExportExchangeFile(out, kNames, options, exporter);
        if (exporter.Status() != 0 || outcome.status != 0) {
            state.SkipWithError("export failed");
        }
        written = outcome.lines;
    }
    state.counters["lines"] = double(written);
}
BENCHMARK(BM_ExportItems)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return bench::RunBenchmarks(argc, argv, [](const bench::Results& results) {
        // The names must match the registered function and its Arg value, as the library joins
        // them with a slash. A cost that grows in step with the items gives a ratio near 10, which
        // the limit of 12x leaves some room above.
        const auto import10k = results.Millis("BM_ImportItems/10000");
        const auto import100k = results.Millis("BM_ImportItems/100000");
        const auto export10k = results.Millis("BM_ExportItems/10000");
        const auto export100k = results.Millis("BM_ExportItems/100000");
        return std::vector<bench::SummaryRow>{
            {"import of 100,000 to-do items from CSV into an empty file",
             bench::Millis(import100k), "10,000 items: " + bench::Millis(import10k),
             bench::Times(import100k, import10k), "< 1 s, <= 12x the 10k"},
            {"export of 100,000 to-do items (To-Do then Archive) to CSV",
             bench::Millis(export100k), "10,000 items: " + bench::Millis(export10k),
             bench::Times(export100k, export10k), "< 1 s, <= 12x the 10k"}};
    });
}
