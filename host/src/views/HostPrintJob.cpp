#include "velcore/HostPrintJob.h"

#include <memory>

#include "velcore/ErrorFrame.h"
#include "velcore/HostPrintable.h"
#include "velcore/HostPrinter.h"
#include "velcore/PrintSurface.h"

namespace vel {
namespace {

// A printout that never says it is done must not fill the printer's tray.
constexpr int kMostPages = 10000;

// The printable's own sheet on the printer while a job runs, and the printer's paper
// as it was set up again afterwards.
class SheetScope {
public:
    SheetScope(HostPrinter& printer, const HostPrintable& printable) : printer_(printer) {
        if (printable.HasSheet()) {
            before_ = printer_.UseSheet({printable.SheetWidth(), printable.SheetHeight()});
            set_ = true;
        }
    }
    ~SheetScope() {
        if (set_) {
            printer_.UseSheet(before_);
        }
    }
    SheetScope(const SheetScope&) = delete;
    SheetScope& operator=(const SheetScope&) = delete;

private:
    HostPrinter& printer_;
    HostPrinter::Sheet before_;
    bool set_ = false;
};

}  // namespace

HostPrintJob::HostPrintJob(HostPrinter& printer, std::string_view title)
    : printer_(printer), title_(title) {}

bool HostPrintJob::Fail(std::string why) {
    failure_ = why.empty() ? "the printer failed" : why;
    SetPendingError(kErrPrintFailed, nullptr, failure_);
    ReportError();
    return false;
}

void HostPrintJob::Preview(HostPrintable& printable) {
    const SheetScope sheet(printer_, printable);
    printer_.Preview(title_, [this, &printable] { Run(printable); });
}

bool HostPrintJob::Run(HostPrintable& printable) {
    pages_ = 0;
    failure_.clear();
    if (!printer_.IsAvailable()) {
        return Fail("no printer is available");
    }
    const SheetScope sheet(printer_, printable);
    std::unique_ptr<PrintSurface> surface = printer_.Open(title_);
    if (!surface) {
        return Fail(printer_.Error());
    }
    const bool failed = Guarded(nullptr, [&] {
        printable.Start(printer_);
        while (printable.HasNextPage()) {
            if (pages_ >= kMostPages) {
                RaiseError(kErrPrintFailed, nullptr, "the printout did not end");
            }
            HostPort* port = surface->NewPage();
            if (port == nullptr) {
                RaiseError(kErrPrintFailed, nullptr, printer_.Error());
            }
            printable.PrintPage(*port);
            ++pages_;
        }
    });
    if (failed) {
        // The half-made document is abandoned before the user hears why.
        surface.reset();
        failure_ = PendingErrorInfo().empty() ? "the printout failed" : PendingErrorInfo();
        ReportError();
        return false;
    }
    if (!surface->Finish()) {
        return Fail(printer_.Error());
    }
    return true;
}

}  // namespace vel
