#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "velcore/Export.h"
#include "velcore/HostResources.h"
#include "velcore/ResourceModule.h"

namespace vel {

using MenuHandler = std::function<void(int32_t context)>;

// The menu bar: the host's own menus and each plug-in's, built from MENU resources
// and addressed by menu id and 1-based item position. An item does something only
// while a receiver has bound it; the active window binds and unbinds items as it
// gains and loses activation.
class VEL_EXPORT HostMenus {
public:
    // Host menus (host.rc) and the commands the plug-ins bind in them by position
    // (their positions are in velcore/HostResources.h).
    static constexpr uint16_t kFileMenu = hostres::kFileMenu;
    static constexpr uint16_t kEditMenu = hostres::kEditMenu;
    static constexpr uint16_t kWindowMenu = hostres::kWindowMenu;
    static constexpr uint16_t kHelpMenu = hostres::kHelpMenu;

    struct Item {
        uint16_t commandId = 65535;
        uint16_t picture = 0;
        std::string caption;
        bool separator = false;
        bool checked = false;
        const void* receiver = nullptr;
        MenuHandler handler;
        int32_t context = 0;
        bool IsBound() const { return static_cast<bool>(handler); }
    };
    struct Menu {
        uint16_t id = 0;
        std::string title;
        const ResourceModule* module = nullptr;
        std::vector<Item> items;
    };

    // Adds menu id of the module, titled by the module's popup record of the same
    // number. Installing an installed menu again does nothing. Raises
    // kErrNoResource when the module lacks the menu.
    void InstallMenu(const ResourceModule* module, uint16_t menuId, int flags = 0);
    void RemoveMenu(uint16_t menuId);
    // Removes every menu of the module, when a plug-in unloads.
    void RemoveMenusOf(const ResourceModule* module);

    // Raise kErrBadArgument for a menu or position that does not exist.
    void BindMenuItem(uint16_t menuId, int position, const void* receiver, MenuHandler handler,
                      int32_t context);
    void UnbindMenuItem(uint16_t menuId, int position);
    // Unbinds every item the receiver bound.
    void UnbindReceiver(const void* receiver);

    // Adds an item with caption before position (one past the last item appends it),
    // for menus whose items depend on what is loaded. Raises kErrBadArgument for a
    // menu or position that does not exist.
    void InsertMenuItem(uint16_t menuId, int position, std::string_view caption);

    void SetMenuItemCaption(uint16_t menuId, int position, std::string_view caption);
    std::string MenuItemCaption(uint16_t menuId, int position) const;
    void CheckMenuItem(uint16_t menuId, int position, bool checked);
    bool IsMenuItemBound(uint16_t menuId, int position) const;

    // Runs the bound handler of the item; false when nothing is bound to it.
    bool ChooseMenuItem(uint16_t menuId, int position);
    // The same by the texts a user reads: the menu's title and the item's caption,
    // both without "&" and without the accelerator after a tab.
    bool ChooseMenuItem(std::string_view menuTitle, std::string_view caption);

    const std::vector<Menu>& Menus() const { return menus_; }
    const Menu* FindMenu(uint16_t menuId) const;

    // Told after any change of menus, captions or bindings, for the front end.
    std::function<void()> onChange;

private:
    Menu* Find(uint16_t menuId);
    Item& ItemAt(uint16_t menuId, int position);
    void Changed();

    std::vector<Menu> menus_;
};

VEL_EXPORT HostMenus& TheMenus();

// A caption as the user reads it: "&New Event\tCtrl+I" is "New Event".
VEL_EXPORT std::string PlainCaption(std::string_view caption);

}  // namespace vel
