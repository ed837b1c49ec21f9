/*
 * Takes a host printer's paper and page rectangles and rescales them to the fixed resolution kDpi,
 * keeping its landscape setting.
 */
#include "printing/PreviewPrinter.h"

#include <algorithm>

#include <velcore/PrintSurface.h>
#include <velcore/RectMath.h>

namespace tasks {
namespace {

vel::Rect AtDpi(vel::Rect r, int fromX, int fromY, int to) {
    return vel::MakeRect(r.left * to / fromX, r.top * to / fromY, r.right * to / fromX,
                         r.bottom * to / fromY);
}

}  // namespace

PreviewPrinter::PreviewPrinter(const vel::HostPrinter& printer)
    : landscape_(printer.IsLandscape()) {
    // AtDpi divides by these, so a reported resolution of 0 or less is raised to 1.
    const int dpiX = std::max<int>(1, printer.DpiX());
    const int dpiY = std::max<int>(1, printer.DpiY());
    paper_ = AtDpi(printer.PaperRect(), dpiX, dpiY, kDpi);
    page_ = AtDpi(printer.PageRect(), dpiX, dpiY, kDpi);
}

}  // namespace tasks
