// Opening the month window of a large calendar and drawing it once: what a user waits
// for when the calendar shows its month (the file itself is open already; opening it
// is the store's benchmark). The calendar is the history calendar of 100,000 events
// from 1990 to 2035, as in month_fill_bench (LargeCalendar.h); the window
// is the real one (the month grid with its 42 day cells and the banner band), drawn
// through the headless port, which records every drawing call the Qt port would
// paint. Beside it, in the same run, the fill of the 42 dates alone
// (month_fill_bench's BM_MonthFill) and the drawing alone.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include <velcore/Clock.h>
#include <velcore/DateText.h>
#include <velcore/ErrorFrame.h>
#include <velcore/testing/HeadlessFrontEnd.h>
#include <velcore/testing/HeadlessPort.h>
#include <velcore/MiniAppInfo.h>
#include <velcore/ModuleImage.h>
#include <velcore/ResourceModule.h>
#include <velcore/runtime/HostEnvironment.h>

#include "BenchMain.h"
#include "HistoryFiles.h"
#include "LargeCalendar.h"
#include "core/CalendarApp.h"
#include "core/CalendarDocument.h"
#include "core/CalendarIds.h"
#include "core/CalendarStore.h"
#include "core/OccurrenceSpan.h"
#include "rules/EventAccessor.h"
#include "rules/Recurrence.h"
#include "views/DayCell.h"
#include "views/MonthGrid.h"
#include "views/MonthSpan.h"
#include "views/MonthWindow.h"

namespace {

using bench::Date;

// A host of its own with the calendar application, and the large calendar file.
class Session {
public:
    Session()
        : root_((std::filesystem::temp_directory_path() /
                 ("month-view-" + std::to_string(::getpid())))
                    .string()),
          host_(vel::HostEnvironment::Options::UnderRoot(root_)) {
        // August 2026, a month of six weeks (26 July to 5 September): 42 dates, as
        // many as month_fill_bench fills.
        vel::PinClock(Date("2026-08-15") + 9 * 3600);
        descriptor_.resourceModule = vel::OpenModuleResources(nullptr, vel::ThisModule());
        app_ = std::make_unique<cal::CalendarApp>(descriptor_);
        descriptor_.app = app_.get();
        path_ = host_.Shell().GetDataDirectory() + "Large.CL";
        std::filesystem::copy_file(bench::HistoryCalendar(bench::kHundredThousand), path_);
    }
    ~Session() {
        app_.reset();
        vel::CloseModuleResources(descriptor_.resourceModule);
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }

    cal::CalendarApp& App() { return *app_; }
    const std::string& Path() const { return path_; }
    vel::HeadlessFrontEnd& Front() { return static_cast<vel::HeadlessFrontEnd&>(host_.Front()); }

private:
    std::string root_;
    vel::HostEnvironment host_;
    MiniAppInfo descriptor_{};
    std::unique_ptr<cal::CalendarApp> app_;
    std::string path_;
};

// Ended before main returns: the host library has statics of its own that a closing
// document needs.
std::unique_ptr<Session> theSession;

Session& TheSession() {
    if (!theSession) {
        theSession = std::make_unique<Session>();
    }
    return *theSession;
}

// The calendar open, kept open by its week window while the month window comes and
// goes.
cal::CalendarDocument* OpenCalendar(Session& session) {
    cal::CalendarDocument* doc =
        static_cast<cal::CalendarDocument*>(session.App().FindDocument(session.Path()));
    if (doc != nullptr) {
        return doc;
    }
    if (session.App().OpenDocument(session.Path()) != 0) {
        return nullptr;
    }
    doc = static_cast<cal::CalendarDocument*>(session.App().FindDocument(session.Path()));
    if (doc != nullptr) {
        doc->ShowWeek(vel::GetNowSeconds());
    }
    return doc;
}

void CloseMonth(cal::CalendarDocument& doc) {
    if (cal::CalendarWindow* month = doc.FindWindow(cal::kMonthWindow)) {
        month->Close();
    }
}

// The month window made (its grid of 42 cells filled, the banners in its band) and
// drawn once.
void BM_OpenAndDrawMonth(benchmark::State& state) {
    Session& session = TheSession();
    cal::CalendarDocument* doc = OpenCalendar(session);
    if (doc == nullptr) {
        state.SkipWithError("the calendar did not open");
        return;
    }
    CloseMonth(*doc);
    size_t drawn = 0;
    size_t lines = 0;
    for (auto _ : state) {
        cal::CalendarWindow* month = doc->ShowMonth(0);
        if (month == nullptr) {
            state.SkipWithError("the month window did not open");
            return;
        }
        vel::HeadlessPort port;
        session.Front().Render(month->Key(), port);
        drawn = port.Ops().size();
        state.PauseTiming();
        lines = 0;
        const cal::MonthGrid& grid = static_cast<cal::MonthWindow*>(month)->Grid();
        for (size_t i = 0; i < grid.CellCount(); ++i) {
            lines += grid.CellAt(i)->Count();
        }
        CloseMonth(*doc);
        state.ResumeTiming();
    }
    state.counters["lines"] = double(lines);
    state.counters["drawing calls"] = double(drawn);
}
BENCHMARK(BM_OpenAndDrawMonth)->Unit(benchmark::kMillisecond);

// The baseline: the window's 42 dates filled alone, as month_fill_bench measures it.
void BM_MonthFill(benchmark::State& state) {
    Session& session = TheSession();
    cal::CalendarStore store(session.Path());
    if (store.OpenDatabaseFile(vel::HostDatabaseFile::OpenMode::kReadOnly) != 0) {
        state.SkipWithError("the calendar did not open");
        return;
    }
    const cal::MonthSpan span(vel::GetNowSeconds());
    cal::OccurrenceSpan grid(span.FirstShown(), span.LastShown());
    for (auto _ : state) {
        if (grid.Fill(store, false) != 0) {
            state.SkipWithError("fill failed");
        }
        benchmark::DoNotOptimize(grid.LineCount());
    }
    state.counters["lines"] = double(grid.LineCount());
}
BENCHMARK(BM_MonthFill)->Unit(benchmark::kMillisecond);

// The drawing alone, of the open window.
void BM_DrawMonth(benchmark::State& state) {
    Session& session = TheSession();
    cal::CalendarDocument* doc = OpenCalendar(session);
    cal::CalendarWindow* month = doc != nullptr ? doc->ShowMonth(0) : nullptr;
    if (month == nullptr) {
        state.SkipWithError("the month window did not open");
        return;
    }
    for (auto _ : state) {
        vel::HeadlessPort port;
        session.Front().Render(month->Key(), port);
        benchmark::DoNotOptimize(port.Ops().size());
    }
}
BENCHMARK(BM_DrawMonth)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    const int status = bench::RunBenchmarks(argc, argv, [](const bench::Results& results) {
        const auto window = results.Millis("BM_OpenAndDrawMonth");
        const auto fill = results.Millis("BM_MonthFill");
        return std::vector<bench::SummaryRow>{
            {"month window made and drawn, 100k calendar (in process)", bench::Millis(window),
             "the fill of its 42 dates alone: " + bench::Millis(fill), bench::Times(window, fill),
             ""}};
    });
    theSession.reset();
    return status;
}
