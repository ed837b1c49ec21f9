#pragma once

#include <QDialog>

#include <vector>

#include <velcore/runtime/HostPreferencesDialog.h>

class QTabWidget;

namespace vel::qt {

class LayoutPageWidget;
class PictureBook;

// The preferences: one tab per plug-in that has a page, built from its layout with
// the layout's numbering; OK reads every page back, Cancel changes nothing.
class PreferencesWindow : public QDialog {
public:
    PreferencesWindow(HostPreferencesDialog& dialog, PictureBook& pictures,
                      QWidget* parent = nullptr);

    HostPreferencesDialog& Model() const { return dialog_; }
    // The page shown now; null when there are none.
    LayoutPageWidget* CurrentPage() const;
    // Shows the page with that title ("&" and accelerators dropped); false when none.
    bool ShowPage(std::string_view title);

    void accept() override;
    void reject() override;

private:
    HostPreferencesDialog& dialog_;
    QTabWidget* tabs_;
    std::vector<LayoutPageWidget*> pages_;
};

}  // namespace vel::qt
