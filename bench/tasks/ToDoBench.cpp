// The to-do list with 10,000 items on its To-Do list and 10,000 archived: opening and
// drawing the To-Do window (its list built from the store, drawn through the headless
// port, which records every drawing call the Qt port would paint), beside the range
// query of its 10,000 items alone; and an AutoArchive run that moves 10,000 completed
// items in one transaction, beside the store committing the same 10,000 records in
// one transaction.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include <velcore/Clock.h>
#include <velcore/MiniAppInfo.h>
#include <velcore/ModuleImage.h>
#include <velcore/ResourceModule.h>
#include <velcore/runtime/HostEnvironment.h>
#include <velcore/testing/HeadlessFrontEnd.h>
#include <velcore/testing/HeadlessPort.h>

#include "BenchMain.h"
#include "core/ArchivePasses.h"
#include "core/ItemAccessor.h"
#include "core/ToDoApp.h"
#include "core/ToDoDocument.h"
#include "core/ToDoIds.h"
#include "core/ToDoStore.h"
#include "views/ArchiveWindow.h"
#include "views/ToDoListView.h"
#include "views/ToDoWindow.h"

namespace {

constexpr int kItems = 10000;
constexpr vel::TimeValue kNow = 3880602000;  // 20 December 2026, 09:00

// Writes a to-do file: kItems items on the To-Do list of every priority and status
// (all completed when completed is set), and kItems archived.
void MakeFile(const std::string& path, bool completed) {
    tasks::ToDoStore store(path);
    if (store.Create(0) != 0 || store.OpenDatabaseFile() != 0) {
        std::abort();
    }
    vel::StoreUpdate update(store);
    for (int i = 0; i < 2 * kItems; ++i) {
        const vel::RecordPtr record = store.NewRecord();
        tasks::ItemAccessor item(record);
        const bool archived = i >= kItems;
        item.InitItem(archived ? tasks::kArchivedKind : tasks::kToDoKind, uint32_t(i % kItems));
        item.SetFieldText(vel::kTextTag, "Item " + std::to_string(i) + " of the list to do");
        item.SetPriority(int16_t(i % 4));
        item.SetStatus(completed || archived ? tasks::kCompleted : int16_t(i % 5), kNow - 10 * 86400);
        if (i % 3 != 0) {
            item.SetDueDate(kNow + vel::TimeValue(i % 400) * 86400);
        }
        if (archived) {
            item.SetDateArchived(kNow - 5 * 86400);
        }
        store.CommitRecord(*record);
    }
    if (update.End() != 0) {
        std::abort();
    }
    store.CloseDatabaseFile();
}

// A host of its own with the to-do application, and the run's files.
class Session {
public:
    Session()
        : root_((std::filesystem::temp_directory_path() / ("todo-bench-" + std::to_string(::getpid())))
                    .string()),
          host_(vel::HostEnvironment::Options::UnderRoot(root_)) {
        vel::PinClock(kNow);
        descriptor_.resourceModule = vel::OpenModuleResources(nullptr, vel::ThisModule());
        app_ = std::make_unique<tasks::ToDoApp>(descriptor_);
        descriptor_.app = app_.get();
        app_->LoadPreferences();
        path_ = host_.Shell().GetDataDirectory() + "Large.TD";
        completed_ = root_ + "/Completed.TD";
        MakeFile(path_, false);
        MakeFile(completed_, true);
    }
    ~Session() {
        app_.reset();
        vel::CloseModuleResources(descriptor_.resourceModule);
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    tasks::ToDoApp& App() { return *app_; }
    const std::string& Path() const { return path_; }
    // A file whose To-Do list is all completed, to be archived.
    const std::string& CompletedFile() const { return completed_; }
    std::string Scratch() const { return root_ + "/Scratch.TD"; }
    vel::HeadlessFrontEnd& Front() { return static_cast<vel::HeadlessFrontEnd&>(host_.Front()); }

private:
    std::string root_;
    vel::HostEnvironment host_;
    MiniAppInfo descriptor_{};
    std::unique_ptr<tasks::ToDoApp> app_;
    std::string path_;
    std::string completed_;
};

std::unique_ptr<Session> theSession;

Session& TheSession() {
    if (!theSession) {
        theSession = std::make_unique<Session>();
    }
    return *theSession;
}

// The file open, kept open by its Archive window (with its 10,000 items) while the
// To-Do window comes and goes.
tasks::ToDoDocument* OpenFile(Session& session) {
    auto* doc = static_cast<tasks::ToDoDocument*>(session.App().FindDocument(session.Path()));
    if (doc != nullptr) {
        return doc;
    }
    session.App().pendingView = tasks::kArchiveWindow;
    if (session.App().OpenDocument(session.Path()) != 0) {
        return nullptr;
    }
    return static_cast<tasks::ToDoDocument*>(session.App().FindDocument(session.Path()));
}

void BM_OpenAndDrawToDo(benchmark::State& state) {
    Session& session = TheSession();
    tasks::ToDoDocument* doc = OpenFile(session);
    if (doc == nullptr || doc->FindArchive() == nullptr) {
        state.SkipWithError("the file did not open");
        return;
    }
    size_t rows = 0;
    size_t drawn = 0;
    for (auto _ : state) {
        tasks::ToDoWindow* window = doc->ShowToDo();
        if (window == nullptr) {
            state.SkipWithError("the To-Do window did not open");
            return;
        }
        vel::HeadlessPort port;
        session.Front().Render(window->Key(), port);
        drawn = port.Ops().size();
        state.PauseTiming();
        rows = window->List().Count();
        window->Close();
        state.ResumeTiming();
    }
    state.counters["rows"] = double(rows);
    state.counters["drawing calls"] = double(drawn);
}
BENCHMARK(BM_OpenAndDrawToDo)->Unit(benchmark::kMillisecond);

// The peer: the range query of the window's 10,000 items alone.
void BM_QueryToDo(benchmark::State& state) {
    Session& session = TheSession();
    tasks::ToDoDocument* doc = OpenFile(session);
    if (doc == nullptr) {
        state.SkipWithError("the file did not open");
        return;
    }
    size_t items = 0;
    for (auto _ : state) {
        vel::RecordList records;
        if (doc->Items()->QueryItems(tasks::kToDoKind, records) != 0) {
            state.SkipWithError("the query failed");
            return;
        }
        items = records.size();
    }
    state.counters["items"] = double(items);
}
BENCHMARK(BM_QueryToDo)->Unit(benchmark::kMillisecond);

// Opens a fresh copy of the completed file with its To-Do list read (untimed).
bool Prepare(Session& session, std::unique_ptr<tasks::ToDoStore>& store, vel::RecordList& items) {
    store.reset();
    std::filesystem::copy_file(session.CompletedFile(), session.Scratch(),
                               std::filesystem::copy_options::overwrite_existing);
    std::error_code ignored;
    std::filesystem::remove(session.Scratch() + "-wal", ignored);
    std::filesystem::remove(session.Scratch() + ".dbk", ignored);
    store = std::make_unique<tasks::ToDoStore>(session.Scratch());
    items.clear();
    // The backup is brought up to date before the first change of an opening; that
    // is the store's own benchmark, not the pass's.
    return store->OpenDatabaseFile() == 0 && store->MakeBackup() == 0 &&
           store->QueryItems(tasks::kToDoKind, items) == 0 && items.size() == size_t(kItems);
}

void BM_AutoArchive(benchmark::State& state) {
    Session& session = TheSession();
    std::unique_ptr<tasks::ToDoStore> store;
    vel::RecordList items;
    size_t moved = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (!Prepare(session, store, items)) {
            state.SkipWithError("the file did not open");
            return;
        }
        state.ResumeTiming();
        moved = tasks::ArchivePasses::AutoArchive(*store, items,
                                                  tasks::ArchivePasses::Threshold(kNow, 7), kNow)
                    .size();
    }
    store.reset();
    state.counters["moved"] = double(moved);
}
BENCHMARK(BM_AutoArchive)->Unit(benchmark::kMillisecond);

// The peer: the store committing the same 10,000 records, one field changed, in one
// transaction.
void BM_CommitTenThousand(benchmark::State& state) {
    Session& session = TheSession();
    std::unique_ptr<tasks::ToDoStore> store;
    vel::RecordList items;
    for (auto _ : state) {
        state.PauseTiming();
        if (!Prepare(session, store, items)) {
            state.SkipWithError("the file did not open");
            return;
        }
        state.ResumeTiming();
        vel::StoreUpdate update(*store);
        for (const vel::RecordPtr& record : items) {
            vel::RecordAccessor(record).SetFieldShort(vel::kKindTag, tasks::kArchivedKind);
            store->CommitRecord(*record);
        }
        if (update.End() != 0) {
            state.SkipWithError("the commit failed");
        }
    }
    store.reset();
}
BENCHMARK(BM_CommitTenThousand)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    const int status = bench::RunBenchmarks(argc, argv, [](const bench::Results& results) {
        const auto window = results.Millis("BM_OpenAndDrawToDo");
        const auto query = results.Millis("BM_QueryToDo");
        const auto archive = results.Millis("BM_AutoArchive");
        const auto commit = results.Millis("BM_CommitTenThousand");
        return std::vector<bench::SummaryRow>{
            {"To-Do window made and drawn, 10,000 items and 10,000 archived (in process)",
             bench::Millis(window), "the range query of its 10,000 items: " + bench::Millis(query),
             bench::Times(window, query), "< 30 ms"},
            {"AutoArchive moving 10,000 items in one transaction (in process)",
             bench::Millis(archive),
             "the same 10,000 records committed in one transaction: " + bench::Millis(commit),
             bench::Times(archive, commit), "< 200 ms"}};
    });
    theSession.reset();
    return status;
}
