/*
 * Shows a HostModalDialog as a QDialog with real Qt widgets. The constructor sets the font and
 * base units, builds a widget for each template item, copies the model's state into them and does
 * a trial paint to learn the colours. After that, a press or an edit goes to the model first, Sync
 * copies the model's answer back to the widgets, and Finish closes the window if the model has
 * ended. The model decides when the dialog ends and with what result; the syncing_ flag keeps
 * Sync's own changes from being reported as the user's.
 */
#include "ModalDialogWindow.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

#include <velcore/testing/HeadlessPort.h>
#include <velcore/ResourceType.h>

#include "FontBook.h"
#include "PictureBook.h"
#include "QtPort.h"

namespace vel::qt {
namespace {

using Kind = DialogTemplate::ItemKind;

// Labels break lines at "\n", so a resource's "\r\n" pairs are reduced to that.
QString Text(const std::string& text) {
    QString shown = QString::fromStdString(text);
    shown.replace("\r\n", "\n");
    return shown;
}

}  // namespace

ModalDialogWindow::ModalDialogWindow(HostModalDialog& dialog, PictureBook& pictures,
                                     QWidget* parent)
    : QDialog(parent), dialog_(dialog), pictures_(pictures) {
    const DialogTemplate& t = dialog_.Template();
    HostFont font;
    if (!t.font.empty()) {
        font.name = t.font;
    }
    // A template without a positive point size gets 8.
    font.size = int16_t(t.pointSize > 0 ? t.pointSize : 8);
    font_ = FontBook::Font(font);
    setFont(font_);
    const QFontMetrics metrics(font_);
    const QString alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    // The average width of the 52 letters, rounded to the nearest pixel: an advance of 312 gives
    // 312 / 26 = 12, and (12 + 1) / 2 = 6; 338 gives 13, and 14 / 2 = 7.
    baseX_ = (metrics.horizontalAdvance(alphabet) / 26 + 1) / 2;
    baseY_ = metrics.height();
    setWindowTitle(QString::fromStdString(t.caption));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // ToPixels needs both base units, so the size is set only after the font has been measured.
    setFixedSize(ToPixels(0, 0, t.width, t.height).size());
    Build();
    // Sync finds widgets through controls_, so it has to follow Build.
    Sync();
    // The procedure's colours are known once it has painted: learn them before the
    // dialog shows, so that it never flashes in others.
    HeadlessPort probe;
    dialog_.Paint(probe);
    ApplyColours();
}

QRect ModalDialogWindow::ToPixels(int x, int y, int width, int height) const {
    // With base units 6 and 13, the item at 10, 16 sized 40 by 24 lands at 15, 26 and is 60 by 39
    // pixels. The multiplication comes first, so that only the final division drops a fraction.
    return QRect(x * baseX_ / 4, y * baseY_ / 8, width * baseX_ / 4, height * baseY_ / 8);
}

// Makes one child widget per item and files it under the item's id for Control, Sync and
// ApplyColours. Handlers capture the id by value, since the item reference ends with the loop.
void ModalDialogWindow::Build() {
    for (const DialogTemplate::Item& item : dialog_.Template().items) {
        QWidget* widget = nullptr;
        const uint16_t id = item.id;
        switch (item.kind) {
            case Kind::kButton:
            case Kind::kDefaultButton: {
                auto* button = new QPushButton(Text(item.text), this);
                // QDialog would otherwise make whichever button has the focus the default one;
                // this leaves the choice to the template.
                button->setAutoDefault(false);
                button->setDefault(item.kind == Kind::kDefaultButton);
                connect(button, &QPushButton::clicked, this, [this, id] { Pressed(id); });
                widget = button;
                break;
            }
            case Kind::kCheckBox: {
                auto* box = new QCheckBox(Text(item.text), this);
                // The box is already flipped by Qt when this runs; Pressed lets the model decide,
                // and its Sync sets the box to what the model holds.
                connect(box, &QCheckBox::clicked, this, [this, id] {
                    if (!syncing_) {
                        Pressed(id);
                    }
                });
                widget = box;
                break;
            }
            case Kind::kText: {
                auto* label = new QLabel(Text(item.text), this);
                label->setWordWrap(true);
                label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
                widget = label;
                break;
            }
            case Kind::kPicture: {
                auto* label = new QLabel(this);
                const ResourceModule* module = dialog_.Module();
                if (module != nullptr) {
                    if (auto bytes = module->FindNamed(kBitmapResource, item.text)) {
                        label->setPixmap(
                            QPixmap::fromImage(pictures_.Bitmap(HostImage{module, 0, *bytes})));
                    }
                }
                // Without a module or a bitmap of that name the label stays empty but still takes
                // its place and id.
                widget = label;
                break;
            }
            case Kind::kEdit: {
                auto* edit = new QLineEdit(this);
                // textChanged also fires when Sync calls setText, so without the flag the model's
                // own text would be typed back into it.
                connect(edit, &QLineEdit::textChanged, this, [this, id](const QString& text) {
                    if (!syncing_) {
                        dialog_.Type(id, text.toStdString());
                        Sync();
                        Finish();
                    }
                });
                widget = edit;
                break;
            }
        }
        if (widget == nullptr) {
            continue;
        }
        widget->setGeometry(ToPixels(item.x, item.y, item.width, item.height));
        widget->setObjectName(QString("control%1").arg(id));
        controls_[id] = widget;
    }
}

QWidget* ModalDialogWindow::Control(uint16_t id) const {
    auto found = controls_.find(id);
    return found == controls_.end() ? nullptr : found->second;
}

void ModalDialogWindow::Sync() {
    syncing_ = true;
    for (const DialogTemplate::Item& item : dialog_.Template().items) {
        QWidget* widget = Control(item.id);
        if (widget == nullptr) {
            continue;
        }
        if (item.kind == Kind::kCheckBox) {
            static_cast<QCheckBox*>(widget)->setChecked(dialog_.IsChecked(item.id));
        } else if (item.kind == Kind::kText) {
            // A text the procedure set (SetDialogItemText) shows as it was set.
            auto* label = static_cast<QLabel*>(widget);
            const QString text = Text(dialog_.ItemText(item.id));
            if (label->text() != text) {
                label->setText(text);
            }
        } else if (item.kind == Kind::kEdit) {
            auto* edit = static_cast<QLineEdit*>(widget);
            const QString text = QString::fromStdString(dialog_.ItemText(item.id));
            // Setting an equal text would still move the cursor to the end, which would disturb
            // someone typing in the middle.
            if (edit->text() != text) {
                edit->setText(text);
            }
        }
    }
    syncing_ = false;
}

void ModalDialogWindow::Pressed(uint16_t id) {
    dialog_.Press(id);
    Sync();
    // The procedure's painting may depend on what was pressed, so the ground is painted again as
    // well as the controls.
    update();
    Finish();
}

void ModalDialogWindow::Finish() {
    if (dialog_.IsEnded()) {
        // done hides the dialog and sets its result without passing through reject, so the model
        // is not cancelled after it has ended.
        done(int(dialog_.Result()));
    }
}

// Escape and the close box arrive here. The model is asked to cancel, and if it does not end, the
// window stays open.
void ModalDialogWindow::reject() {
    if (!dialog_.IsEnded()) {
        dialog_.Cancel();
    }
    if (dialog_.IsEnded()) {
        done(int(dialog_.Result()));
    }
}

void ModalDialogWindow::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    // The ground uses the colour learned by an earlier paint, which is why the constructor runs
    // one before the dialog shows.
    painter.fillRect(rect(), background_ ? QtPort::ToQColor(*background_) : palette().window());
    QtPort port(painter, pictures_);
    dialog_.Paint(port);
    // The painter is closed before palettes are touched, so that no widget changes while this one
    // is still being painted on.
    painter.end();
    ApplyColours();
}

// Takes over the colours the model holds after a paint. The first text item with a background also
// sets the ground for the next paint.
void ModalDialogWindow::ApplyColours() {
    for (const DialogTemplate::Item& item : dialog_.Template().items) {
        // The dialog's ground follows its texts' background, as the procedure asks.
        if (item.kind == Kind::kText && dialog_.ColoursOf(item.id).back) {
            background_ = dialog_.ColoursOf(item.id).back;
            break;
        }
    }
    for (auto& [id, widget] : controls_) {
        const HostModalDialog::ItemColours colours = dialog_.ColoursOf(id);
        QPalette palette = widget->palette();
        QPalette changed = palette;
        if (colours.text) {
            changed.setColor(QPalette::WindowText, QtPort::ToQColor(*colours.text));
            changed.setColor(QPalette::ButtonText, QtPort::ToQColor(*colours.text));
        }
        if (colours.back) {
            changed.setColor(QPalette::Window, QtPort::ToQColor(*colours.back));
        }
        // This runs from paintEvent, and setting a palette asks for a repaint, so doing it without
        // a change would keep the dialog painting forever.
        if (changed != palette) {
            widget->setPalette(changed);
            // A label fills its own rectangle only when given a background; otherwise the dialog's
            // painting shows through. Push buttons draw their own face and are left out.
            widget->setAutoFillBackground(colours.back.has_value() &&
                                          dynamic_cast<QPushButton*>(widget) == nullptr);
        }
    }
}

}  // namespace vel::qt
