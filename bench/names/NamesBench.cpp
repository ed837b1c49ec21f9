// What a user waits for in an address book of 100,000 cards: the list window opened
// and drawn, a switch of the sort order, a find, and a jump to a tab. The window is
// the real one, drawn through the headless port, which records every drawing call
// the Qt port would paint; the file is open already (opening it is the store's
// benchmark). Each has its floor measured in the same run: what the store or plain
// SQLite does for it alone.
#include <benchmark/benchmark.h>

#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include <velcore/HostDatabaseFile.h>
#include <velcore/HostEditField.h>
#include <velcore/MiniAppInfo.h>
#include <velcore/ModuleImage.h>
#include <velcore/RecordAccessor.h>
#include <velcore/ResourceModule.h>
#include <velcore/runtime/HostEnvironment.h>
#include <velcore/testing/HeadlessFrontEnd.h>
#include <velcore/testing/HeadlessPort.h>

#include "BenchMain.h"
#include "core/AddressBookDocument.h"
#include "core/CardStore.h"
#include "core/NameIds.h"
#include "core/RoloApp.h"
#include "core/SortKey.h"
#include "views/CardList.h"
#include "views/CardWindow.h"
#include "views/ListWindow.h"

namespace {

constexpr int kCards = 100000;
// One card in a hundred works at Acme.
constexpr int kAcmeEvery = 100;

const char* const kFirst[] = {"Anna", "Bob", "Carla", "David", "Emma", "Frank", "Grace",
                              "Henry", "Isabel", "Jack", "Karl", "Lena", "Mona", "Nils"};
const char* const kLast[] = {"Smith", "Young", "Zed", "Diaz", "Okafor", "Larsen", "Müller",
                             "Kim", "Nguyen", "Costa", "O'Brien", "Quist", "Reyes", "Vogel"};
const char* const kCity[] = {"Springfield", "Chicago", "Boston", "Austin", "Denver", "Seattle"};

void MakeAddressBook(const std::string& path) {
    names::CardStore store(path);
    if (store.Create(0) != 0 || store.OpenDatabaseFile() != 0) {
        return;
    }
    vel::StoreUpdate update(store);
    for (int i = 0; i < kCards; ++i) {
        vel::RecordAccessor card(store.NewRecord());
        card.SetFieldShort(vel::kKindTag, names::kCardKind);
        card.SetFieldText(names::FieldTag(names::kFirstName),
                          std::string(kFirst[i % 14]) + std::to_string(i % 977));
        card.SetFieldText(names::FieldTag(names::kLastName), kLast[(i / 14) % 14]);
        card.SetFieldText(names::FieldTag(names::kCompany),
                          i % kAcmeEvery == 0 ? "Acme Tools" : "Company " + std::to_string(i % 5003));
        card.SetFieldText(names::FieldTag(names::kCity), kCity[i % 6]);
        card.SetFieldText(names::FieldTag(names::kZip), std::to_string(10000 + i % 89999));
        card.SetFieldText(names::FieldTag(names::kPhone1), "555-" + std::to_string(1000 + i % 9000));
        card.SetFieldText(names::FieldTag(names::kAddress1), std::to_string(i % 400) + " Elm Street");
        store.CommitRecord(*card.Record());
    }
    (void)update.End();
}

// A host of its own with the names application, and the large address book, open and
// kept open by a card window while the list window comes and goes.
class Session {
public:
    Session()
        : root_((std::filesystem::temp_directory_path() / ("names-" + std::to_string(::getpid())))
                    .string()),
          host_(vel::HostEnvironment::Options::UnderRoot(root_)) {
        descriptor_.resourceModule = vel::OpenModuleResources(nullptr, vel::ThisModule());
        app_ = std::make_unique<names::RoloApp>(descriptor_);
        descriptor_.app = app_.get();
        path_ = host_.Shell().GetDataDirectory() + "Large.NM";
        MakeAddressBook(path_);
        if (app_->OpenDocument(path_) == 0) {
            doc_ = static_cast<names::AddressBookDocument*>(app_->FindDocument(path_));
        }
        if (doc_ != nullptr) {
            std::vector<vel::RecordId> first;
            (void)doc_->Cards()->QueryIds(first);
            if (!first.empty()) {
                doc_->OpenCardWindow(doc_->Cards()->FindRecordById(first.front()));
            }
        }
    }
    ~Session() {
        app_.reset();
        vel::CloseModuleResources(descriptor_.resourceModule);
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }

    names::AddressBookDocument* Book() { return doc_; }
    const std::string& Path() const { return path_; }
    vel::HeadlessFrontEnd& Front() { return static_cast<vel::HeadlessFrontEnd&>(host_.Front()); }

private:
    std::string root_;
    vel::HostEnvironment host_;
    MiniAppInfo descriptor_{};
    std::unique_ptr<names::RoloApp> app_;
    std::string path_;
    names::AddressBookDocument* doc_ = nullptr;
};

std::unique_ptr<Session> theSession;

Session& TheSession() {
    if (!theSession) {
        theSession = std::make_unique<Session>();
    }
    return *theSession;
}

names::ListWindow* ShownList(benchmark::State& state) {
    names::AddressBookDocument* book = TheSession().Book();
    names::ListWindow* list = book != nullptr ? book->ShowListWindow() : nullptr;
    if (list == nullptr) {
        state.SkipWithError("the list window did not open");
    }
    return list;
}

size_t Draw(names::ListWindow& list) {
    vel::HeadlessPort port;
    TheSession().Front().Render(list.Key(), port);
    return port.Ops().size();
}

// The list window made (its rows read in the current order) and drawn once.
void BM_OpenAndDrawList(benchmark::State& state) {
    names::AddressBookDocument* book = TheSession().Book();
    if (book == nullptr) {
        state.SkipWithError("the address book did not open");
        return;
    }
    if (names::ListWindow* open = book->FindListWindow()) {
        open->Close();
    }
    size_t drawn = 0;
    size_t rows = 0;
    for (auto _ : state) {
        names::ListWindow* list = ShownList(state);
        if (list == nullptr) {
            return;
        }
        drawn = Draw(*list);
        state.PauseTiming();
        rows = list->Rows().Count();
        list->Close();
        state.ResumeTiming();
    }
    state.counters["rows"] = double(rows);
    state.counters["drawing calls"] = double(drawn);
}
BENCHMARK(BM_OpenAndDrawList)->Unit(benchmark::kMillisecond);

// Its floor: the ids of every card in the current order, read from the index alone.
void BM_ReadOrderedIds(benchmark::State& state) {
    names::AddressBookDocument* book = TheSession().Book();
    if (book == nullptr) {
        state.SkipWithError("the address book did not open");
        return;
    }
    for (auto _ : state) {
        std::vector<vel::RecordId> ids;
        (void)book->Cards()->QueryIds(ids);
        benchmark::DoNotOptimize(ids.size());
    }
}
BENCHMARK(BM_ReadOrderedIds)->Unit(benchmark::kMillisecond);

// A sort command: first name and last name in turn, the list read again and drawn.
void BM_SortSwitch(benchmark::State& state) {
    names::ListWindow* list = ShownList(state);
    if (list == nullptr) {
        return;
    }
    int position = 9;
    for (auto _ : state) {
        list->SelectSort(position);
        Draw(*list);
        position = position == 9 ? 8 : 9;
    }
    list->SelectSort(8);
}
BENCHMARK(BM_SortSwitch)->Unit(benchmark::kMillisecond);

// Find "acme": 1,000 cards of the 100,000, listed and drawn.
void BM_Find(benchmark::State& state) {
    names::ListWindow* list = ShownList(state);
    if (list == nullptr) {
        return;
    }
    for (auto _ : state) {
        list->FindField().SetText("acme");
        list->Find();
        Draw(*list);
    }
    state.counters["found"] = double(list->Rows().Count());
    list->PressTab('A');
}
BENCHMARK(BM_Find)->Unit(benchmark::kMillisecond);

// Its peer: plain SQLite's instr over the stored records' bytes (minding case).
void BM_SqliteLike(benchmark::State& state) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(TheSession().Path().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        state.SkipWithError("sqlite3_open_v2 failed");
        sqlite3_close(db);
        return;
    }
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "SELECT id FROM records WHERE instr(data, CAST('Acme' AS BLOB)) > 0", -1, &stmt, nullptr);
    size_t found = 0;
    for (auto _ : state) {
        found = 0;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            ++found;
        }
        sqlite3_reset(stmt);
    }
    state.counters["found"] = double(found);
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}
BENCHMARK(BM_SqliteLike)->Unit(benchmark::kMillisecond);

// A press on a tab: M and C in turn, the list scrolled there and drawn.
void BM_TabJump(benchmark::State& state) {
    names::ListWindow* list = ShownList(state);
    if (list == nullptr) {
        return;
    }
    list->PressTab('A');
    int16_t tab = 'M';
    for (auto _ : state) {
        list->PressTab(tab);
        Draw(*list);
        tab = tab == 'M' ? 'C' : 'M';
    }
}
BENCHMARK(BM_TabJump)->Unit(benchmark::kMillisecond);

// Its floor: the drawing of the list alone.
void BM_DrawList(benchmark::State& state) {
    names::ListWindow* list = ShownList(state);
    if (list == nullptr) {
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(Draw(*list));
    }
}
BENCHMARK(BM_DrawList)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    const int status = bench::RunBenchmarks(argc, argv, [](const bench::Results& results) {
        const auto open = results.Millis("BM_OpenAndDrawList");
        const auto ids = results.Millis("BM_ReadOrderedIds");
        const auto sort = results.Millis("BM_SortSwitch");
        const auto find = results.Millis("BM_Find");
        const auto like = results.Millis("BM_SqliteLike");
        const auto jump = results.Millis("BM_TabJump");
        const auto draw = results.Millis("BM_DrawList");
        return std::vector<bench::SummaryRow>{
            {"list window opened and drawn, 100k cards (in process)", bench::Millis(open),
             "the ordered ids alone: " + bench::Millis(ids), bench::Times(open, ids), "< 30 ms"},
            {"sort switch, 100k cards, list read again and drawn", bench::Millis(sort),
             "the ordered ids alone: " + bench::Millis(ids), bench::Times(sort, ids), "< 100 ms"},
            {"find \"acme\", 100k cards, 1,000 found, listed and drawn", bench::Millis(find),
             "plain SQLite instr over the records: " + bench::Millis(like), bench::Times(find, like),
             "< 50 ms"},
            {"tab jump, 100k cards, scrolled and drawn", bench::Millis(jump),
             "the drawing alone: " + bench::Millis(draw), bench::Times(jump, draw), "< 5 ms"}};
    });
    theSession.reset();
    return status;
}
