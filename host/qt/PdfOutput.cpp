#include "PdfOutput.h"

#include <QGuiApplication>

#include <cstdlib>
#include <memory>

#include "FontBook.h"
#include "PictureBook.h"
#include "QtPrinter.h"

namespace vel::qt {
namespace {

// The printer with the things it draws with, which it outlives none of.
class PdfPrinter : public QtPrinter {
public:
    explicit PdfPrinter(std::unique_ptr<PictureBook> pictures)
        : QtPrinter(*pictures, nullptr), pictures_(std::move(pictures)) {}

private:
    std::unique_ptr<PictureBook> pictures_;
};

void StartToolkit() {
    if (QGuiApplication::instance() != nullptr) {
        return;
    }
    if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr) {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
    }
    static int argc = 1;
    static char name[] = "velcore";
    static char* argv[] = {name, nullptr};
    // Kept to the end of the program, which the toolkit's own cleanup assumes.
    static QGuiApplication* app = new QGuiApplication(argc, argv);
    (void)app;
    FontBook::RegisterFonts();
}

}  // namespace

std::unique_ptr<HostPrinter> OpenPdfPrinter(const std::string& path, bool landscape) {
    StartToolkit();
    auto printer = std::make_unique<PdfPrinter>(std::make_unique<PictureBook>());
    printer->SetOutputFile(path);
    printer->SetLandscape(landscape);
    return printer;
}

}  // namespace vel::qt
