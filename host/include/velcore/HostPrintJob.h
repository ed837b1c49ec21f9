#pragma once

#include <string>
#include <string_view>

#include "velcore/Export.h"

namespace vel {

class HostPrintable;
class HostPrinter;

// One run of a printable on a printer: it opens the printer's document, lays the
// printable out for it, hands it a port per page while it has pages, and finishes the
// document. An error raised while a page is drawn, or a device that fails, aborts the
// job: the document is abandoned and the failure reported to the user.
class VEL_EXPORT HostPrintJob {
public:
    HostPrintJob(HostPrinter& printer, std::string_view title);

    // True when every page was printed; otherwise the failure has been reported.
    bool Run(HostPrintable& printable);
    // The printer's preview of the job's pages.
    void Preview(HostPrintable& printable);
    int Pages() const { return pages_; }
    // What went wrong, in words; empty after a job that printed.
    const std::string& Failure() const { return failure_; }

private:
    bool Fail(std::string why);

    HostPrinter& printer_;
    std::string title_;
    int pages_ = 0;
    std::string failure_;
};

}  // namespace vel
