// A calendar file as a user's action meets it, opened anew every time: the 1M history
// calendar opened and closed, the first change of an opening of the 100k calendar,
// and one event added to it by velcore-cal as a whole process. Each beside plain
// SQLite doing the same with a file of as many rows and the same journal settings
// (write-ahead log, full syncs).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <string>
#include <vector>

#include <velcore/ErrorFrame.h>

#include "BenchMain.h"
#include "ChildProcess.h"
#include "HistoryFiles.h"
#include "LargeCalendar.h"
#include "PlainEvents.h"
#include "RunFolder.h"
#include "core/CalendarStore.h"
#include "rules/EventAccessor.h"
#include "rules/EventFields.h"

namespace {

using bench::kHundredThousand;
using bench::kMillion;

// The event the writing benchmarks add: Monday 21 December 2026, 9:30.
vel::TimeValue NewStart() {
    return bench::Date("2026-12-21") + 9 * 3600 + 30 * 60;
}

// A new store on the file, one event committed (the opening's first change, which
// brings the backup up to date first) and the file closed.
bool AddThroughStore(const std::string& path) {
    cal::CalendarStore store(path);
    if (store.OpenDatabaseFile() != 0) {
        return false;
    }
    const bool failed = vel::Guarded(nullptr, [&] {
        const vel::RecordPtr record = store.NewRecord();
        cal::EventAccessor event(record);
        event.InitEvent(cal::kOneTimeEvent, NewStart(), 0, 0, cal::EventAccessor::kTimedFlag);
        event.SetDuration(3600);
        event.SetFieldText(vel::kTextTag, "Dentist");
        store.CommitRecord(*record);
    });
    store.CloseDatabaseFile();
    if (failed) {
        vel::ClearPendingError();
    }
    return !failed;
}

// The 100k files that the writing benchmarks change: copies of the shared ones, the
// calendar with the backup that a calendar in use has beside it (the first backup of
// a file is a whole copy, made once).
const std::string& WrittenCalendar() {
    static const std::string path = [] {
        const std::string copy =
            bench::CopyToRunFolder(bench::HistoryCalendar(kHundredThousand),
                                   "written-" + std::to_string(kHundredThousand) + ".CL");
        if (!AddThroughStore(copy)) {
            std::abort();
        }
        return copy;
    }();
    return path;
}

const std::string& WrittenPlainFile() {
    static const std::string path =
        bench::CopyToRunFolder(bench::PlainEventsFile(kHundredThousand),
                               "written-" + std::to_string(kHundredThousand) + ".db");
    return path;
}

// ---- Open of the 1M file ----

// Target: ours under 20 ms.
void OpenCalendarStore(benchmark::State& state) {
    const std::string path = bench::HistoryCalendar(kMillion);
    for (auto _ : state) {
        cal::CalendarStore store(path);
        if (store.OpenDatabaseFile() != 0) {
            state.SkipWithError("the calendar did not open");
            return;
        }
        store.CloseDatabaseFile();
    }
}

// The peer: SQLite opening the same file and reading its header.
void OpenSqlite(benchmark::State& state) {
    const std::string path = bench::HistoryCalendar(kMillion);
    for (auto _ : state) {
        sqlite3* db = nullptr;
        sqlite3_stmt* version = nullptr;
        if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK ||
            sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &version, nullptr) != SQLITE_OK ||
            sqlite3_step(version) != SQLITE_ROW) {
            state.SkipWithError("sqlite3_open_v2 failed");
        }
        benchmark::DoNotOptimize(sqlite3_column_int(version, 0));
        sqlite3_finalize(version);
        sqlite3_close(db);
    }
}

// ---- The first change of an opening, 100k file ----

// Target: at most 3x the peer.
void FirstWriteCalendarStore(benchmark::State& state) {
    const std::string& path = WrittenCalendar();
    for (auto _ : state) {
        if (!AddThroughStore(path)) {
            state.SkipWithError("the event was not added");
            return;
        }
    }
}

// The peer: a file of 100,000 rows opened, one row inserted in a transaction, closed.
void FirstWriteSqlite(benchmark::State& state) {
    const std::string& path = WrittenPlainFile();
    uint8_t key[bench::kKeyBytes];
    bench::BuildEventKey(key, bench::kPlainOneTime, NewStart(), "Dentist", 0);
    for (auto _ : state) {
        sqlite3* db = nullptr;
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_exec(db, "PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL; BEGIN", nullptr,
                     nullptr, nullptr);
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO events(kind, start, text, key) VALUES(?,?,?,?)", -1,
                           &insert, nullptr);
        sqlite3_bind_int(insert, 1, bench::kPlainOneTime);
        sqlite3_bind_int64(insert, 2, NewStart());
        sqlite3_bind_text(insert, 3, "Dentist", -1, SQLITE_STATIC);
        sqlite3_bind_blob(insert, 4, key, bench::kKeyBytes, SQLITE_STATIC);
        const bool inserted = sqlite3_step(insert) == SQLITE_DONE;
        sqlite3_finalize(insert);
        if (!inserted || sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
            state.SkipWithError(sqlite3_errmsg(db));
        }
        sqlite3_close(db);
    }
}

// ---- One add into the 100k file, whole process ----

void RunTimed(benchmark::State& state, const std::vector<std::string>& argv) {
    bench::ChildOptions options;
    options.environment = bench::HomeEnvironment(bench::RunFolder() + "/add-home");
    for (auto _ : state) {
        const bench::ChildRun run = bench::RunChild(argv, options);
        if (run.status != 0) {
            const std::string why = run.error.empty()
                                        ? argv[0] + " exited with " + std::to_string(run.status)
                                        : run.error;
            state.SkipWithError(why.c_str());
            return;
        }
        state.SetIterationTime(run.seconds);
    }
}

// Target: at most 3x the peer.
void AddVelcoreCal(benchmark::State& state) {
    RunTimed(state, {bench::ProgramBeside("velcore-cal"), WrittenCalendar(), "add", "Dentist",
                     "2026-12-21", "9:30"});
}

// The peer: the sqlite3 shell inserting one row with the same journal settings.
void AddSqliteShell(benchmark::State& state) {
    const std::string shell = bench::FindOnPath("sqlite3");
    if (shell.empty()) {
        state.SkipWithError(
            "the sqlite3 command-line shell is not installed (Debian package sqlite3)");
        return;
    }
    uint8_t key[bench::kKeyBytes];
    bench::BuildEventKey(key, bench::kPlainOneTime, NewStart(), "Dentist", 0);
    const std::string sql =
        "PRAGMA synchronous = FULL; INSERT INTO events(kind, start, text, key) "
        "VALUES(" +
        std::to_string(bench::kPlainOneTime) + ", " + std::to_string(NewStart()) + ", 'Dentist', " +
        bench::KeyLiteral(key) + ");";
    RunTimed(state, {shell, "-batch", WrittenPlainFile(), sql});
}

}  // namespace

int main(int argc, char** argv) {
    const auto add = [](const char* name, void (*run)(benchmark::State&)) {
        return benchmark::RegisterBenchmark(name, run)->Unit(benchmark::kMillisecond);
    };
    add("Open/1M/CalendarStore", OpenCalendarStore);
    add("Open/1M/sqlite3_open_v2", OpenSqlite);
    add("FirstWrite/100k/CalendarStore", FirstWriteCalendarStore);
    add("FirstWrite/100k/sqlite", FirstWriteSqlite);
    add("Add/100k/velcore-cal", AddVelcoreCal)->UseManualTime();
    add("Add/100k/sqlite3-shell", AddSqliteShell)->UseManualTime();
    if (bench::FindOnPath("sqlite3").empty()) {
        std::fprintf(stderr,
                     "The sqlite3 command-line shell is not installed (Debian package sqlite3): "
                     "Add/100k/sqlite3-shell is skipped.\n");
    }
    return bench::RunBenchmarks(argc, argv, [](const bench::Results& results) {
        const auto open = results.Millis("Open/1M/CalendarStore");
        const auto plainOpen = results.Millis("Open/1M/sqlite3_open_v2");
        const auto first = results.Millis("FirstWrite/100k/CalendarStore");
        const auto plainFirst = results.Millis("FirstWrite/100k/sqlite");
        const auto add = results.Millis("Add/100k/velcore-cal");
        const auto plainAdd = results.Millis("Add/100k/sqlite3-shell");
        return std::vector<bench::SummaryRow>{
            {"open and close of the 1M calendar (in process)", bench::Millis(open),
             "sqlite3_open_v2 + user_version: " + bench::Millis(plainOpen),
             bench::Times(open, plainOpen), "ours < 20 ms"},
            {"first change of an opening, 100k calendar (in process)", bench::Millis(first),
             "plain SQLite, 100k rows: " + bench::Millis(plainFirst),
             bench::Times(first, plainFirst), "<= 3x the peer"},
            {"velcore-cal add into the 100k calendar (whole process)", bench::Millis(add),
             "sqlite3 shell insert, 100k rows: " + bench::Millis(plainAdd),
             bench::Times(add, plainAdd), "<= 3x the peer"}};
    });
}
