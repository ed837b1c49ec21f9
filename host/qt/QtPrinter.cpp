/*
 * Prints through one QPrinter that keeps the paper setup from job to job. Begin settles where the
 * output goes, and Open returns a surface that paints on that same printer: NewPage hands out a
 * port for each page, and Finish closes the document. The surface reports failures by writing into
 * the printer's error_, which Error() returns. UseSheet lays a job's own paper over the setup and
 * later gives the setup back, and Preview has the caller's function do the drawing.
 */
#include "QtPrinter.h"

#include <algorithm>

#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>

#include <velcore/PrintSurface.h>

#include "PictureBook.h"
#include "QtDialogs.h"
#include "QtPort.h"

namespace vel::qt {
namespace {

constexpr int kDpi = 600;
// A quarter inch, in points.
constexpr double kMargin = 18;

QString FromView(std::string_view text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// Right and bottom come from the size, since QRect's own lie one pixel short of the edge.
Rect ToRect(const QRect& r) {
    return Rect{int16_t(r.top()), int16_t(r.left()), int16_t(r.top() + r.height()),
                int16_t(r.left() + r.width())};
}

// One document on the printer: the painter for all its pages, a port for each.
class QtSurface : public PrintSurface {
public:
    QtSurface(QPrinter& printer, PictureBook& pictures, std::string& error)
        : printer_(printer), pictures_(pictures), error_(error) {}
    // A painter still active here means that Start succeeded and Finish did not end it. abort has
    // to come before end, which would complete the document.
    ~QtSurface() override {
        if (painter_.isActive()) {
            // Abandoned: what was drawn is thrown away where the device allows.
            printer_.abort();
            painter_.end();
        }
    }

    bool Start() {
        if (!painter_.begin(&printer_)) {
            error_ = printer_.outputFileName().isEmpty()
                         ? "the printer could not be started"
                         : "\"" + printer_.outputFileName().toStdString() + "\" could not be written";
            return false;
        }
        return true;
    }

    // begin() in Start has already opened the first sheet, so newPage is asked for only from the
    // second on; otherwise a blank sheet would lead. The returned port lives until the next
    // successful NewPage or Finish.
    HostPort* NewPage() override {
        if (pages_ > 0 && !printer_.newPage()) {
            error_ = "the printer refused a new page";
            return nullptr;
        }
        ++pages_;
        // One painter serves all the pages, so the last page's transform and clip have to go
        // before the new port draws.
        painter_.resetTransform();
        painter_.setClipping(false);
        port_ = std::make_unique<QtPort>(painter_, pictures_);
        port_->SetResolution(printer_.resolution());
        return port_.get();
    }

    bool Finish() override {
        port_.reset();
        if (!painter_.end()) {
            error_ = "the printer could not finish the document";
            return false;
        }
        return true;
    }

private:
    QPrinter& printer_;
    PictureBook& pictures_;
    std::string& error_;
    QPainter painter_;
    // Declared after painter_, which it refers to, so that it is destroyed first.
    std::unique_ptr<QtPort> port_;
    int pages_ = 0;
};

}  // namespace

QtPrinter::QtPrinter(PictureBook& pictures, QtDialogs* dialogs)
    : pictures_(pictures), dialogs_(dialogs), printer_(QPrinter::HighResolution) {
    printer_.setFullPage(true);
    printer_.setResolution(kDpi);
    printer_.setPageSize(QPageSize(QPageSize::Letter));
    printer_.setPageMargins(QMarginsF(kMargin, kMargin, kMargin, kMargin), QPageLayout::Point);
}

QtPrinter::~QtPrinter() = default;

void QtPrinter::SetOutputFile(const std::string& path) {
    // A new output format starts from the format's defaults: the sheet is set again.
    const QPageLayout layout = printer_.pageLayout();
    printer_.setOutputFormat(QPrinter::PdfFormat);
    printer_.setOutputFileName(QString::fromStdString(path));
    printer_.setFullPage(true);
    printer_.setResolution(kDpi);
    printer_.setPageLayout(layout);
}

bool QtPrinter::IsLandscape() const {
    return printer_.pageLayout().orientation() == QPageLayout::Landscape;
}

void QtPrinter::SetLandscape(bool landscape) {
    printer_.setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
}

Rect QtPrinter::PaperRect() const {
    return ToRect(printer_.pageLayout().fullRectPixels(printer_.resolution()));
}

Rect QtPrinter::PageRect() const {
    // The margins' inside: what the device prints on, on the whole sheet's pixels (a
    // full-page layout keeps its margins but paints from the sheet's corner).
    const QPageLayout layout = printer_.pageLayout();
    // Letter at 600 dots per inch is 5100 by 6600 pixels and 18 points are 150, so the result runs
    // from 150 to 4950 across and from 150 to 6450 down.
    const int dpi = printer_.resolution();
    return ToRect(layout.fullRectPixels(dpi).marginsRemoved(layout.marginsPixels(dpi)));
}

// The setup is saved only when no sheet is on, so a second sheet cannot overwrite it. From a
// Letter setup, sheet A saves Letter and returns an unset sheet, sheet B returns A, and an unset
// sheet brings Letter back and returns B.
HostPrinter::Sheet QtPrinter::UseSheet(Sheet sheet) {
    const Sheet before = sheet_;
    if (!sheet.IsSet()) {
        if (sheet_.IsSet()) {
            printer_.setPageLayout(setUp_);
        }
        sheet_ = {};
        return before;
    }
    if (!sheet_.IsSet()) {
        setUp_ = printer_.pageLayout();
    }
    sheet_ = sheet;
    // The size stands upright; a sheet wider than high (an envelope) lies on its side.
    const bool wide = sheet.width > sheet.height;
    // A sheet of 684 by 297 points becomes an upright 297 by 684 in landscape; a square one stays
    // portrait.
    const QSizeF upright(std::min(sheet.width, sheet.height), std::max(sheet.width, sheet.height));
    const QPageSize size(upright, QPageSize::Point, QString(), QPageSize::FuzzyMatch);
    printer_.setPageLayout(QPageLayout(size, wide ? QPageLayout::Landscape : QPageLayout::Portrait,
                                       QMarginsF(0, 0, 0, 0), QPageLayout::Point));
    return before;
}

int16_t QtPrinter::DpiX() const {
    return int16_t(printer_.resolution());
}

int16_t QtPrinter::DpiY() const {
    return int16_t(printer_.resolution());
}

bool QtPrinter::Setup() {
    if (dialogs_ == nullptr) {
        return false;
    }
    QPageSetupDialog dialog(&printer_, parent_);
    dialog.setWindowTitle("Print Setup");
    return dialogs_->Exec(dialog, "setup", "Print Setup") == QDialog::Accepted;
}

// Without dialogs there is nobody to ask, so a job goes ahead only if an output file has been
// named; with them, a cancelled dialog stops it.
bool QtPrinter::Begin(std::string_view title) {
    if (dialogs_ == nullptr) {
        return !printer_.outputFileName().isEmpty();
    }
    QPrintDialog dialog(&printer_, parent_);
    dialog.setWindowTitle("Print " + FromView(title));
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    if (dialogs_->Exec(dialog, "print", std::string(title)) != QDialog::Accepted) {
        return false;
    }
    // A scripted answer names a PDF file, as a user choosing "Print to File" does.
    const QVariant path = dialog.property(kPdfPathProperty);
    if (path.isValid()) {
        SetOutputFile(path.toString().toStdString());
    }
    // The dialog may have left another resolution on the printer, and the page ports size their
    // fonts by it.
    printer_.setResolution(kDpi);
    return true;
}

// The surface holds error_ and the printer by reference: it must not outlive this object, and the
// last job's error is cleared before it can write a new one.
std::unique_ptr<PrintSurface> QtPrinter::Open(std::string_view title) {
    error_.clear();
    printer_.setDocName(FromView(title));
    printer_.setCreator("Velcore");
    auto surface = std::make_unique<QtSurface>(printer_, pictures_, error_);
    if (!surface->Start()) {
        return nullptr;
    }
    return surface;
}

// Without dialogs the document is printed at once. The preview asks for painting again when its
// layout changes, so print may run more than once and has to draw the whole document each time.
// The signal's printer is ignored because the dialog was built on printer_ itself.
void QtPrinter::Preview(std::string_view title, const std::function<void()>& print) {
    if (dialogs_ == nullptr) {
        print();
        return;
    }
    QPrintPreviewDialog dialog(&printer_, parent_);
    dialog.setWindowTitle("Print Preview - " + FromView(title));
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&print](QPrinter*) { print(); });
    dialogs_->Exec(dialog, "preview", std::string(title));
}

}  // namespace vel::qt
