// The address book's exchange files: import of a CSV file of 10,000 and 100,000
// cards of sixteen fields into an empty address book, and export of 10,000 and
// 100,000 cards from a file opened afresh. Each size is the other's peer (the time of
// 100k over the time of 10k).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <velcore/CsvWriter.h>
#include <velcore/Exchange.h>

#include "BenchMain.h"
#include "RunFolder.h"
#include "core/CardExporter.h"
#include "core/CardImportReader.h"
#include "core/CardStore.h"

namespace {

// Built on the first call and then shared by the CSV header, the import and the export. CsvOf
// writes its values in the order of these sixteen names, so a change of order here needs the same
// change there.
const vel::ExchangeFields& Fields() {
    static const vel::ExchangeFields fields = [] {
        std::vector<std::string> names{"Salutation", "First Name", "Last Name", "Company",
                                       "Title",      "Address 1",  "Address 2", "City",
                                       "State",      "Zip",        "Country",   "Work",
                                       "Fax",        "Home",       "Notes",     "Custom"};
        return vel::ExchangeFields(std::move(names), false, true);
    }();
    return fields;
}

// 10,000 / 1000 gives "10k", and every count from 100,000 up gives "100k". The result is part of
// the cached files' names, so two sizes in use must not share one.
std::string SizeName(int count) {
    return count >= 100000 ? "100k" : std::to_string(count / 1000) + "k";
}

// Cards whose every field is filled, of the lengths an address book holds.
std::string CsvOf(int cards) {
    vel::CsvWriter writer;
    for (const std::string& name : Fields().names) {
        writer.Field(name);
    }
    writer.EndLine();
    // snprintf cuts at 95 characters and a null; the longest text here, the note, has 39.
    char text[96];
    for (int i = 0; i < cards; ++i) {
        const auto field = [&](const char* format, int value) {
            std::snprintf(text, sizeof text, format, value);
            writer.Field(text);
        };
        writer.Field(i % 2 == 0 ? "Ms" : "Mr");
        // The differing divisors let values repeat at different distances: card 1000 gets First3
        // (1000 % 997), Last1000, Company 1000 Ltd and Floor 10 (1000 % 30). Only the last name is
        // distinct for every card at both sizes.
        field("First%d", i % 997);
        field("Last%d", i);
        field("Company %d Ltd", i % 3001);
        field("Manager %d", i % 17);
        field("%d Long Street", i % 500);
        field("Floor %d", i % 30);
        field("City %d", i % 211);
        field("S%d", i % 50);
        // Padded to five digits, so card 42 gets 00042; the remainder never needs a sixth digit.
        field("%05d", i % 99999);
        writer.Field("Country");
        field("555-%04d", i % 10000);
        field("556-%04d", i % 10000);
        field("557-%04d", i % 10000);
        field("Met at the fair, talk again in spring %d", i % 7);
        field("Custom %d", i % 13);
        writer.EndLine();
    }
    return writer.Take();
}

// The lambda writes the whole text to the path it is handed. A file that cannot be opened or
// written in full ends the program, so no benchmark goes on with a short one.
std::string CsvFile(int cards) {
    return bench::CachedFile("names-exchange-" + SizeName(cards) + ".csv",
                             [cards](const std::string& path) {
                                 const std::string text = CsvOf(cards);
                                 std::FILE* file = std::fopen(path.c_str(), "wb");
                                 if (file == nullptr ||
                                     std::fwrite(text.data(), 1, text.size(), file) != text.size()) {
                                     std::abort();
                                 }
                                 std::fclose(file);
                             });
}

// Creates the book at the path and adds every card within one update. It serves both the timed
// import and ImportedBook, and any failure aborts, so a return means that all the cards were
// accepted.
void ImportInto(const std::string& path, int cards) {
    names::CardStore store(path);
    // The order matters: create, open, then begin the update, each tried only when the one before
    // returned 0.
    if (store.StoreCreate() != 0 || store.OpenDatabaseFile() != 0 || store.BeginUpdate() != 0) {
        std::abort();
    }
    names::CardImportReader reader(store);
    const vel::ImportOutcome outcome = vel::ImportExchangeFile(CsvFile(cards), Fields(), {}, reader);
    // EndUpdate stands last in the condition, so the update is ended here only after the status
    // and the number of accepted cards have proved right.
    if (outcome.status != 0 || outcome.accepted != size_t(cards) || store.EndUpdate() != 0) {
        std::abort();
    }
    store.CloseDatabaseFile();
}

std::string ImportedBook(int cards) {
    return bench::CachedFile("names-exchange-" + SizeName(cards) + ".NM",
                             [cards](const std::string& path) { ImportInto(path, cards); });
}

// The empty suffix stands for the book itself and the others for files beside it, so that a new
// book does not meet leftovers of the last one. A file that does not exist is no error, and other
// errors are dropped.
void RemoveBook(const std::string& path) {
    std::error_code ignored;
    for (const char* suffix : {"", "-wal", "-shm", ".dbk"}) {
        std::filesystem::remove(path + suffix, ignored);
    }
}

void BM_ImportCards(benchmark::State& state) {
    const int cards = int(state.range(0));
    // Called for its effect alone: the CSV file is made here, before the loop, so that writing it
    // does not count as import time.
    CsvFile(cards);
    const std::string path = bench::RunFolder() + "/import-target.NM";
    for (auto _ : state) {
        // Each iteration must start without a book at the path; clearing away the last one is kept
        // out of the time.
        state.PauseTiming();
        RemoveBook(path);
        state.ResumeTiming();
        ImportInto(path, cards);
    }
    RemoveBook(path);
    state.counters["cards"] = cards;
}
// The argument becomes part of the benchmark's name, as in BM_ImportCards/10000, and main looks
// the results up by those names.
BENCHMARK(BM_ImportCards)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_ExportCards(benchmark::State& state) {
    const int cards = int(state.range(0));
    // Importing the book that is to be exported happens before the loop and is not measured.
    const std::string book = ImportedBook(cards);
    const std::string out = bench::RunFolder() + "/export.csv";
    vel::ExportOptions options;
    // Asks for every column, in the order of Fields().
    for (int column = 0; column < names::CardImportReader::kColumnCount; ++column) {
        options.columns.push_back(column);
    }
    size_t written = 0;
    for (auto _ : state) {
        // The store is made and opened inside the loop, so the time covers opening the file as
        // well as writing the CSV.
        names::CardStore store(book);
        if (store.OpenDatabaseFile(vel::HostDatabaseFile::OpenMode::kReadOnly) != 0) {
            std::abort();
        }
        names::CardExporter exporter(store);
        const vel::ExportOutcome outcome = vel::ExportExchangeFile(out, Fields(), options, exporter);
        if (exporter.Status() != 0 || outcome.status != 0) {
            state.SkipWithError("export failed");
        }
        written = outcome.lines;
    }
    state.counters["lines"] = double(written);
}
BENCHMARK(BM_ExportCards)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // The names must match the registered benchmarks with their arguments. Ten times the cards
    // would take 10 times as long if the cost grew in step, so the limit of 12 leaves a little
    // room: 50 ms for 10k allows 600 ms for 100k.
    return bench::RunBenchmarks(argc, argv, [](const bench::Results& results) {
        const auto import10k = results.Millis("BM_ImportCards/10000");
        const auto import100k = results.Millis("BM_ImportCards/100000");
        const auto export10k = results.Millis("BM_ExportCards/10000");
        const auto export100k = results.Millis("BM_ExportCards/100000");
        return std::vector<bench::SummaryRow>{
            {"import of 100,000 cards from CSV into an empty address book",
             bench::Millis(import100k), "10,000 cards: " + bench::Millis(import10k),
             bench::Times(import100k, import10k), "< 1 s, <= 12x the 10k"},
            {"export of 100,000 cards to CSV", bench::Millis(export100k),
             "10,000 cards: " + bench::Millis(export10k), bench::Times(export100k, export10k),
             "< 1 s, <= 12x the 10k"}};
    });
}
