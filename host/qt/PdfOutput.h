#pragma once

#include <memory>
#include <string>

#include <velcore/HostPrinter.h>

namespace vel::qt {

// A printer that writes the PDF file at path, for programs without a desktop (the
// command line): the same pages, at the same resolution, as the desktop's printer
// prints to a PDF file. It starts the toolkit (offscreen without a display) when the
// program has not. The header is free of the toolkit, so such programs need not
// include it.
std::unique_ptr<HostPrinter> OpenPdfPrinter(const std::string& path, bool landscape);

}  // namespace vel::qt
