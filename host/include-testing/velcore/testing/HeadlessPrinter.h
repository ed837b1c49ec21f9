#pragma once

#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "velcore/Export.h"
#include "velcore/HostPrinter.h"
#include "velcore/testing/HeadlessPort.h"

namespace vel {

// The headless front end's printer: a letter sheet (8.5 x 11 inches, portrait unless
// told) with margins of a quarter inch, or the sheet a job asks for without margins,
// at 72 dots per inch unless told, whose documents are kept as the recorded pages of
// each job, for tests.
class VEL_EXPORT HeadlessPrinter : public HostPrinter {
public:
    struct Job {
        std::string title;
        Sheet sheet;  // the sheet it printed on; 0 x 0 the letter sheet
        std::vector<std::unique_ptr<HeadlessPort>> pages;
        bool finished = false;
    };

    bool IsAvailable() const override { return available_; }
    bool IsLandscape() const override { return landscape_; }
    void SetLandscape(bool landscape) override { landscape_ = landscape; }
    Rect PaperRect() const override;
    Rect PageRect() const override;
    Sheet UseSheet(Sheet sheet) override;
    int16_t DpiX() const override { return dpi_; }
    int16_t DpiY() const override { return dpi_; }
    // Takes the next queued orientation (true: landscape); false when none is queued.
    bool Setup() override;
    // The next queued answer; true when none is queued.
    bool Begin(std::string_view title) override;
    std::unique_ptr<PrintSurface> Open(std::string_view title) override;
    std::string Error() const override { return error_; }

    // ---- Settings ----
    void SetAvailable(bool available) { available_ = available; }
    void SetDpi(int16_t dpi) { dpi_ = dpi; }
    void QueueSetup(bool landscape) { setups_.push_back(landscape); }
    void QueueBegin(bool go) { begins_.push_back(go); }
    // The page after which the device fails (NewPage returns null); 0 never.
    void FailAfterPages(int pages) { failAfter_ = pages; }

    // ---- What was printed ----
    const std::vector<std::unique_ptr<Job>>& Jobs() const { return jobs_; }
    std::vector<std::string> BeginTitles() const { return beginTitles_; }

private:
    bool available_ = true;
    bool landscape_ = false;
    int16_t dpi_ = 72;
    Sheet sheet_;
    int failAfter_ = 0;
    std::string error_;
    std::deque<bool> setups_;
    std::deque<bool> begins_;
    std::vector<std::string> beginTitles_;
    std::vector<std::unique_ptr<Job>> jobs_;
};

}  // namespace vel
