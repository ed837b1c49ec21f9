// Printing a year of months of a large calendar to PDF, the whole path a user's
// Print takes once the dialog has its choices: the calendar file opened anew, the
// twelve month pages of 2026 laid out from its events and written as a PDF file at
// the printer's 600 dpi (what velcore-cal print and the dialog's "Print to File"
// do). The calendar is the history calendar of 100,000 events (LargeCalendar.h).
//
// The peer, in the same run: the same twelve pages' texts (the title, the printing
// note, the weekday names, the 42 day numbers and up to six lines of each day)
// drawn with a plain QPainter into a QPdfWriter of the same resolution, without the
// calendar: what the PDF itself costs.
#include <benchmark/benchmark.h>

#include <QFont>
#include <QPainter>
#include <QPdfWriter>
#include <QString>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <velcore/Clock.h>
#include <velcore/HostPrintJob.h>
#include <velcore/HostPrinter.h>

#include "BenchMain.h"
#include "HistoryFiles.h"
#include "LargeCalendar.h"
#include "PdfOutput.h"
#include "core/CalendarStore.h"
#include "core/OccurrenceSpan.h"
#include "printing/CalendarPrintout.h"
#include "printing/PrintSettings.h"
#include "views/MonthSpan.h"

namespace {

using bench::Date;

constexpr int kMonths = 12;
constexpr size_t kLinesACell = 6;

std::string OutputPath(const char* name) {
    return (std::filesystem::temp_directory_path() /
            (std::string(name) + "-" + std::to_string(::getpid()) + ".pdf"))
        .string();
}

cal::PrintSettings Year2026() {
    cal::PrintSettings settings;
    settings.format = cal::PrintFormat::kMonth;
    settings.paperSize = 3;
    settings.from = Date("2026-01-01");
    settings.to = Date("2026-12-31") + vel::kSecondsPerDay - 1;
    return settings;
}

void BM_PrintTwelveMonths(benchmark::State& state) {
    vel::PinClock(Date("2026-12-20") + 9 * 3600);
    const std::string calendar = bench::HistoryCalendar(bench::kHundredThousand);
    const std::string output = OutputPath("print-bench");
    int pages = 0;
    for (auto _ : state) {
        cal::CalendarStore store(calendar);
        if (store.OpenDatabaseFile(vel::HostDatabaseFile::OpenMode::kReadOnly) != 0) {
            state.SkipWithError("the calendar did not open");
            return;
        }
        const std::unique_ptr<vel::HostPrinter> printer = vel::qt::OpenPdfPrinter(output, true);
        const std::unique_ptr<cal::CalendarPrintout> months =
            cal::CalendarPrintout::ForFormat(&store, "Large.CL", Year2026());
        vel::HostPrintJob job(*printer, "Large.CL");
        if (!job.Run(*months)) {
            state.SkipWithError("the job failed");
            return;
        }
        pages = job.Pages();
    }
    state.counters["pages"] = double(pages);
    state.counters["bytes"] = double(std::filesystem::file_size(output));
    std::filesystem::remove(output);
}
BENCHMARK(BM_PrintTwelveMonths)->Unit(benchmark::kMillisecond);

// The texts of the twelve pages, gathered once: what the peer draws.
std::vector<std::vector<std::string>> PageTexts() {
    cal::CalendarStore store(bench::HistoryCalendar(bench::kHundredThousand));
    std::vector<std::vector<std::string>> pages;
    if (store.OpenDatabaseFile(vel::HostDatabaseFile::OpenMode::kReadOnly) != 0) {
        return pages;
    }
    cal::MonthSpan span(Date("2026-01-01"));
    for (int month = 0; month < kMonths; ++month, span.Step(1)) {
        std::vector<std::string> texts = {"Large.CL, Printed: December 20, 2026", "Month 2026"};
        for (int day = 0; day < 7; ++day) {
            texts.push_back("Weekday");
        }
        cal::OccurrenceSpan dates(span.FirstShown(), span.LastShown());
        dates.Fill(store, true);
        for (size_t i = 0; i < dates.DateCount(); ++i) {
            texts.push_back(std::to_string(i % 31 + 1));
            const auto& lines = dates.LinesOn(i);
            for (size_t line = 0; line < std::min(lines.size(), kLinesACell); ++line) {
                texts.push_back(cal::CalendarPrintout::TextOf(lines[line]));
            }
        }
        pages.push_back(std::move(texts));
    }
    return pages;
}

void BM_PlainPdfOfTheSameTexts(benchmark::State& state) {
    // The toolkit started as the printer starts it.
    vel::qt::OpenPdfPrinter(OutputPath("print-peer-start"), true);
    const std::vector<std::vector<std::string>> pages = PageTexts();
    const std::string output = OutputPath("print-peer");
    size_t texts = 0;
    for (auto _ : state) {
        QPdfWriter writer(QString::fromStdString(output));
        writer.setResolution(600);
        writer.setPageSize(QPageSize(QPageSize::Letter));
        writer.setPageOrientation(QPageLayout::Landscape);
        QPainter painter(&writer);
        QFont font("Liberation Sans");
        font.setPixelSize(75);
        painter.setFont(font);
        texts = 0;
        for (size_t page = 0; page < pages.size(); ++page) {
            if (page > 0) {
                writer.newPage();
            }
            int y = 100;
            for (const std::string& text : pages[page]) {
                painter.drawText(200 + int(texts % 7) * 800, y, QString::fromStdString(text));
                y = y > 5000 ? 100 : y + 20;
                ++texts;
            }
        }
        painter.end();
    }
    state.counters["texts"] = double(texts);
    std::filesystem::remove(output);
}
BENCHMARK(BM_PlainPdfOfTheSameTexts)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return bench::RunBenchmarks(argc, argv, [](const bench::Results& results) {
        const auto ours = results.Millis("BM_PrintTwelveMonths");
        const auto peer = results.Millis("BM_PlainPdfOfTheSameTexts");
        return std::vector<bench::SummaryRow>{
            {"twelve month pages of the 100k calendar to PDF (file opened anew, in process)",
             bench::Millis(ours), "plain QPdfWriter of the same texts: " + bench::Millis(peer),
             bench::Times(ours, peer), "< 1 s"}};
    });
}
