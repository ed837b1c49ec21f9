#pragma once

#include <QPageLayout>
#include <QPointer>
#include <QPrinter>
#include <QWidget>

#include <memory>
#include <string>

#include <velcore/HostPrinter.h>


namespace vel::qt {

class PictureBook;
class QtDialogs;

// The host's printer on QtPrintSupport: any printer the desktop offers (CUPS) or a
// PDF file, chosen in the print dialog; paper and orientation in the page setup
// dialog; a preview window. Pages are drawn at 600 dots per inch on the whole sheet
// (its top-left is 0, 0), with margins of a quarter inch or the printer's own.
//
// Without dialogs (the command line) it writes the PDF file it is given.
class QtPrinter : public HostPrinter {
public:
    // dialogs: where the print, setup and preview dialogs run (the scripted mode
    // watches them there); null for a printer that asks nothing.
    QtPrinter(PictureBook& pictures, QtDialogs* dialogs);
    ~QtPrinter() override;

    void SetParent(QWidget* parent) { parent_ = parent; }
    // Prints into a PDF file at path from now on.
    void SetOutputFile(const std::string& path);

    bool IsAvailable() const override { return true; }
    bool IsLandscape() const override;
    void SetLandscape(bool landscape) override;
    Rect PaperRect() const override;
    Rect PageRect() const override;
    Sheet UseSheet(Sheet sheet) override;
    int16_t DpiX() const override;
    int16_t DpiY() const override;
    bool Setup() override;
    bool Begin(std::string_view title) override;
    std::unique_ptr<PrintSurface> Open(std::string_view title) override;
    void Preview(std::string_view title, const std::function<void()>& print) override;
    std::string Error() const override { return error_; }

    // The dialog property by which a scripted answer names the PDF file to print to.
    static constexpr const char* kPdfPathProperty = "velcorePdfPath";

private:
    PictureBook& pictures_;
    QtDialogs* dialogs_;
    QPointer<QWidget> parent_;
    mutable QPrinter printer_;
    // While a job's own sheet is on: that sheet, and the paper set up before it.
    Sheet sheet_;
    QPageLayout setUp_;
    std::string error_;
};

}  // namespace vel::qt
