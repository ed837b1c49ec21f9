// The record store against plain SQLite doing the same two jobs: a batch of 100,000
// calendar-like records committed in one update into a new file, and the query for
// one day's records among 100,000 spread over ten years.

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BenchMain.h"
#include "PlainEvents.h"
#include "RunFolder.h"
#include "velcore/ByteOrder.h"
#include "velcore/HostDatabaseFile.h"
#include "velcore/RecordAccessor.h"

namespace {

using bench::BuildEventKey;
using bench::kKeyBytes;
using bench::OpenPlain;

constexpr int kRecords = 100000;
constexpr int16_t kOneTime = 1000;
constexpr vel::FieldTag kStartTag = 0x000A;
// Rounded down to a whole day, 3000000000 - 19200 = 2999980800, so that adding multiples of 86400
// lands on day starts. Ten years on is 3315600000, which still fits 32 bits.
constexpr uint32_t kFirstDay = 3000000000u - 3000000000u % 86400;
constexpr uint32_t kTenYears = 3653u * 86400u;

// The counter gives each call in this process its own name, and the removal clears a file that an
// earlier process left under the same name. A missing file is no error here.
std::string FreshPath(const std::string& name) {
    static int counter = 0;
    const std::string path = bench::RunFolder() + "/" + name + std::to_string(++counter);
    std::filesystem::remove(path);
    return path;
}

uint32_t StartOf(int i) {
    // Records lie about 3156 seconds apart, some 27 to a day. Starts never fall as i grows, so the
    // batch arrives in key order.
    return kFirstDay + uint32_t(uint64_t(i) * kTenYears / kRecords);
}

std::string TextOf(int i) {
    return "Event " + std::to_string(i);
}

class EventStore : public vel::HostDatabaseFile {
public:
    explicit EventStore(std::string path)
        : HostDatabaseFile(std::move(path), vel::MakeKindCode("VCAL")) {}
    void DefineIndexes() override { DefineIndex(kKeyBytes, 1); }
    // Builds the key with the same function as the SQLite rows, so both sides sort and search the
    // same bytes. The start field is read as little-endian and written big-endian into the key. A
    // start that is missing or not 4 bytes long counts as 0, and a missing text as empty, so every
    // record gets a key.
    bool BuildKey(int, const vel::HostRecord& record, std::span<uint8_t> key) override {
        const vel::RecordData& data = record.Data();
        const std::string* start = data.Find(kStartTag);
        const std::string* text = data.Find(vel::kTextTag);
        BuildEventKey(key.data(), data.Kind(),
                      start != nullptr && start->size() == 4
                          ? vel::LoadLE32(reinterpret_cast<const uint8_t*>(start->data()))
                          : 0,
                      text != nullptr ? std::string_view(*text) : std::string_view(), record.Id());
        return true;
    }
};

// The store must already be open. All commits sit between one BeginUpdate and one EndUpdate, the
// counterpart of the single transaction in the SQLite fill; a failure at either end aborts, since
// figures from a partly filled store would mean nothing.
void FillStore(EventStore& store) {
    if (store.BeginUpdate() != 0) {
        abort();
    }
    for (int i = 0; i < kRecords; ++i) {
        vel::RecordAccessor access(store.NewRecord());
        access.SetFieldShort(vel::kKindTag, kOneTime);
        access.SetFieldLong(kStartTag, StartOf(i));
        access.SetFieldText(vel::kTextTag, TextOf(i));
        store.CommitRecord(*access.Record());
    }
    if (store.EndUpdate() != 0) {
        abort();
    }
}

void Remove(const std::string& path) {
    std::error_code ignored;
    // One list serves both kinds of file: the empty suffix is the file itself, and -wal and -shm
    // are SQLite's log and shared memory files. Those that do not exist are passed over through
    // the error code.
    for (const char* suffix : {"", "-wal", "-shm", ".dbk"}) {
        std::filesystem::remove(path + suffix, ignored);
    }
}

void FillPlain(sqlite3* db) {
    bench::FillPlain(db, kRecords, kFirstDay, kTenYears);
}

// Every iteration makes a new file and commits the batch into it; the file goes
// afterwards, outside the time.
void StoreCommitBatch(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        const std::string path = FreshPath("store-batch-");
        auto store = std::make_unique<EventStore>(path);
        if (store->StoreCreate() != 0 || store->OpenDatabaseFile() != 0) {
            state.SkipWithError("cannot make the store");
            return;
        }
        // Only the fill is timed. Making and opening the file come before this point and closing
        // comes after the next pause, and SqliteCommitBatch draws the same borders; moving a step
        // across them on one side alone would skew the ratio.
        state.ResumeTiming();
        FillStore(*store);
        state.PauseTiming();
        // The store goes before its files are removed, so nothing is still open on them.
        store.reset();
        Remove(path);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}

void SqliteCommitBatch(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        const std::string path = FreshPath("plain-batch-");
        sqlite3* db = OpenPlain(path);
        state.ResumeTiming();
        FillPlain(db);
        state.PauseTiming();
        sqlite3_close(db);
        Remove(path);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}

// The day in the middle of the ten years.
uint32_t QueryDay() {
    // Dividing before multiplying cuts the half day off: 157809600 / 86400 is 1826.5, so the
    // result is the start of day 1826 counted from kFirstDay.
    return kFirstDay + (kTenYears / 2) / 86400 * 86400;
}

// The files of the query benchmarks, kept across their repetitions and closed before
// main returns: the store's library has statics of its own that a closing file needs.
std::unique_ptr<EventStore> queryStore;
sqlite3* queryPlain = nullptr;

void StoreRangeQueryDay(benchmark::State& state) {
    std::unique_ptr<EventStore>& store = queryStore;
    // The benchmark library may call this function many times, for its trial runs and the
    // repetitions. The first call fills the store, before the timed loop, and later calls find it
    // ready.
    if (!store) {
        store = std::make_unique<EventStore>(FreshPath("store-query-"));
        if (store->StoreCreate() != 0 || store->OpenDatabaseFile() != 0) {
            state.SkipWithError("cannot make the store");
            return;
        }
        FillStore(*store);
    }
    uint8_t low[kKeyBytes];
    uint8_t high[kKeyBytes];
    BuildEventKey(low, kOneTime, QueryDay(), "", 0);
    BuildEventKey(high, kOneTime, QueryDay() + 86399, "", UINT32_MAX);
    // An empty text leaves zeros in bytes 6 to 13, which would put the bound below records of the
    // day's last second that have a text. With 0xFF there and the largest id behind, every key of
    // that second falls within the range. The low bound wants the zeros.
    std::memset(high + 6, 0xFF, 8);
    size_t found = 0;
    for (auto _ : state) {
        // Nobody holds the records between queries, so each query makes them anew,
        // as a freshly opened window does.
        vel::RecordList records;
        if (store->QueryRange(low, high, 1, records) != 0) {
            state.SkipWithError("query failed");
            return;
        }
        // For this day the count is 27, records 49987 to 50013; SqliteRangeQueryDay must report
        // the same number for the two times to be comparable.
        found = records.size();
        benchmark::DoNotOptimize(records.data());
    }
    state.counters["records"] = double(found);
}

void SqliteRangeQueryDay(benchmark::State& state) {
    sqlite3*& db = queryPlain;
    if (db == nullptr) {
        db = OpenPlain(FreshPath("plain-query-"));
        FillPlain(db);
    }
    uint8_t low[kKeyBytes];
    uint8_t high[kKeyBytes];
    BuildEventKey(low, kOneTime, QueryDay(), "", 0);
    BuildEventKey(high, kOneTime, QueryDay() + 86399, "", UINT32_MAX);
    std::memset(high + 6, 0xFF, 8);
    sqlite3_stmt* query = nullptr;
    // Prepared once outside the loop, so the time covers binding, stepping and copying but not
    // parsing. The order by key can come straight from the index on key, without a sort.
    sqlite3_prepare_v2(db,
                       "SELECT id, kind, start, text FROM events WHERE key >= ?1 AND key <= ?2"
                       " ORDER BY key",
                       -1, &query, nullptr);
    struct Row {
        int64_t id;
        int kind;
        int64_t start;
        // A copy, because the pointer from sqlite3_column_text lasts only until the next step.
        std::string text;
    };
    size_t found = 0;
    for (auto _ : state) {
        std::vector<Row> rows;
        sqlite3_bind_blob(query, 1, low, kKeyBytes, SQLITE_STATIC);
        sqlite3_bind_blob(query, 2, high, kKeyBytes, SQLITE_STATIC);
        while (sqlite3_step(query) == SQLITE_ROW) {
            rows.push_back(Row{sqlite3_column_int64(query, 0), sqlite3_column_int(query, 1),
                               sqlite3_column_int64(query, 2),
                               reinterpret_cast<const char*>(sqlite3_column_text(query, 3))});
        }
        // A statement that has been stepped must be reset before values can be bound to it again
        // in the next iteration.
        sqlite3_reset(query);
        found = rows.size();
        benchmark::DoNotOptimize(rows.data());
    }
    sqlite3_finalize(query);
    state.counters["records"] = double(found);
}

// Target: the store's batch at most 1.5x plain SQLite's.
BENCHMARK(StoreCommitBatch)->Unit(benchmark::kMillisecond)->Iterations(1);
// One iteration makes each run a single batch, and the repetitions supply the samples for the
// median. The setting adds a suffix to the printed name, which SummaryReporter leaves out, so the
// summary still finds the plain name.
BENCHMARK(SqliteCommitBatch)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(StoreRangeQueryDay)->Unit(benchmark::kMicrosecond);
BENCHMARK(SqliteRangeQueryDay)->Unit(benchmark::kMicrosecond);

}  // namespace

// The names looked up must match the registered functions letter for letter; one that was filtered
// out or renamed shows as "n/a" in its row.
int main(int argc, char** argv) {
    const int status = bench::RunBenchmarks(argc, argv, [](const bench::Results& results) {
        const auto batch = results.Millis("StoreCommitBatch");
        const auto plainBatch = results.Millis("SqliteCommitBatch");
        const auto query = results.Millis("StoreRangeQueryDay");
        const auto plainQuery = results.Millis("SqliteRangeQueryDay");
        return std::vector<bench::SummaryRow>{
            {"100,000 records in one transaction", bench::Millis(batch),
             "plain SQLite: " + bench::Millis(plainBatch), bench::Times(batch, plainBatch),
             "<= 1.5x the peer"},
            {"one day's records among 100,000", bench::Millis(query),
             "plain SQLite: " + bench::Millis(plainQuery), bench::Times(query, plainQuery), ""}};
    });
    // Either pointer may still be null when a filter left out its benchmark; reset and
    // sqlite3_close both accept that.
    queryStore.reset();
    sqlite3_close(queryPlain);
    return status;
}
