/*
 * Mirrors the core's menu model into a QMenuBar and sends choices back to it. Sync compares the
 * current Shape with the stored one, calls Rebuild when they differ, and then calls Update to
 * refresh captions, shortcuts, check marks and enabling. The entries keep menu ids, not pointers
 * into the model, so each use looks the menu up again with FindMenu. The Window menu also carries
 * a list of visible views, which FillWindowList replaces as a whole. A chosen item calls the core
 * first, then AfterInput when the front end is a QtFrontEnd.
 */
#include "MenuBarSync.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

#include <velcore/HostDesktop.h>
#include <velcore/HostMenus.h>

#include "QtFrontEnd.h"

namespace vel::qt {
namespace {

// Host menus first (File, Edit), the plug-ins' in the order they were installed,
// then the Window menu, and Help at the right end.
int Rank(uint16_t id) {
    if (id == HostMenus::kFileMenu) {
        return 0;
    }
    if (id == HostMenus::kEditMenu) {
        return 1;
    }
    if (id == HostMenus::kWindowMenu) {
        return 3;
    }
    if (id == HostMenus::kHelpMenu) {
        return 4;
    }
    // Any id that is not one of the host's four shares this rank, so the sort alone must not
    // decide the order among such menus.
    return 2;
}

// The pointers lead into the core's menus, so callers use them at once and keep ids for later.
std::vector<const HostMenus::Menu*> OrderedMenus() {
    std::vector<const HostMenus::Menu*> menus;
    for (const HostMenus::Menu& menu : TheMenus().Menus()) {
        menus.push_back(&menu);
    }
    // Equal ranks must keep their order, which a plain sort would not promise: Window, A, File, B
    // becomes File, A, B, Window.
    std::stable_sort(menus.begin(), menus.end(),
                     [](const auto* a, const auto* b) { return Rank(a->id) < Rank(b->id); });
    return menus;
}

}  // namespace

// The bar is the QObject parent, so this object and its connections end with the bar it refers to.
MenuBarSync::MenuBarSync(QMenuBar& bar) : QObject(&bar), bar_(bar) {}

QString MenuBarSync::CaptionOf(std::string_view caption) {
    // Without a tab, find gives npos, and the min below then picks the whole length: "Open" gives
    // 4 characters, "&Save\tCtrl+S" gives 5.
    const size_t tab = caption.find('\t');
    return QString::fromUtf8(caption.substr(0, tab).data(),
                             qsizetype(std::min(tab, caption.size())));
}

QString MenuBarSync::AcceleratorOf(std::string_view caption) {
    const size_t tab = caption.find('\t');
    if (tab == std::string_view::npos) {
        return {};
    }
    const std::string_view accelerator = caption.substr(tab + 1);
    return QString::fromUtf8(accelerator.data(), qsizetype(accelerator.size()));
}

// Only ids and item counts are compared, so a new caption, check mark or binding leaves the shape
// equal and is handled by Update.
std::vector<std::pair<uint16_t, size_t>> MenuBarSync::Shape() const {
    std::vector<std::pair<uint16_t, size_t>> shape;
    for (const HostMenus::Menu* menu : OrderedMenus()) {
        shape.emplace_back(menu->id, menu->items.size());
    }
    return shape;
}

void MenuBarSync::Sync() {
    std::vector<std::pair<uint16_t, size_t>> shape = Shape();
    if (shape != shape_) {
        // The new shape is stored before the rebuild, so the next Sync compares against what the
        // bar was built from.
        shape_ = std::move(shape);
        Rebuild();
    }
    Update();
}

void MenuBarSync::Rebuild() {
    for (Entry& entry : entries_) {
        if (entry.menu) {
            // Taking the action off the bar removes the menu from sight at once, while the object
            // itself lives until the event loop deletes it.
            bar_.removeAction(entry.menu->menuAction());
            // A handler of one of its items may be running.
            entry.menu->deleteLater();
        }
    }
    entries_.clear();
    for (const HostMenus::Menu* menu : OrderedMenus()) {
        Entry entry;
        entry.id = menu->id;
        entry.menu = new QMenu(CaptionOf(menu->title), &bar_);
        for (size_t i = 0; i < menu->items.size(); ++i) {
            const HostMenus::Item& item = menu->items[i];
            if (item.separator) {
                // Separators take a slot too, so that an index in entry.items stays equal to the
                // index in the model's items.
                entry.items.push_back(entry.menu->addSeparator());
                continue;
            }
            QAction* action = entry.menu->addAction(CaptionOf(item.caption));
            const uint16_t id = menu->id;
            // Positions count from 1 and include separators: in Open, separator, Exit, the last
            // has index 2 and position 3.
            const int position = int(i) + 1;
            // The id and position are captured by value, because the item reference is only good
            // during this loop and the choice comes much later.
            connect(action, &QAction::triggered, this, [id, position] {
                TheMenus().ChooseMenuItem(id, position);
                if (auto* front = dynamic_cast<QtFrontEnd*>(&TheFrontEnd())) {
                    front->AfterInput();
                }
            });
            entry.items.push_back(action);
        }
        if (menu->id == HostMenus::kWindowMenu) {
            // Filling the list as the menu opens shows the views as they are at that moment, even
            // if no Sync ran since they changed.
            connect(entry.menu, &QMenu::aboutToShow, this, [this] { WindowsChanged(); });
        }
        bar_.addMenu(entry.menu);
        entries_.push_back(std::move(entry));
    }
}

void MenuBarSync::Update() {
    for (Entry& entry : entries_) {
        const HostMenus::Menu* menu = TheMenus().FindMenu(entry.id);
        if (menu == nullptr || !entry.menu) {
            continue;
        }
        entry.menu->setTitle(CaptionOf(menu->title));
        // Both bounds are checked because the model and the built actions are separate lists.
        for (size_t i = 0; i < menu->items.size() && i < entry.items.size(); ++i) {
            const HostMenus::Item& item = menu->items[i];
            QAction* action = entry.items[i];
            if (item.separator) {
                continue;
            }
            action->setText(CaptionOf(item.caption));
            const QString accelerator = AcceleratorOf(item.caption);
            const QKeySequence shortcut =
                QKeySequence::fromString(accelerator, QKeySequence::PortableText);
            // An unchanged shortcut is left alone, which spares Qt registering it anew on each
            // Sync. A caption without an accelerator gives an empty sequence, which clears an
            // earlier shortcut.
            if (action->shortcut() != shortcut) {
                action->setShortcut(shortcut);
                // The keys work from the windows on the desktop (notes) too.
                action->setShortcutContext(Qt::ApplicationShortcut);
            }
            action->setEnabled(item.IsBound());
            // An item is checkable only while it is checked, so unchecked ones show no empty box.
            // Qt flips a checkable action by itself when it is chosen; setting both here puts the
            // model's state back.
            action->setCheckable(item.checked);
            action->setChecked(item.checked);
        }
        if (entry.id == HostMenus::kWindowMenu) {
            FillWindowList(entry);
        }
    }
}

void MenuBarSync::WindowsChanged() {
    for (Entry& entry : entries_) {
        if (entry.id == HostMenus::kWindowMenu) {
            FillWindowList(entry);
        }
    }
}

// Throws away the old list with its separator and builds a new one after the menu's fixed items.
// The window actions stay out of entry.items, whose indexes stand for positions in the core's
// menu.
void MenuBarSync::FillWindowList(Entry& entry) {
    if (!entry.menu) {
        return;
    }
    for (QAction* action : entry.windowItems) {
        entry.menu->removeAction(action);
        // The refill may be reached from this very action's triggered handler, which calls into
        // the core and the front end, so deletion has to wait.
        action->deleteLater();
    }
    entry.windowItems.clear();
    if (entry.windowsSeparator != nullptr) {
        entry.menu->removeAction(entry.windowsSeparator);
        entry.windowsSeparator->deleteLater();
        entry.windowsSeparator = nullptr;
    }
    // In the order the windows were made, so that the list does not jump about.
    std::vector<HostView*> shown;
    for (HostView* view : TheDesktop().AllViews()) {
        if (view->IsVisible()) {
            shown.push_back(view);
        }
    }
    // With nothing visible the menu gets no separator either, so it does not end in a stray line.
    if (shown.empty()) {
        return;
    }
    entry.windowsSeparator = entry.menu->addSeparator();
    const HostView* active = TheDesktop().ActiveView();
    int number = 0;
    for (HostView* view : shown) {
        ++number;
        QString text = QString::fromStdString(view->MenuName());
        // A lone "&" would be read as a mnemonic; doubled, it shows as itself.
        text.replace("&", "&&");
        // The first nine get a digit mnemonic: the third window, "Fish & Chips", becomes "&3 Fish
        // && Chips". The name is put in by the last arg, so a "%1" inside it is not replaced.
        if (number < 10) {
            text = QString("&%1 %2").arg(number).arg(text);
        }
        QAction* action = entry.menu->addAction(text);
        action->setCheckable(true);
        action->setChecked(view == active);
        // The key is captured instead of the view, which may be gone by the time the item is
        // chosen.
        const ViewKey key = view->Key();
        connect(action, &QAction::triggered, this, [key] {
            TheDesktop().Select(key);
            if (auto* front = dynamic_cast<QtFrontEnd*>(&TheFrontEnd())) {
                front->AfterInput();
            }
        });
        entry.windowItems.push_back(action);
    }
}

QMenu* MenuBarSync::FindMenu(std::string_view title) const {
    for (const Entry& entry : entries_) {
        const HostMenus::Menu* menu = TheMenus().FindMenu(entry.id);
        if (menu != nullptr && entry.menu && PlainCaption(menu->title) == title) {
            return entry.menu;
        }
    }
    return nullptr;
}

// Host items are matched by the model's captions, not the actions' texts. Window entries have no
// model item, so their text is turned back into the name, and they are found only as of the last
// FillWindowList.
QAction* MenuBarSync::FindItem(std::string_view menuTitle, std::string_view caption) const {
    for (const Entry& entry : entries_) {
        const HostMenus::Menu* menu = TheMenus().FindMenu(entry.id);
        if (menu == nullptr || PlainCaption(menu->title) != menuTitle) {
            continue;
        }
        for (size_t i = 0; i < menu->items.size() && i < entry.items.size(); ++i) {
            if (!menu->items[i].separator && PlainCaption(menu->items[i].caption) == caption) {
                return entry.items[i];
            }
        }
        for (QAction* action : entry.windowItems) {
            QString text = action->text();
            // The list's "&1 " numbering is not part of the window's name.
            if (text.startsWith('&') && text.size() > 3 && text.at(2) == ' ') {
                text = text.mid(3);
            }
            // Undoes the doubling after the number is cut: "&3 Fish && Chips" becomes "Fish &&
            // Chips", then "Fish & Chips".
            text.replace("&&", "&");
            if (text.toStdString() == caption) {
                return action;
            }
        }
    }
    return nullptr;
}

std::vector<std::string> MenuBarSync::Titles() const {
    std::vector<std::string> titles;
    for (const Entry& entry : entries_) {
        if (const HostMenus::Menu* menu = TheMenus().FindMenu(entry.id)) {
            titles.push_back(PlainCaption(menu->title));
        }
    }
    return titles;
}

}  // namespace vel::qt
