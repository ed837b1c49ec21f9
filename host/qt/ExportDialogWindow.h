#pragma once

#include <QDialog>

#include <vector>

#include <velcore/HostExportDialog.h>

#include "NumberedControls.h"

class QCheckBox;
class QComboBox;
class QPushButton;

namespace vel::qt {

// The export dialog: a popup for each place in the line, the separator's popup and
// the header's check box, numbered as the model numbers them.
class ExportDialogWindow : public QDialog, public NumberedControls {
public:
    explicit ExportDialogWindow(HostExportDialog& dialog, QWidget* parent = nullptr);

    QWidget* Control(int number) const override;

    void accept() override;
    void reject() override;

private:
    void Show();

    HostExportDialog& dialog_;
    std::vector<QComboBox*> places_;
    QComboBox* separator_ = nullptr;
    QCheckBox* header_ = nullptr;
    QPushButton* ok_ = nullptr;
};

}  // namespace vel::qt
