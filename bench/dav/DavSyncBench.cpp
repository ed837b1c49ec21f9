// An incremental synchronization of a 10,000-record collection with 10 changes,
// beside the full synchronization of the same collection into a new file. Both open
// the file afresh, as a user's Synchronize does.

#include <benchmark/benchmark.h>

#include <sys/stat.h>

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
    std::string error;
};

// The server with a collection of kRecords resources, written straight into its
// storage folder, and a file that knows them all.
World& TheWorld() {
    static World* world = [] {
        EnsureQtApplication();
        auto* w = new World;
        w->client = std::make_unique<dav::DavClient>(
            dav::DavAccount{w->server.Url(), RadicaleServer::kUser, RadicaleServer::kPassword});
        // The server reads 10,000 new files at its first listing.
        w->client->SetTimeout(900);
        w->collection = {w->server.CollectionUrl("big"), "Big", dav::DavKind::kCalendar, {}, true};
        if (dav::DavError e = w->client->MakeCollection(w->collection.url, dav::DavKind::kCalendar, "Big")) {
            w->error = e.message;
            return w;
        }
        const std::string folder = w->server.CollectionFolder("big");
        for (int i = 0; i < kRecords; ++i) {
            RecordData data;
            data.Set(kTextTag, "record " + std::to_string(i) + " of the big collection");
            const std::string uid = "big-" + std::to_string(i);
            WriteFileBytes(folder + "/" + uid + ".ics", w->converter.ToBody(data, uid, 1767225600 + i));
        }
        // The incremental file: synchronized once, so that it knows every resource.
        std::unique_ptr<HostDatabaseFile> known = OpenRecordFile(w->files.File("known.CL"));
        dav::DavSync sync(*known, *w->client, w->converter);
        dav::DavSyncReport report;
        if (sync.Bind(w->collection) != 0) {
            w->error = "the file could not be bound";
        } else if (dav::DavError e = sync.Run(report)) {
            w->error = e.message;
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
    for (auto _ : state) {
        state.PauseTiming();
        {
            std::unique_ptr<HostDatabaseFile> file = OpenRecordFile(w.files.File("known.CL"));
            ++w.round;
            for (int i = 0; i < kChanges; ++i) {
                const std::string record = "record " + std::to_string(i * 997) + " of the big collection";
                const std::string from = w.round == 1 ? record : record + ", round " + std::to_string(w.round - 1);
                EditText(*file, from, record + ", round " + std::to_string(w.round));
            }
        }
        state.ResumeTiming();
        std::unique_ptr<HostDatabaseFile> file = OpenRecordFile(w.files.File("known.CL"));
        dav::DavSyncReport report;
        if (dav::DavError e = dav::DavSync(*file, *w.client, w.converter).Run(report)) {
            state.SkipWithError(e.message.c_str());
            return;
        }
        state.counters["written"] = double(report.toServer + report.removed);
    }
}

// The peer: the whole collection into a new file.
void FullSync(benchmark::State& state) {
    World& w = TheWorld();
    if (!w.error.empty()) {
        state.SkipWithError(w.error.c_str());
        return;
    }
    int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::string path = w.files.File("full" + std::to_string(++run) + ".CL");
        {
            std::unique_ptr<HostDatabaseFile> file = OpenRecordFile(path);
            (void)dav::DavSync(*file, *w.client, w.converter).Bind(w.collection);
        }
        state.ResumeTiming();
        std::unique_ptr<HostDatabaseFile> file = OpenRecordFile(path);
        dav::DavSyncReport report;
        if (dav::DavError e = dav::DavSync(*file, *w.client, w.converter).Run(report)) {
            state.SkipWithError(e.message.c_str());
            return;
        }
        state.counters["records"] = double(report.fromServer);
    }
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::RegisterBenchmark("DavSync/10k/incremental-10-changes", IncrementalSync)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
    benchmark::RegisterBenchmark("DavSync/10k/full", FullSync)->Unit(benchmark::kMillisecond)->Iterations(1);
    return bench::RunBenchmarks(argc, argv, [](const bench::Results& results) {
        const auto incremental = results.Millis("DavSync/10k/incremental-10-changes");
        const auto full = results.Millis("DavSync/10k/full");
        return std::vector<bench::SummaryRow>{
            {"incremental sync, 10 changes in a 10,000-record collection", bench::Millis(incremental),
             "full sync of the collection into a new file: " + bench::Millis(full),
             bench::Times(incremental, full), "under 0.10x the peer"}};
    });
}
