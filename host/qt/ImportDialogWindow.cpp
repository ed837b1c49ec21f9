/*
 * Lays out the import preview as a read-only table with a row of popups on top, and ties each
 * popup to its column in a HostImportDialog. A choice goes into the model, and Show then sets
 * every popup and the OK button from the model, so the widgets never hold a state of their own.
 * Choices count from 1 in the model and from 0 in Qt.
 */
#include "ImportDialogWindow.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vel::qt {

ImportDialogWindow::ImportDialogWindow(HostImportDialog& dialog, QWidget* parent)
    : QDialog(parent), dialog_(dialog) {
    setWindowTitle(QString::fromStdString(dialog.Title()));
    auto* layout = new QVBoxLayout(this);
    auto* heading = new QLabel(QString::fromStdString(dialog.Heading()), this);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    layout->addWidget(heading);
    layout->addWidget(new QLabel(QString::fromStdString(dialog.Prompt()), this));

    const ExchangePreview& preview = dialog.Preview();
    const int columns = int(dialog.ColumnCount());
    auto* table = new QTableWidget(int(preview.lines.size()) + 1, columns, this);
    table->horizontalHeader()->hide();
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    QStringList items;
    for (const std::string& item : dialog.Items()) {
        items << QString::fromStdString(item);
    }
    for (int column = 0; column < columns; ++column) {
        auto* popup = new QComboBox(table);
        popup->addItems(items);
        table->setCellWidget(0, column, popup);
        popups_.push_back(popup);
        // Connected after the popup is filled, so its first row becoming current is not taken for
        // a choice. The column is captured by value because the loop variable is gone when the
        // handler runs.
        connect(popup, &QComboBox::currentIndexChanged, this, [this, column](int index) {
            dialog_.Choose(size_t(column), index + 1);
            Show();
        });
    }
    for (size_t row = 0; row < preview.lines.size(); ++row) {
        const std::vector<std::string>& line = preview.lines[row];
        // Lines may differ in length: with 3 columns, a line of 5 fields shows its first 3, and a
        // line of 2 leaves the last cell empty.
        for (size_t column = 0; column < line.size() && int(column) < columns; ++column) {
            table->setItem(int(row) + 1, int(column),
                           new QTableWidgetItem(QString::fromStdString(line[column])));
        }
    }
    // The popups' row gets a blank label, so two lines are labelled "", 1, 2.
    QStringList rows{QString()};
    for (size_t row = 1; row <= preview.lines.size(); ++row) {
        rows << QString::number(row);
    }
    table->setVerticalHeaderLabels(rows);
    // Comes after the cells are filled, as the widths are taken from their contents.
    table->resizeColumnsToContents();
    layout->addWidget(table);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    ok_ = buttons->button(QDialogButtonBox::Ok);
    connect(buttons, &QDialogButtonBox::accepted, this, &ImportDialogWindow::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &ImportDialogWindow::reject);
    layout->addWidget(buttons);
    resize(640, 360);
    Show();
}

// Signals are blocked so that setting a popup does not call Choose and Show again. Choice 0
// becomes index -1, an empty popup.
void ImportDialogWindow::Show() {
    for (size_t column = 0; column < popups_.size(); ++column) {
        const QSignalBlocker quiet(popups_[column]);
        popups_[column]->setCurrentIndex(dialog_.Choice(column) - 1);
    }
    ok_->setEnabled(dialog_.CanAccept());
}

QWidget* ImportDialogWindow::Control(int number) const {
    // The test against 1 is needed: 0 would pass the size test and then index before the first
    // popup.
    return number >= 1 && size_t(number) <= popups_.size() ? popups_[size_t(number) - 1] : nullptr;
}

// The model learns the outcome before QDialog closes and emits its signals.
void ImportDialogWindow::accept() {
    dialog_.End(true);
    QDialog::accept();
}

// Also reached by Escape and the window's close button.
void ImportDialogWindow::reject() {
    dialog_.End(false);
    QDialog::reject();
}

}  // namespace vel::qt
