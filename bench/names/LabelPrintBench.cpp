// Labels for 10,000 cards to PDF, the whole path a user's Print takes once the dialog
// has its choices: the address book opened anew, the template "Labels US Letter 3 x
// 10" read, 334 sheets laid out and written as a PDF file at the printer's 600 dpi
// (what velcore-names print and the dialog's "Print to File" do). Target: under 3 s.
//
// The peer, in the same run and interleaved with it: the same 10,000 cards' label
// lines drawn at the same places with a plain QPainter into a QPdfWriter of the same
// resolution, without the address book: what the PDF itself costs.
#include <benchmark/benchmark.h>

#include <QFont>
#include <QPainter>
#include <QPdfWriter>
#include <QString>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <velcore/HostPrintJob.h>
#include <velcore/HostPrinter.h>
#include <velcore/ModuleImage.h>
#include <velcore/RecordAccessor.h>
#include <velcore/ResourceModule.h>

#include "BenchMain.h"
#include "PdfOutput.h"
#include "core/CardStore.h"
#include "core/NameIds.h"
#include "printing/NamesPrintout.h"

namespace {

constexpr int kCards = 10000;

// The process id keeps two runs at the same time from sharing files. Callers add the extension
// after it.
std::string TempPath(const std::string& name) {
    return (std::filesystem::temp_directory_path() /
            (name + "-" + std::to_string(::getpid())))
        .string();
}

// The three lines of one label, as the peer draws them.
struct CardText {
    std::string name, address, place;
};

// Card 1234 gives "Person1234 Smith", "335 Main Street" and "Springfield, IL 62734". AddressBook
// uses only the address from here and spells out the name, city, state and zip itself, so a change
// to those must be made in both places.
CardText TextOf(int i) {
    return {"Person" + std::to_string(i) + " Smith", std::to_string(i % 900 + 1) + " Main Street",
            "Springfield, IL 627" + std::to_string(i % 100)};
}

// Writes the address book at the first call and hands out the same path afterwards. The path is
// returned even if the store could not be created, so the caller has to check its own opening.
const std::string& AddressBook() {
    static const std::string path = [] {
        const std::string file = TempPath("label-bench") + ".NM";
        names::CardStore store(file);
        if (store.Create(0) != 0 || store.OpenDatabaseFile() != 0) {
            return file;
        }
        // One update spans all the commits and is ended before the path is handed out.
        vel::StoreUpdate update(store);
        for (int i = 0; i < kCards; ++i) {
            const CardText text = TextOf(i);
            vel::RecordAccessor card(store.NewRecord());
            card.SetFieldShort(vel::kKindTag, names::kCardKind);
            card.SetFieldText(names::FieldTag(names::kFirstName), "Person" + std::to_string(i));
            card.SetFieldText(names::FieldTag(names::kLastName), "Smith");
            card.SetFieldText(names::FieldTag(names::kAddress1), text.address);
            card.SetFieldText(names::FieldTag(names::kCity), "Springfield");
            card.SetFieldText(names::FieldTag(names::kState), "IL");
            card.SetFieldText(names::FieldTag(names::kZip), "627" + std::to_string(i % 100));
            store.CommitRecord(*card.Record());
        }
        update.End();
        return file;
    }();
    return path;
}

void BM_LabelsForTenThousandCards(benchmark::State& state) {
    const std::string book = AddressBook();
    const std::string output = TempPath("label-bench") + ".pdf";
    // Opened once for all iterations, so this is not timed. The failures in the loop leave it with
    // break rather than return, so that the module is still closed and the output file removed.
    vel::ResourceModule* module = vel::OpenModuleResources(nullptr, vel::ThisModule());
    int pages = 0;
    for (auto _ : state) {
        // Made inside the loop so that each iteration pays for opening the file. It is declared
        // before the printout that holds its address, and so outlives it.
        names::CardStore store(book);
        if (store.OpenDatabaseFile(vel::HostDatabaseFile::OpenMode::kReadOnly) != 0) {
            state.SkipWithError("the address book did not open");
            break;
        }
        std::vector<vel::RecordId> ids;
        store.QueryIds(ids);
        const std::unique_ptr<vel::HostPrinter> printer = vel::qt::OpenPdfPrinter(output, false);
        auto labels = names::NamesPrintout::ForLayout(names::NamesLayout::kLabels, &store, module);
        if (!labels->LoadTemplate(VEL_NAMES_TEMPLATES "/LabelsLetter3x10.PBG")) {
            state.SkipWithError("the template did not load");
            break;
        }
        // Every card is queued before the job runs, in the order QueryIds gave.
        for (const vel::RecordId id : ids) {
            labels->Queue(id);
        }
        vel::HostPrintJob job(*printer, "Labels.NM");
        if (!job.Run(*labels)) {
            state.SkipWithError("the job failed");
            break;
        }
        // Only the last iteration's number is kept; 10,000 labels at 30 a sheet make 334 pages.
        pages = job.Pages();
    }
    state.counters["pages"] = double(pages);
    vel::CloseModuleResources(module);
    std::filesystem::remove(output);
}

void BM_PlainPdfOfTheSameLabels(benchmark::State& state) {
    const std::string output = TempPath("label-peer") + ".pdf";
    vel::qt::OpenPdfPrinter(output, false);  // the toolkit started as the printer starts it
    // The texts are made before timing starts; turning them into QString is still part of the
    // measured work.
    std::vector<CardText> cards;
    for (int i = 0; i < kCards; ++i) {
        cards.push_back(TextOf(i));
    }
    for (auto _ : state) {
        // The painter is declared after the writer and so is destroyed first, which finishes the
        // painting while the writer still exists. Both go within the iteration, so completing the
        // file is timed.
        QPdfWriter writer(QString::fromStdString(output));
        writer.setResolution(600);
        writer.setPageSize(QPageSize(QPageSize::Letter));
        // Without margins the painter's origin is the corner of the sheet, which the label
        // positions below count from.
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter(&writer);
        QFont bold("Liberation Sans");
        // 67 dots at 600 dpi are about 8 points.
        bold.setPixelSize(67);
        bold.setBold(true);
        QFont plain("Liberation Sans");
        plain.setPixelSize(67);
        for (int i = 0; i < kCards; ++i) {
            // The painter starts on the first page, so a new one is needed only from card 30 on:
            // 333 calls for 334 sheets.
            if (i > 0 && i % 30 == 0) {
                writer.newPage();
            }
            // Positions are in points, three columns 198 apart and ten rows 72 apart, filled row
            // by row, then turned into dots. Card 34 is in column 1, row 1: x = 218 * 600 / 72 =
            // 1816 and y = 114 * 600 / 72 + 60 = 1010. Multiplying first matters, as 600 / 72
            // alone would be cut to 8.
            const int x = (14 + 198 * (i % 3) + 6) * 600 / 72;
            const int y = (36 + 72 * ((i % 30) / 3) + 6) * 600 / 72 + 60;
            painter.setFont(bold);
            // drawText takes y as the baseline, hence the 60 dots added above; the next lines
            // follow 80 dots apart.
            painter.drawText(x, y, QString::fromStdString(cards[size_t(i)].name));
            painter.setFont(plain);
            painter.drawText(x, y + 80, QString::fromStdString(cards[size_t(i)].address));
            painter.drawText(x, y + 160, QString::fromStdString(cards[size_t(i)].place));
        }
    }
    std::filesystem::remove(output);
}

// The function names become the benchmark names, and main looks the results up by them.
BENCHMARK(BM_LabelsForTenThousandCards)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainPdfOfTheSameLabels)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return bench::RunBenchmarks(argc, argv, [](const bench::Results& results) {
        const auto ours = results.Millis("BM_LabelsForTenThousandCards");
        const auto peer = results.Millis("BM_PlainPdfOfTheSameLabels");
        return std::vector<bench::SummaryRow>{
            {"labels for 10,000 cards to PDF (file opened anew, in process)", bench::Millis(ours),
             "plain QPdfWriter of the same label lines: " + bench::Millis(peer),
             bench::Times(ours, peer), "< 3 s"}};
    });
}
