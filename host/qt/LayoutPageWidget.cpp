/*
 * Builds native Qt widgets for the controls of a layout page and carries state both ways between
 * them and the model. Build makes the widgets, syncs them and then fits the captions. A user's
 * input goes to one of the actions, and Sync afterwards copies the model's state back, so the
 * widgets show what the model made of the input. Widgets are filed by control number and radio
 * button, and the syncing_ flag keeps Sync's own changes from being taken for input.
 */
#include "LayoutPageWidget.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QStandardItemModel>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QToolButton>

#include <map>
#include <tuple>
#include <vector>

#include <velcore/ErrorFrame.h>
#include <velcore/HostMenus.h>
#include <velcore/HostSound.h>
#include <velcore/MenuResource.h>
#include <velcore/PopupRecord.h>

#include "FontBook.h"
#include "PictureBook.h"

namespace vel::qt {
namespace {

QRect RectOf(const LayoutItem& item) {
    return QRect(item.rect.left, item.rect.top, item.rect.right - item.rect.left,
                 item.rect.bottom - item.rect.top);
}

QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

// A layout's font names the old desktop's typefaces; the look's defaults stand in
// when it names none.
QFont FontOf(const LayoutItem& item) {
    // The controls that name no font are in the small dialog size the rectangles
    // were laid out for.
    HostFont font{"Application", 8, 0};
    // Name and size are replaced independently: an item that names a font but gives no size is
    // shown in that font at size 8. The style is taken from the item in either case.
    if (!item.font.empty()) {
        font.name = item.font;
    }
    if (item.pointSize > 0) {
        font.size = int16_t(item.pointSize);
    }
    font.style = item.style;
    return FontBook::Font(font);
}

// Goes from the popup record to the menu it names and returns one caption for each menu item.
// Separators become empty captions instead of being skipped, so that the index in the list still
// matches the position in the menu. An error left pending by the load is cleared before returning.
std::vector<std::string> RecordItems(const ResourceModule* module, uint16_t popupId) {
    std::vector<std::string> items;
    Guarded(nullptr, [&] {
        const PopupRecord record = PopupRecord::Load(module, popupId);
        const MenuResource menu = MenuResource::Load(module, record.menuId);
        for (const MenuResource::Item& item : menu.items) {
            items.push_back(item.IsSeparator() ? std::string() : PlainCaption(item.caption));
        }
    });
    ClearPendingError();
    return items;
}

}  // namespace

// The page's own default actions are in place from the start, so SetActions is needed only where
// something else is to handle the input.
LayoutPageWidget::LayoutPageWidget(HostLayoutPage& page, const ResourceModule* module,
                                   PictureBook& pictures, QWidget* parent)
    : QWidget(parent),
      page_(page),
      module_(module),
      pictures_(pictures),
      actions_(PageActions(page, module)) {}

// Replaces the whole set; only popupItems and enabled fall back to the defaults when unset. The
// widgets call press, choose and type without testing them, so a caller passes these three for the
// controls it has. The remaining actions are tested before use and may stay empty.
void LayoutPageWidget::SetActions(Actions actions) {
    const Actions defaults = PageActions(page_, module_);
    actions_ = std::move(actions);
    if (!actions_.popupItems) {
        actions_.popupItems = defaults.popupItems;
    }
    if (!actions_.enabled) {
        actions_.enabled = defaults.enabled;
    }
}

// The lambdas hold the page by reference, so it must outlive every copy of the returned actions.
LayoutPageWidget::Actions LayoutPageWidget::PageActions(HostLayoutPage& page,
                                                        const ResourceModule* module) {
    Actions actions;
    actions.press = [&page](int number, int button) { page.Press(number, button); };
    actions.choose = [&page](int number, int position) {
        if (HostControl* control = page.Control(number)) {
            // Actions count positions from 1 and the control's value counts from 0: choosing
            // position 3 stores 2.
            control->SetValue(int16_t(position - 1));
        }
    };
    actions.type = [&page](int number, const std::string& text) {
        if (HostControl* control = page.Control(number)) {
            // The action carries the whole new text, so the old text is removed before the new one
            // is typed.
            control->SetText("");
            control->TypeText(text);
        }
    };
    actions.popupItems = [&page, module](int number) {
        HostControl* control = page.Control(number);
        return control != nullptr ? RecordItems(module, control->Item().popup)
                                  : std::vector<std::string>{};
    };
    actions.enabled = [](int) { return true; };
    return actions;
}

void LayoutPageWidget::Build() {
    for (int number = 1; number <= page_.ControlCount(); ++number) {
        if (HostControl* control = page_.Control(number)) {
            Add(*control);
        }
    }
    // Sync comes before WidenTexts because it puts the model's current captions into labels and
    // radio buttons, and those are the texts whose widths must be measured.
    Sync();
    WidenTexts();
}

void LayoutPageWidget::WidenTexts() {
    // Captions are measured in this desktop's font, which can be wider than the
    // one the rectangles were drawn for: a caption grows to the right until it would
    // reach the next control on its row, and where even that is too narrow its font
    // gets a little smaller, so that no text is cut off or hidden.
    constexpr int kGap = 4;
    constexpr int kSmallestPixels = 9;
    // The left edge of the first control to the right of a widget on its row; -1 for
    // none.
    auto nextOnRow = [this](const QWidget* widget) {
        const QRect r = widget->geometry();
        int next = -1;
        for (const auto& [otherKey, other] : widgets_) {
            const QRect o = other->geometry();
            // The vertical extents must overlap by more than one pixel row. A widget covering rows
            // 10 to 25 and one covering 25 to 40 share only row 25 and count as being on different
            // rows.
            const bool sameRow = o.top() < r.bottom() && o.bottom() > r.top();
            if (other != widget && sameRow && o.left() > r.left() &&
                (next < 0 || o.left() < next)) {
                next = o.left();
            }
        }
        return next;
    };
    // Captions in one font at the same left edge before controls at the same left
    // edge (the labels of a column of fields) read as one column: one that must get
    // smaller takes the others along.
    using Column = std::tuple<int, QString, int>;
    std::map<Column, int> columnPixels;
    std::vector<std::pair<QWidget*, Column>> captions;
    for (auto& [key, widget] : widgets_) {
        const bool text = qobject_cast<QLabel*>(widget) != nullptr ||
                          qobject_cast<QAbstractButton*>(widget) != nullptr;
        // A tool button is a QAbstractButton too, but it shows a picture and has no caption to
        // fit.
        if (!text || qobject_cast<QToolButton*>(widget) != nullptr) {
            continue;
        }
        const QRect r = widget->geometry();
        const int next = nextOnRow(widget);
        // The key takes the font as it is before any shrinking, so captions of one column still
        // match after one of them got smaller.
        const Column column{r.left(), widget->font().key(), next};
        // Noted before the width test, so that a caption which fits by itself can still follow its
        // column down to a smaller size.
        captions.emplace_back(widget, column);
        if (widget->sizeHint().width() <= r.width()) {
            continue;
        }
        const int wanted = r.left() + widget->sizeHint().width();
        const bool bounded = next >= 0 && next - kGap < wanted;
        // With left edge 10, width 60 and a hint of 90, wanted is 100. A neighbour at 84 leaves
        // room up to 80, which makes room 70 and shrinks the font; a neighbour at 120 is no bound,
        // so the widget just grows to 90.
        const int room = bounded ? next - kGap - r.left() : std::max(r.width(), wanted - r.left());
        QFont font = widget->font();
        // The size hint is read again after each step because it follows the font. The loop also
        // ends at the smallest size, even if the caption is still too wide there.
        while (widget->sizeHint().width() > room && font.pixelSize() > kSmallestPixels) {
            font.setPixelSize(font.pixelSize() - 1);
            widget->setFont(font);
        }
        // The smallest size reached in a column is kept: captions that end at 11 and 10 pixels
        // leave 10.
        auto [at, fresh] = columnPixels.try_emplace(column, font.pixelSize());
        if (!fresh) {
            at->second = std::min(at->second, font.pixelSize());
        }
        widget->resize(room, r.height());
    }
    // A second pass is needed because a later caption can lower the size of a column whose earlier
    // captions were already handled.
    for (const auto& [widget, column] : captions) {
        const auto found = columnPixels.find(column);
        if (found != columnPixels.end() && widget->font().pixelSize() > found->second) {
            QFont font = widget->font();
            font.setPixelSize(found->second);
            widget->setFont(font);
        }
    }
}

// A radio group gets one widget per button, filed under the group's number and the button's
// position from 1. Other controls get at most one widget, filed with button 0; Sync tells the two
// cases apart by that second part of the key.
void LayoutPageWidget::Add(HostControl& control) {
    const int number = control.Number();
    if (control.Kind() != LayoutKind::kRadioGroup) {
        if (QWidget* widget = Make(control, number)) {
            widgets_[{number, 0}] = widget;
        }
        return;
    }
    auto* group = new QButtonGroup(this);
    group->setExclusive(true);
    groups_[number] = group;
    for (int button = 1; button <= control.ButtonCount(); ++button) {
        HostControl* radio = control.Button(button);
        auto* widget = new QRadioButton(Text(radio->Text()), this);
        widget->setGeometry(RectOf(radio->Item()));
        widget->setFont(FontOf(radio->Item()));
        group->addButton(widget, button);
        connect(widget, &QRadioButton::clicked, this, [this, number, button] {
            if (!syncing_) {
                actions_.press(number, button);
                Sync();
            }
        });
        widgets_[{number, button}] = widget;
    }
}

// Creates the widget for a control that is not a radio group and connects its signals to the
// actions. Null means that the item gets no widget of its own here; Add then files nothing, so the
// later passes over widgets_ don't meet it.
QWidget* LayoutPageWidget::Make(HostControl& control, int number) {
    const LayoutItem& item = control.Item();
    QWidget* widget = nullptr;
    switch (item.kind) {
        case LayoutKind::kPushButton: {
            auto* button = new QPushButton(Text(item.text), this);
            connect(button, &QPushButton::clicked, this, [this, number] {
                actions_.press(number, 0);
                Sync();
            });
            widget = button;
            break;
        }
        case LayoutKind::kCheckBox: {
            auto* box = new QCheckBox(Text(item.text), this);
            connect(box, &QCheckBox::clicked, this, [this, number] {
                if (!syncing_) {
                    actions_.press(number, 0);
                    Sync();
                }
            });
            widget = box;
            break;
        }
        case LayoutKind::kPopupMenu: {
            auto* combo = new QComboBox(this);
            for (const std::string& caption : actions_.popupItems(number)) {
                combo->addItem(Text(caption));
            }
            // Connected only after the items are in, because adding the first item to an empty
            // combo box makes it current, which would be reported as a choice by the user.
            connect(combo, &QComboBox::currentIndexChanged, this, [this, number](int index) {
                if (!syncing_ && index >= 0) {
                    actions_.choose(number, index + 1);
                    Sync();
                }
            });
            widget = combo;
            break;
        }
        case LayoutKind::kStaticText: {
            auto* label = new QLabel(Text(control.Text()), this);
            label->setFont(FontOf(item));
            label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            widget = label;
            break;
        }
        case LayoutKind::kEditField: {
            auto* edit = new QLineEdit(this);
            edit->setFont(FontOf(item));
            // A key that the field's length or characters refuse sounds the host's beep,
            // so that the user hears it was not taken.
            connect(edit, &QLineEdit::inputRejected, this, [] { Beep(); });
            // textChanged is also emitted when the program sets the text, so without the flag
            // Sync's own setText would come back as typing.
            connect(edit, &QLineEdit::textChanged, this, [this, number](const QString& text) {
                if (!syncing_) {
                    actions_.type(number, text.toStdString());
                    Sync();
                }
            });
            widget = edit;
            break;
        }
        case LayoutKind::kList: {
            auto* list = new QListWidget(this);
            list->setFont(FontOf(item));
            list->setSelectionMode(QAbstractItemView::SingleSelection);
            connect(list, &QListWidget::currentRowChanged, this, [this, number](int row) {
                // Row -1 means that no row is current, as after the list is cleared, and is not a
                // choice.
                if (!syncing_ && row >= 0) {
                    actions_.choose(number, row + 1);
                    Sync();
                }
            });
            widget = list;
            break;
        }
        case LayoutKind::kPictureButton: {
            auto* button = new QToolButton(this);
            const QImage image = pictures_.Bitmap(module_, item.bitmaps[0]);
            if (!image.isNull()) {
                button->setIcon(QIcon(QPixmap::fromImage(image)));
                button->setIconSize(image.size());
            }
            button->setAutoRaise(true);
            // Decided once, while the widget is made. With a hold action the button reports its
            // press and release and never calls press; the page is synced on release. Without one
            // it acts as a plain click.
            if (actions_.hold) {
                connect(button, &QToolButton::pressed, this,
                        [this, number] { actions_.hold(number); });
                connect(button, &QToolButton::released, this, [this] {
                    if (actions_.release) {
                        actions_.release();
                    }
                    Sync();
                });
            } else {
                connect(button, &QToolButton::clicked, this, [this, number] {
                    actions_.press(number, 0);
                    Sync();
                });
            }
            widget = button;
            break;
        }
        case LayoutKind::kFrame: {
            // Frames whose content the plug-in draws, and placement rectangles, are
            // not controls.
            if (item.flagA == 0 || item.value != 1) {
                return nullptr;
            }
            auto* frame = new QFrame(this);
            const QRect r = RectOf(item);
            // A 200 by 1 rectangle becomes a filled line, a 200 by 40 one a sunken box.
            if (r.height() <= 2 || r.width() <= 2) {
                // A rule: a line of its rectangle's thickness.
                QPalette palette = frame->palette();
                palette.setColor(QPalette::Window, palette.color(QPalette::Mid));
                frame->setPalette(palette);
                frame->setAutoFillBackground(true);
            } else {
                frame->setFrameShape(QFrame::Box);
                frame->setFrameShadow(QFrame::Sunken);
            }
            widget = frame;
            break;
        }
        case LayoutKind::kRadioGroup:
        case LayoutKind::kRadioGroupEnd:
        case LayoutKind::kRadioButton:
            return nullptr;
    }
    if (widget != nullptr) {
        widget->setGeometry(RectOf(item));
        if (item.kind == LayoutKind::kCheckBox || item.kind == LayoutKind::kPushButton) {
            widget->setFont(FontOf(item));
        }
    }
    return widget;
}

// Copies the model's state into the existing widgets; it adds and removes none. The flag stays up
// for the whole pass, because setting an index, a row or a text emits the same signals as the
// user's input does, and the handlers would send the model's own state back to it as actions.
void LayoutPageWidget::Sync() {
    syncing_ = true;
    for (auto& [key, widget] : widgets_) {
        const auto [number, button] = key;
        HostControl* control = page_.Control(number);
        if (control == nullptr) {
            continue;
        }
        widget->setEnabled(actions_.enabled(number));
        widget->setVisible(control->IsVisible());
        if (button > 0) {
            auto* radio = static_cast<QRadioButton*>(widget);
            // A group's value is the position of its chosen button, from 1. Value 2 checks button
            // 2, and the exclusive button group then clears the one checked before.
            radio->setChecked(control->Value() == button);
            radio->setText(Text(control->Button(button)->Text()));
            if (actions_.buttonEnabled) {
                // Narrows the state set above: a radio button is enabled only when both its group
                // and the button itself are.
                radio->setEnabled(actions_.enabled(number) && actions_.buttonEnabled(number, button));
            }
            continue;
        }
        switch (control->Kind()) {
            case LayoutKind::kCheckBox:
                static_cast<QCheckBox*>(widget)->setChecked(control->Value() != 0);
                break;
            case LayoutKind::kPopupMenu: {
                auto* combo = static_cast<QComboBox*>(widget);
                if (actions_.popupItemEnabled) {
                    if (auto* model = qobject_cast<QStandardItemModel*>(combo->model())) {
                        for (int item = 0; item < combo->count(); ++item) {
                            model->item(item)->setEnabled(actions_.popupItemEnabled(number, item + 1));
                        }
                    }
                }
                // Unlike a radio group's value this one counts from 0, so it is the combo box's
                // index as it stands.
                combo->setCurrentIndex(control->Value());
                break;
            }
            case LayoutKind::kStaticText:
                static_cast<QLabel*>(widget)->setText(Text(control->Text()));
                break;
            case LayoutKind::kList: {
                auto* list = static_cast<QListWidget*>(widget);
                QStringList entries;
                for (const std::string& entry : control->Entries()) {
                    entries.push_back(Text(entry));
                }
                QStringList shown;
                for (int row = 0; row < list->count(); ++row) {
                    shown.push_back(list->item(row)->text());
                }
                // Refilled only when the entries differ, so an unchanged list is not cleared and
                // does not lose its scroll position at each sync.
                if (shown != entries) {
                    list->clear();
                    list->addItems(entries);
                }
                list->setCurrentRow(control->Value());
                break;
            }
            case LayoutKind::kEditField: {
                auto* edit = static_cast<QLineEdit*>(widget);
                if (control->MaxLength() > 0) {
                    edit->setMaxLength(control->MaxLength());
                }
                // The validator is made once, from the first character set that is not empty, and
                // kept by later passes. Escaping keeps characters such as ] and - literal inside
                // the brackets, and the star lets the field be empty.
                if (!control->Charset().empty() && edit->validator() == nullptr) {
                    const QString allowed = QRegularExpression::escape(Text(control->Charset()));
                    edit->setValidator(new QRegularExpressionValidator(
                        QRegularExpression("[" + allowed + "]*"), edit));
                }
                // Setting a text moves the cursor to the end, so a field that already shows the
                // model's text is left alone; otherwise typing in the middle of it would throw the
                // cursor out of place.
                if (edit->text() != Text(control->Text())) {
                    edit->setText(Text(control->Text()));
                }
                break;
            }
            default:
                break;
        }
    }
    syncing_ = false;
}

// Radio buttons are filed from 1, so a radio group's number without a button finds nothing and
// gives null.
QWidget* LayoutPageWidget::Widget(int number, int button) const {
    auto found = widgets_.find({number, button});
    return found == widgets_.end() ? nullptr : found->second;
}

QRect LayoutPageWidget::ItemsBounds() const {
    // Uniting a null rectangle with another gives the other, so the origin is not drawn into the
    // result. Hidden widgets count too, and captions count at their widened size.
    QRect bounds;
    for (const auto& [key, widget] : widgets_) {
        bounds = bounds.united(widget->geometry());
    }
    return bounds;
}

}  // namespace vel::qt
