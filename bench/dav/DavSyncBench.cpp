// An incremental synchronization of a 10,000-record collection with 10 changes,
// beside the full synchronization of the same collection into a new file. Both open
// the file afresh, as a user's Synchronize does.
//
// Radicale's own work for an incremental run grows with the collection, not with the
// changes: its sync-collection REPORT reads every item's cache entry to tell what
// changed, and each PUT scans the collection's cache folders. So the same requests
// are timed bare, against a collection of the same size, as a third peer: what the
// incremental run costs beyond them is ours. Our own share is also told as the CPU
// time of the thread the engine runs on (the network's threads are Qt's).

#include <benchmark/benchmark.h>

#include <sys/stat.h>
#include <time.h>

#include <cstdio>
#include <map>
#include <optional>
#include <memory>
#include <string>

#include "BenchMain.h"
#include "DavTestSupport.h"
#include "RadicaleServer.h"
#include "TempDir.h"
#include "TextConverter.h"
#include "velcore/RecordData.h"
#include "velcore/dav/DavClient.h"
#include "velcore/dav/DavSync.h"

namespace {

using namespace vel;
using namespace vel::test;

constexpr int kRecords = 10000;
constexpr int kChanges = 10;

struct World {
    RadicaleServer server;
    TempDir files;
    TextConverter converter;
    dav::DavCollection collection;
    std::unique_ptr<dav::DavClient> client;
    int round = 0;
    int fullRuns = 0;
    // The bare requests' collection: its resources' ETags and the last sync token.
    std::string bare;
    std::string bareRoot;  // its path on the server
    std::map<std::string, std::string> bareEtags;
    std::string bareToken;
    int bareRound = 0;
    std::string error;
};

double ThreadCpuMillis() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

std::string Record(int i) {
    return "record " + std::to_string(i) + " of the big collection";
}

// kRecords resources written straight into the server's storage folder of name.
void Fill(World& w, const std::string& name) {
    const std::string folder = w.server.CollectionFolder(name);
    for (int i = 0; i < kRecords; ++i) {
        RecordData data;
        data.Set(kTextTag, Record(i));
        const std::string uid = "big-" + std::to_string(i);
        WriteFileBytes(folder + "/" + uid + ".ics", w.converter.ToBody(data, uid, 1767225600 + i));
    }
}

// The server with a collection of kRecords resources and a file that knows them all,
// and a second collection as large for the bare requests.
World& TheWorld() {
    static World* world = [] {
        EnsureQtApplication();
        auto* w = new World;
        w->client = std::make_unique<dav::DavClient>(
            dav::DavAccount{w->server.Url(), RadicaleServer::kUser, RadicaleServer::kPassword});
        // The server reads 10,000 new files at its first listing.
        w->client->SetTimeout(900);
        w->collection = {w->server.CollectionUrl("big"), "Big", dav::DavKind::kCalendar, {}, true};
        w->bare = w->server.CollectionUrl("bare");
        w->bareRoot = w->bare.substr(w->bare.find('/', std::string("http://").size()));
        for (const auto& [url, name] : {std::pair{w->collection.url, "Big"}, std::pair{w->bare, "Bare"}}) {
            if (dav::DavError e = w->client->MakeCollection(url, dav::DavKind::kCalendar, name)) {
                w->error = e.message;
                return w;
            }
        }
        Fill(*w, "big");
        Fill(*w, "bare");
        // The incremental file: synchronized once, so that it knows every resource.
        std::unique_ptr<HostDatabaseFile> known = OpenRecordFile(w->files.File("known.CL"));
        dav::DavSync sync(*known, *w->client, w->converter);
        dav::DavSyncReport report;
        if (sync.Bind(w->collection) != 0) {
            w->error = "the file could not be bound";
        } else if (dav::DavError e = sync.Run(report)) {
            w->error = e.message;
        }
        // The bare collection listed once, as the file's first synchronization lists it.
        dav::DavChanges changes;
        if (dav::DavError e = w->client->SyncCollection(w->bare, {}, changes)) {
            w->error = e.message;
        }
        w->bareToken = changes.token;
        for (const dav::DavResource& resource : changes.changed) {
            w->bareEtags[resource.href] = resource.etag;
        }
        return w;
    }();
    return *world;
}

// Target: under 10 % of the full synchronization.
void IncrementalSync(benchmark::State& state) {
    World& w = TheWorld();
    if (!w.error.empty()) {
        state.SkipWithError(w.error.c_str());
        return;
    }
    double cpu = 0;
    for (auto _ : state) {
        state.PauseTiming();
        {
            std::unique_ptr<HostDatabaseFile> file = OpenRecordFile(w.files.File("known.CL"));
            ++w.round;
            for (int i = 0; i < kChanges; ++i) {
                const std::string record = Record(i * 997);
                const std::string from = w.round == 1 ? record : record + ", round " + std::to_string(w.round - 1);
                EditText(*file, from, record + ", round " + std::to_string(w.round));
            }
        }
        state.ResumeTiming();
        const double before = ThreadCpuMillis();
        std::unique_ptr<HostDatabaseFile> file = OpenRecordFile(w.files.File("known.CL"));
        dav::DavSyncReport report;
        if (dav::DavError e = dav::DavSync(*file, *w.client, w.converter).Run(report)) {
            state.SkipWithError(e.message.c_str());
            return;
        }
        cpu += ThreadCpuMillis() - before;
        state.counters["written"] = double(report.toServer + report.removed);
    }
    state.counters["cpu_ms"] = benchmark::Counter(cpu, benchmark::Counter::kAvgIterations);
}

// The peer: the whole collection into a new file.
void FullSync(benchmark::State& state) {
    World& w = TheWorld();
    if (!w.error.empty()) {
        state.SkipWithError(w.error.c_str());
        return;
    }
    double cpu = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // A new file every time: one synchronized before would make the run incremental.
        const std::string path = w.files.File("full" + std::to_string(++w.fullRuns) + ".CL");
        {
            std::unique_ptr<HostDatabaseFile> file = OpenRecordFile(path);
            (void)dav::DavSync(*file, *w.client, w.converter).Bind(w.collection);
        }
        state.ResumeTiming();
        const double before = ThreadCpuMillis();
        std::unique_ptr<HostDatabaseFile> file = OpenRecordFile(path);
        dav::DavSyncReport report;
        if (dav::DavError e = dav::DavSync(*file, *w.client, w.converter).Run(report)) {
            state.SkipWithError(e.message.c_str());
            return;
        }
        cpu += ThreadCpuMillis() - before;
        state.counters["records"] = double(report.fromServer);
        state.PauseTiming();
        file.reset();
        std::remove(path.c_str());
        state.ResumeTiming();
    }
    state.counters["cpu_ms"] = benchmark::Counter(cpu, benchmark::Counter::kAvgIterations);
}

// The server's share: the requests of an incremental run alone, on a collection as
// large: the REPORT since the last token, then kChanges PUTs over known ETags.
void ServerRequests(benchmark::State& state) {
    World& w = TheWorld();
    if (!w.error.empty()) {
        state.SkipWithError(w.error.c_str());
        return;
    }
    for (auto _ : state) {
        ++w.bareRound;
        dav::DavChanges changes;
        if (dav::DavError e = w.client->SyncCollection(w.bare, w.bareToken, changes)) {
            state.SkipWithError(e.message.c_str());
            return;
        }
        w.bareToken = changes.token;
        for (const dav::DavResource& resource : changes.changed) {
            w.bareEtags[resource.href] = resource.etag;
        }
        for (int i = 0; i < kChanges; ++i) {
            const int n = i * 997;
            const std::string uid = "big-" + std::to_string(n);
            const std::string href = w.bareRoot + uid + ".ics";
            RecordData data;
            data.Set(kTextTag, Record(n) + ", round " + std::to_string(w.bareRound));
            std::string etag;
            if (dav::DavError e = w.client->Put(href, w.converter.ToBody(data, uid, 1767225600 + n),
                                                w.converter.ContentType(), w.bareEtags[href], etag)) {
                state.SkipWithError(e.message.c_str());
                return;
            }
            w.bareEtags[href] = etag;
        }
        state.counters["changed"] = double(changes.changed.size());
    }
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::RegisterBenchmark("DavSync/10k/incremental-10-changes", IncrementalSync)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
    benchmark::RegisterBenchmark("DavSync/10k/full", FullSync)->Unit(benchmark::kMillisecond)->Iterations(1);
    benchmark::RegisterBenchmark("DavSync/10k/server-requests-alone", ServerRequests)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
    return bench::RunBenchmarks(argc, argv, [](const bench::Results& results) {
        const auto incremental = results.Millis("DavSync/10k/incremental-10-changes");
        const auto full = results.Millis("DavSync/10k/full");
        const auto server = results.Millis("DavSync/10k/server-requests-alone");
        const auto ourCpu = results.Counter("DavSync/10k/incremental-10-changes", "cpu_ms");
        const auto fullCpu = results.Counter("DavSync/10k/full", "cpu_ms");
        std::optional<double> beyond;
        if (incremental && server) {
            beyond = *incremental - *server;
        }
        return std::vector<bench::SummaryRow>{
            {"incremental sync, 10 changes in a 10,000-record collection", bench::Millis(incremental),
             "full sync of the collection into a new file: " + bench::Millis(full),
             bench::Times(incremental, full), "under 0.10x the peer"},
            {"the same incremental sync", bench::Millis(incremental),
             "Radicale's REPORT and 10 PUTs alone on a collection as large: " + bench::Millis(server),
             bench::Times(incremental, server) + " (ours beyond them: " + bench::Millis(beyond) + ")",
             "the server's share, told apart"},
            {"CPU of the engine's thread, incremental", bench::Millis(ourCpu),
             "the same of the full sync: " + bench::Millis(fullCpu), bench::Times(ourCpu, fullCpu),
             "under 0.10x the peer"}};
    });
}
