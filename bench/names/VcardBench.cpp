// vCard export and import of an address book of 100,000 cards, each from a file
// opened anew as a user's command would: every card of the book written to a .vcf,
// and a .vcf of as many cards read and added to an empty book in one transaction.
// The peer in the same run is the same cards through the host's CSV exchange file
// (CsvWriter, CsvReader) with the same store work, so the difference is the vCard
// format's own cost.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <velcore/CsvReader.h>
#include <velcore/CsvWriter.h>
#include <velcore/HostDatabaseFile.h>
#include <velcore/RecordAccessor.h>

#include "BenchMain.h"
#include "core/CardStore.h"
#include "core/NameIds.h"
#include "vcard/VcardExchange.h"

namespace {

// Both import benchmarks also compare their result with this number, so a lost card fails the run.
constexpr int kCards = 100000;

// Book picks from both lists with a fixed 7, so each must keep seven entries unless the arithmetic
// there changes too.
const char* const kFirst[] = {"Anna", "Bob", "Carla", "David", "Emma", "Frank", "Grace"};
const char* const kLast[] = {"Smith", "Müller", "O'Brien", "Nguyen", "Costa", "Vogel", "Kim"};

// The folder is emptied only on the first call in a run. Later calls just return the path, which
// is what lets the book and the exchange files made in between stay in place.
std::string Folder() {
    static const std::string folder = [] {
        const std::string path = std::filesystem::temp_directory_path() / "velcore-vcard-bench";
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
        return path;
    }();
    return folder;
}

// Fills the book on the first call and afterwards returns its path, so the benchmarks call it
// before their timed loops. If creating or opening fails, the path is returned all the same and
// the failure shows when a caller opens it.
std::string Book() {
    static const std::string path = [] {
        const std::string file = Folder() + "/Big.NM";
        names::CardStore store(file);
        if (store.Create(0) != 0 || store.OpenDatabaseFile() != 0) {
            return file;
        }
        // One update spans all the commits and is ended before the path is handed out.
        vel::StoreUpdate update(store);
        // Card 10 becomes David10 Müller: 10 % 7 picks the first name 3, and (10 / 7) % 7 the last
        // name 1. Because of the division the last name changes only after seven cards, so all 49
        // pairs occur.
        for (int i = 0; i < kCards; ++i) {
            vel::RecordAccessor card(store.NewRecord());
            card.SetFieldShort(vel::kKindTag, names::kCardKind);
            const auto set = [&](int field, const std::string& text) {
                card.SetFieldText(names::FieldTag(field), text);
            };
            set(names::kFirstName, std::string(kFirst[i % 7]) + std::to_string(i));
            set(names::kLastName, kLast[(i / 7) % 7]);
            set(names::kCompany, "Firm " + std::to_string(i % 500) + ", Inc.");
            set(names::kAddress1, std::to_string(i % 900) + " Main Street");
            set(names::kCity, "Springfield");
            set(names::kState, "IL");
            set(names::kZip, std::to_string(62700 + i % 100));
            set(names::kPhone1, "+1 217 555 " + std::to_string(1000 + i % 9000));
            // Cards 0, 3, 6 and so on get a note with a semicolon and a line break, which vCard
            // has to escape and CSV has to quote.
            if (i % 3 == 0) {
                set(names::kNotes, "Met at the fair;\r\ncall after 5");
            }
            store.CommitRecord(*card.Record());
        }
        (void)update.End();
        return file;
    }();
    return path;
}

// One exchange object, built on first use, serves both the export and the import.
const names::VcardExchange& Exchange() {
    static const names::VcardExchange exchange{names::CardVcard({})};
    return exchange;
}

void BM_ExportVcard(benchmark::State& state) {
    const std::string book = Book();
    for (auto _ : state) {
        // Opening the store belongs to the measured work, as it would in a user's command; the CSV
        // peer does the same.
        names::CardStore store(book);
        if (store.OpenDatabaseFile(vel::HostDatabaseFile::OpenMode::kReadOnly) != 0) {
            state.SkipWithError("the address book does not open");
            return;
        }
        const auto outcome = Exchange().Export(store, Folder() + "/out.vcf");
        // Uses the result, so that the compiler cannot treat it as unneeded.
        benchmark::DoNotOptimize(outcome.cards);
    }
}
// A single iteration is fixed; otherwise the library would choose how often to repeat the run.
BENCHMARK(BM_ExportVcard)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ExportCsvPeer(benchmark::State& state) {
    const std::string book = Book();
    for (auto _ : state) {
        names::CardStore store(book);
        if (store.OpenDatabaseFile(vel::HostDatabaseFile::OpenMode::kReadOnly) != 0) {
            state.SkipWithError("the address book does not open");
            return;
        }
        std::vector<vel::RecordId> ids;
        (void)store.QueryIds(ids);
        std::ofstream out(Folder() + "/out.csv", std::ios::binary | std::ios::trunc);
        vel::CsvWriter writer(',');
        for (const vel::RecordId id : ids) {
            const vel::RecordPtr card = store.FindRecordById(id);
            const vel::ConstRecordAccessor fields(card.get());
            // Field numbers start at 1 and every field is written, even an empty one, so the first
            // column is field 1 in every row. No header row is written.
            for (int field = 1; field <= names::kFieldCount; ++field) {
                writer.Field(fields.GetFieldText(names::FieldTag(field)));
            }
            writer.EndLine();
            // Checked after a whole row: once more than 65,536 bytes are waiting they go to the
            // file, so the text in memory does not grow with the book.
            if (writer.Text().size() > (1 << 16)) {
                const std::string chunk = writer.Take();
                out.write(chunk.data(), std::streamsize(chunk.size()));
            }
        }
        // The rows since the last full chunk are still in the writer and would be missing from the
        // file without this.
        const std::string rest = writer.Take();
        out.write(rest.data(), std::streamsize(rest.size()));
    }
}
BENCHMARK(BM_ExportCsvPeer)->Unit(benchmark::kMillisecond)->Iterations(1);

// A new, empty address book for each import.
std::string EmptyBook() {
    const std::string file = Folder() + "/Into.NM";
    // A file that does not exist is no error here, but any other failure to remove one throws.
    for (const char* suffix : {"", "-wal", "-shm", ".dbk"}) {
        std::filesystem::remove(file + suffix);
    }
    // This store is gone when the function returns, so the benchmark opens the new book with a
    // store of its own.
    names::CardStore store(file);
    (void)store.Create(0);
    return file;
}

// The .vcf is first exported from Book(), outside the time. That store lives in a block of its own
// and is gone before the import starts.
void BM_ImportVcard(benchmark::State& state) {
    const std::string source = Folder() + "/in.vcf";
    {
        names::CardStore store(Book());
        (void)store.OpenDatabaseFile(vel::HostDatabaseFile::OpenMode::kReadOnly);
        Exchange().Export(store, source);
    }
    for (auto _ : state) {
        // Making the empty book is not measured, but opening it and importing into it are.
        state.PauseTiming();
        const std::string book = EmptyBook();
        state.ResumeTiming();
        names::CardStore store(book);
        (void)store.OpenDatabaseFile();
        const auto outcome = Exchange().Import(store, source);
        // The count is checked as well as the status, so an import that reports success but lacks
        // cards still fails.
        if (outcome.status != 0 || outcome.cards != size_t(kCards)) {
            state.SkipWithError(("the import failed: " + outcome.error).c_str());
            return;
        }
    }
}
BENCHMARK(BM_ImportVcard)->Unit(benchmark::kMillisecond)->Iterations(1);

// Does the import's work by hand from a CSV file: read the rows, turn each into a record, and
// commit them all within one update. The file is prepared before the loop from the same book as
// the .vcf.
void BM_ImportCsvPeer(benchmark::State& state) {
    const std::string source = Folder() + "/in.csv";
    {
        names::CardStore store(Book());
        (void)store.OpenDatabaseFile(vel::HostDatabaseFile::OpenMode::kReadOnly);
        std::vector<vel::RecordId> ids;
        (void)store.QueryIds(ids);
        vel::CsvWriter writer(',');
        for (const vel::RecordId id : ids) {
            const vel::RecordPtr card = store.FindRecordById(id);
            const vel::ConstRecordAccessor fields(card.get());
            for (int field = 1; field <= names::kFieldCount; ++field) {
                writer.Field(fields.GetFieldText(names::FieldTag(field)));
            }
            writer.EndLine();
        }
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before the loop reads it.
        std::ofstream(source, std::ios::binary) << writer.Take();
    }
    for (auto _ : state) {
        state.PauseTiming();
        const std::string book = EmptyBook();
        state.ResumeTiming();
        // Reading the whole file into memory is part of the measured time.
        std::ifstream in(source, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        names::CardStore store(book);
        (void)store.OpenDatabaseFile();
        vel::CsvReader reader(bytes, ',');
        std::vector<std::string> fields;
        vel::StoreUpdate update(store);
        while (reader.Next(fields)) {
            // A new record for each row, so no field of the previous card carries over.
            vel::RecordData card;
            card.SetKind(names::kCardKind);
            // Column 0 goes to field 1, column 1 to field 2, and so on. Columns beyond kFieldCount
            // are ignored, and fields that are empty or absent from a short row stay unset.
            for (size_t f = 0; f < fields.size() && f < size_t(names::kFieldCount); ++f) {
                if (!fields[f].empty()) {
                    card.Set(names::FieldTag(int(f) + 1), fields[f]);
                }
            }
            store.CommitRecord(*store.NewRecord(card));
        }
        // The order counts: the update is ended only if the reader met no trouble, and the cards
        // are counted only after it has ended well.
        if (reader.Trouble() != vel::CsvReader::Problem::kNone || update.End() != 0 ||
            store.RecordCount() != size_t(kCards)) {
            state.SkipWithError(("the CSV import failed: " + reader.TroubleText()).c_str());
            return;
        }
    }
}
BENCHMARK(BM_ImportCsvPeer)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    // Each vCard time is divided by the time of its CSV peer, so an export of 600 ms beside a peer
    // of 250 ms shows 2.4 and keeps within the limit of 3.
    return bench::RunBenchmarks(argc, argv, [](const bench::Results& results) {
        const auto exported = results.Millis("BM_ExportVcard");
        const auto exportPeer = results.Millis("BM_ExportCsvPeer");
        const auto imported = results.Millis("BM_ImportVcard");
        const auto importPeer = results.Millis("BM_ImportCsvPeer");
        return std::vector<bench::SummaryRow>{
            {"vCard export, 100k cards, file opened anew", bench::Millis(exported),
             "the same cards as CSV: " + bench::Millis(exportPeer), bench::Times(exported, exportPeer),
             "< 3x the CSV"},
            {"vCard import, 100k cards into an empty book, one transaction", bench::Millis(imported),
             "the same cards from CSV: " + bench::Millis(importPeer),
             bench::Times(imported, importPeer), "< 3x the CSV"}};
    });
}
