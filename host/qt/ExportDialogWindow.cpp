/*
 * Builds the export dialog's widgets from a HostExportDialog and keeps the two in step. A change
 * made by the user goes from the widget's signal into the model; after a change of place, Show
 * copies the model's state back over the widgets, so whatever the model altered in answer appears
 * too. The model numbers choices from 1 and Qt numbers rows from 0, so indexes shift by one at
 * each crossing.
 */
#include "ExportDialogWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace vel::qt {
namespace {

QStringList Texts(const std::vector<std::string>& items) {
    QStringList texts;
    for (const std::string& item : items) {
        texts << QString::fromStdString(item);
    }
    return texts;
}

}  // namespace

ExportDialogWindow::ExportDialogWindow(HostExportDialog& dialog, QWidget* parent)
    : QDialog(parent), dialog_(dialog) {
    setWindowTitle(QString::fromStdString(dialog.Title()));
    auto* layout = new QVBoxLayout(this);
    auto* heading = new QLabel(QString::fromStdString(dialog.Heading()), this);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    layout->addWidget(heading);

    auto* form = new QFormLayout;
    const QStringList items = Texts(dialog.Items());
    for (size_t place = 0; place < dialog.Places(); ++place) {
        auto* popup = new QComboBox(this);
        popup->addItems(items);
        places_.push_back(popup);
        form->addRow(QString::fromStdString(dialog.PlaceLabel(place + 1)), popup);
        // Connected only after addItems, which moves an empty popup from -1 to row 0 and would
        // otherwise reach the model as a choice. Row 2 is passed on as choice 3.
        connect(popup, &QComboBox::currentIndexChanged, this, [this, place](int index) {
            dialog_.Choose(place, index + 1);
            Show();
        });
    }
    separator_ = new QComboBox(this);
    separator_->addItems(Texts(dialog.SeparatorItems()));
    form->addRow(QString::fromStdString(dialog.SeparatorLabel()), separator_);
    connect(separator_, &QComboBox::currentIndexChanged, this,
            [this](int index) { dialog_.ChooseSeparator(index + 1); });
    header_ = new QCheckBox(QString::fromStdString(dialog.HeaderLabel()), this);
    form->addRow(header_);
    connect(header_, &QCheckBox::toggled, this, [this](bool on) { dialog_.SetHeader(on); });
    layout->addLayout(form);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    ok_ = buttons->button(QDialogButtonBox::Ok);
    connect(buttons, &QDialogButtonBox::accepted, this, &ExportDialogWindow::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &ExportDialogWindow::reject);
    layout->addWidget(buttons);
    Show();
}

// The blockers keep setCurrentIndex and setChecked from firing the handlers above, which would
// write to the model and reenter Show halfway through. A choice of 0 becomes index -1, an empty
// popup.
void ExportDialogWindow::Show() {
    for (size_t place = 0; place < places_.size(); ++place) {
        const QSignalBlocker quiet(places_[place]);
        places_[place]->setCurrentIndex(dialog_.Choice(place) - 1);
    }
    {
        const QSignalBlocker quiet(separator_);
        separator_->setCurrentIndex(dialog_.SeparatorChoice() - 1);
    }
    {
        const QSignalBlocker quiet(header_);
        header_->setChecked(dialog_.Header());
    }
    ok_->setEnabled(dialog_.CanAccept());
}

// With three places, numbers 1 to 3 are their popups; the model says which numbers the separator
// and the header have. Null for a number that fits none.
QWidget* ExportDialogWindow::Control(int number) const {
    if (number >= 1 && size_t(number) <= places_.size()) {
        return places_[size_t(number) - 1];
    }
    if (number == dialog_.SeparatorControl()) {
        return separator_;
    }
    return number == dialog_.HeaderControl() ? header_ : nullptr;
}

// The model gets the outcome first, so it is settled before QDialog emits its signals.
void ExportDialogWindow::accept() {
    dialog_.End(true);
    QDialog::accept();
}

// Escape and the window's close button arrive here as well as Cancel.
void ExportDialogWindow::reject() {
    dialog_.End(false);
    QDialog::reject();
}

}  // namespace vel::qt
