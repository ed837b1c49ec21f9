/*
 * Plays a printer that keeps its pages in memory. Setup and Begin take their answers from queues,
 * Open starts a Job with the title and the sheet then in force, and the surface it returns adds a
 * HeadlessPort to that Job for each page. The surface refers to the job and to error_, so the
 * printer must outlive it.
 */
#include "velcore/testing/HeadlessPrinter.h"

#include "velcore/PrintSurface.h"
#include "velcore/RectMath.h"

namespace vel {
namespace {

class HeadlessSurface : public PrintSurface {
public:
    HeadlessSurface(HeadlessPrinter::Job& job, int16_t dpi, int failAfter, std::string& error)
        : job_(job), dpi_(dpi), failAfter_(failAfter), error_(error) {}

    HostPort* NewPage() override {
        // With failAfter_ at 2 the third page fails and the first two stay in the job; at 0 no
        // page fails.
        if (failAfter_ > 0 && int(job_.pages.size()) >= failAfter_) {
            error_ = "the printer stopped";
            return nullptr;
        }
        auto port = std::make_unique<HeadlessPort>();
        port->SetResolution(dpi_);
        job_.pages.push_back(std::move(port));
        return job_.pages.back().get();
    }
    bool Finish() override {
        job_.finished = true;
        return true;
    }

private:
    HeadlessPrinter::Job& job_;
    int16_t dpi_;
    int failAfter_;
    std::string& error_;
};

}  // namespace

Rect HeadlessPrinter::PaperRect() const {
    if (sheet_.IsSet()) {
        // A sheet of its own stands as it was given.
        return MakeRect(0, 0, sheet_.width * dpi_ / 72, sheet_.height * dpi_ / 72);
    }
    // At 300 dots an inch this gives 2550 by 3300; landscape swaps the two.
    const int width = 612 * dpi_ / 72;
    const int height = 792 * dpi_ / 72;
    return landscape_ ? MakeRect(0, 0, height, width) : MakeRect(0, 0, width, height);
}

Rect HeadlessPrinter::PageRect() const {
    if (sheet_.IsSet()) {
        return PaperRect();
    }
    // Comes to 75 at 300 dots an inch. A sheet that was set has no margin and has returned above.
    const int margin = 18 * dpi_ / 72;
    return InsetRect(PaperRect(), margin, margin);
}

HostPrinter::Sheet HeadlessPrinter::UseSheet(Sheet sheet) {
    // Handing back the old sheet lets the caller restore it later, even if none was set.
    const Sheet before = sheet_;
    sheet_ = sheet.IsSet() ? sheet : Sheet{};
    return before;
}

bool HeadlessPrinter::Setup() {
    if (setups_.empty()) {
        return false;
    }
    landscape_ = setups_.front();
    setups_.pop_front();
    return true;
}

bool HeadlessPrinter::Begin(std::string_view title) {
    beginTitles_.emplace_back(title);
    if (!available_) {
        return false;
    }
    if (begins_.empty()) {
        return true;
    }
    const bool go = begins_.front();
    begins_.pop_front();
    return go;
}

std::unique_ptr<PrintSurface> HeadlessPrinter::Open(std::string_view title) {
    error_.clear();
    auto job = std::make_unique<Job>();
    job->title = title;
    job->sheet = sheet_;
    jobs_.push_back(std::move(job));
    // The job lives on the heap, so this reference stays good when jobs_ grows.
    return std::make_unique<HeadlessSurface>(*jobs_.back(), dpi_, failAfter_, error_);
}

}  // namespace vel
