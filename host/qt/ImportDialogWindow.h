#pragma once

#include <QDialog>

#include <vector>

#include <velcore/HostImportDialog.h>

#include "NumberedControls.h"

class QComboBox;
class QPushButton;

namespace vel::qt {

// The import dialog: the file's first lines in a table whose top row holds, for
// each of the file's columns, the popup of the field it goes to. Control N is the
// popup of column N.
class ImportDialogWindow : public QDialog, public NumberedControls {
public:
    explicit ImportDialogWindow(HostImportDialog& dialog, QWidget* parent = nullptr);

    QWidget* Control(int number) const override;

    void accept() override;
    void reject() override;

private:
    // The popups and the OK button as the model holds them.
    void Show();

    HostImportDialog& dialog_;
    std::vector<QComboBox*> popups_;
    QPushButton* ok_ = nullptr;
};

}  // namespace vel::qt
