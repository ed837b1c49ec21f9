#pragma once

#include <QObject>
#include <QPointer>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class QAction;
class QMenu;
class QMenuBar;

namespace vel::qt {

// Keeps a QMenuBar the picture of the host's menus: the host's File and Edit menus
// first, the plug-ins' menus after them, the Window menu with the list of open
// windows, and the Help menu last. An item shows its caption with its "&" mnemonic, its accelerator (the
// part after the tab) as a real shortcut, its check mark, and is enabled exactly
// while something is bound to it. Choosing it goes to the core by menu and position.
class MenuBarSync : public QObject {
public:
    explicit MenuBarSync(QMenuBar& bar);

    // Follows the host's menus: rebuilt when menus or items came or went, updated in
    // place otherwise.
    void Sync();
    // The windows were shown, hidden, renamed or reordered.
    void WindowsChanged();

    // By the texts a user reads ("&" and accelerators dropped); null when absent.
    QMenu* FindMenu(std::string_view title) const;
    QAction* FindItem(std::string_view menuTitle, std::string_view caption) const;
    // The plain titles of the menus, in the bar's order.
    std::vector<std::string> Titles() const;

    // The caption and shortcut of a menu item's text ("&Save\tCtrl+S").
    static QString CaptionOf(std::string_view caption);
    static QString AcceleratorOf(std::string_view caption);

private:
    struct Entry {
        uint16_t id = 0;
        QPointer<QMenu> menu;
        std::vector<QAction*> items;  // by position - 1
        QAction* windowsSeparator = nullptr;
        std::vector<QAction*> windowItems;
    };

    // The menus' ids in the bar's order, with each one's item count: when this
    // changes the bar is rebuilt.
    std::vector<std::pair<uint16_t, size_t>> Shape() const;
    void Rebuild();
    void Update();
    void FillWindowList(Entry& entry);

    QMenuBar& bar_;
    std::vector<Entry> entries_;
    std::vector<std::pair<uint16_t, size_t>> shape_;
};

}  // namespace vel::qt
