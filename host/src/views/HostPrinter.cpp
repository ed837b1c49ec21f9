/*
 * Supplies a printer's default behaviour, where a sheet request is ignored and a preview simply
 * runs the print callback, and reaches the front end's printer.
 */
#include "velcore/HostPrinter.h"

#include "velcore/FrontEnd.h"
#include "velcore/PrintSurface.h"

namespace vel {

HostPrinter::~HostPrinter() = default;

PrintSurface::~PrintSurface() = default;

HostPrinter::Sheet HostPrinter::UseSheet(Sheet /*sheet*/) {
    return {};
}

void HostPrinter::Preview(std::string_view /*title*/, const std::function<void()>& print) {
    print();
}

HostPrinter& ThePrinter() {
    return TheFrontEnd().Printer();
}

}  // namespace vel
