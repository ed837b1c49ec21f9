/*
 * Shows the preference pages of a HostPreferencesDialog as tabs with OK and Cancel below. Tab i
 * and pages_[i] both stand for the model's page i, and that shared index links the three. Choosing
 * a tab selects the page in the model, while ShowPage goes the other way; accept and reject tell
 * the model before the window closes.
 */
#include "PreferencesWindow.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

#include "LayoutPageWidget.h"

namespace vel::qt {
namespace {

constexpr int kPageMargin = 12;

}  // namespace

PreferencesWindow::PreferencesWindow(HostPreferencesDialog& dialog, PictureBook& pictures,
                                     QWidget* parent)
    : QDialog(parent), dialog_(dialog) {
    setWindowTitle("Preferences");
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto* layout = new QVBoxLayout(this);
    tabs_ = new QTabWidget(this);
    layout->addWidget(tabs_);
    // The least size offered; each page below can only enlarge it, so that switching tabs never
    // needs a resize.
    QSize largest(320, 180);
    for (size_t i = 0; i < dialog_.PageCount(); ++i) {
        auto* holder = new QWidget;
        auto* page = new LayoutPageWidget(dialog_.Page(i), dialog_.PageModule(i), pictures, holder);
        page->Build();
        // The bounds are known only once Build has made the controls. QRect's right is the last
        // pixel inside, hence the + 1: a right of 299 means a width of 300, and 324 with both
        // margins.
        const QRect bounds = page->ItemsBounds();
        page->setGeometry(kPageMargin, kPageMargin, bounds.right() + 1, bounds.bottom() + 1);
        holder->setMinimumSize(bounds.right() + 1 + 2 * kPageMargin,
                               bounds.bottom() + 1 + 2 * kPageMargin);
        largest = largest.expandedTo(holder->minimumSize());
        QString title = QString::fromStdString(dialog_.PageTitle(i));
        tabs_->addTab(holder, title);
        pages_.push_back(page);
    }
    // This tab has no entry in pages_, which is why index checks go by pages_.size() and not by
    // the tab count.
    if (pages_.empty()) {
        tabs_->addTab(new QLabel("No plug-in has preferences.", this), "General");
    }
    tabs_->setCurrentIndex(int(dialog_.Current()));
    // Connected only now, because adding the first tab already emits currentChanged and would
    // overwrite the model's current page with the first.
    connect(tabs_, &QTabWidget::currentChanged, this, [this](int index) {
        if (index >= 0 && size_t(index) < pages_.size()) {
            dialog_.SelectPage(size_t(index));
        }
    });
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    tabs_->setMinimumSize(largest + QSize(8, 40));
}

LayoutPageWidget* PreferencesWindow::CurrentPage() const {
    const int index = tabs_->currentIndex();
    return index >= 0 && size_t(index) < pages_.size() ? pages_[size_t(index)] : nullptr;
}

bool PreferencesWindow::ShowPage(std::string_view title) {
    // The model looks up the title; an unknown one leaves the tabs as they are.
    if (!dialog_.SelectPage(title)) {
        return false;
    }
    tabs_->setCurrentIndex(int(dialog_.Current()));
    return true;
}

void PreferencesWindow::accept() {
    dialog_.Accept();
    QDialog::accept();
}

// Cancel, Escape and the close box all end up here, so the model hears of each.
void PreferencesWindow::reject() {
    dialog_.Cancel();
    QDialog::reject();
}

}  // namespace vel::qt
