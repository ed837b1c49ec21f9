#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "velcore/Export.h"
#include "velcore/Geometry.h"

namespace vel {

class PrintSurface;

// The printer a job prints on, as the front end offers it: a printer of the desktop
// (CUPS through the toolkit), a PDF file, or the headless recorder of the tests.
// Rectangles are in the device's pixels with the sheet's top-left corner at 0, 0:
// the paper is the whole sheet, the page the part of it the device can print on.
class VEL_EXPORT HostPrinter {
public:
    virtual ~HostPrinter();

    virtual bool IsAvailable() const = 0;
    virtual bool IsLandscape() const = 0;
    virtual void SetLandscape(bool landscape) = 0;
    virtual Rect PaperRect() const = 0;
    virtual Rect PageRect() const = 0;
    virtual int16_t DpiX() const = 0;
    virtual int16_t DpiY() const = 0;

    // A sheet of width x height points for the jobs from now on, all of it printable
    // (HostPrintable::SetSheet); 0 x 0 goes back to the paper and margins set up.
    // Returns the sheet it replaced. A printer that cannot change its sheet ignores it.
    struct Sheet {
        int16_t width = 0;
        int16_t height = 0;
        bool IsSet() const { return width > 0 && height > 0; }
    };
    virtual Sheet UseSheet(Sheet sheet);

    // File > Print Setup: the paper and the orientation. True when the user accepted.
    virtual bool Setup() = 0;
    // The print dialog before a job: where it goes. False when the user cancelled (or
    // no printer is there); the job is not to run then.
    virtual bool Begin(std::string_view title) = 0;
    // The document a job draws its pages on; null (with why in Error) when it cannot
    // be opened.
    virtual std::unique_ptr<PrintSurface> Open(std::string_view title) = 0;
    // A window that shows the pages print draws (a job run on this printer while the
    // window asks for them), with the desktop's own zoom and page controls. The
    // default runs print at once, as a printer without a screen would.
    virtual void Preview(std::string_view title, const std::function<void()>& print);
    // Why the last Open or page failed, in words.
    virtual std::string Error() const { return {}; }
};

// The printer of the front end that runs.
VEL_EXPORT HostPrinter& ThePrinter();

}  // namespace vel
