/*
 * Keeps the menus that modules install, with the state and handler of each item, and runs the
 * handler when an item is chosen. A menu is known by its number and an item by its position
 * counted from 1, separators included. A menu must be installed before its items can be bound, and
 * only bound items can be chosen. Changes end in Changed, which tells the front end and then the
 * observer. Methods that alter an item raise an error for a wrong menu or position, while queries
 * and choosing return an empty text or false.
 */
#include "velcore/HostMenus.h"

#include <algorithm>

#include "velcore/ErrorFrame.h"
#include "velcore/FrontEnd.h"
#include "velcore/HostDesktop.h"
#include "velcore/MenuResource.h"
#include "velcore/PopupRecord.h"
#include "velcore/runtime/HostServices.h"

namespace vel {

HostMenus& TheMenus() {
    return HostServices::Current().Menus();
}

// Gives the caption as the user reads it: "Cut && &Paste\tCtrl+V" becomes "Cut & Paste". Without a
// tab, find returns npos and substr keeps the whole text.
std::string PlainCaption(std::string_view caption) {
    caption = caption.substr(0, caption.find('\t'));
    std::string plain;
    plain.reserve(caption.size());
    for (size_t i = 0; i < caption.size(); ++i) {
        // "&&" is a literal ampersand; a single "&" marks the mnemonic.
        if (caption[i] == '&') {
            if (i + 1 < caption.size() && caption[i + 1] == '&') {
                plain += '&';
                // Steps over the second ampersand, which would otherwise be taken for a mnemonic
                // mark.
                ++i;
            }
            continue;
        }
        plain += caption[i];
    }
    return plain;
}

void HostMenus::InstallMenu(const ResourceModule* module, uint16_t menuId, int /*flags*/) {
    // A number already in use is left alone, bindings included, even if the menu came from another
    // module.
    if (Find(menuId) != nullptr) {
        return;
    }
    const MenuResource resource = MenuResource::Load(module, menuId);
    Menu menu;
    menu.id = menuId;
    menu.module = module;
    // The popup record of the same number titles the menu; a menu without one is
    // shown under its number so that it can still be reached.
    if (module->Find(kPopupResource, menuId)) {
        menu.title = PopupRecord::Load(module, menuId).title;
    } else {
        menu.title = std::to_string(menuId);
    }
    for (const MenuResource::Item& source : resource.items) {
        Item item;
        item.commandId = source.commandId;
        item.picture = source.picture;
        item.caption = source.caption;
        item.separator = source.IsSeparator();
        item.checked = (source.flags & MenuResource::kChecked) != 0;
        menu.items.push_back(std::move(item));
    }
    menus_.push_back(std::move(menu));
    Changed();
}

void HostMenus::RemoveMenu(uint16_t menuId) {
    std::erase_if(menus_, [menuId](const Menu& menu) { return menu.id == menuId; });
    Changed();
}

void HostMenus::RemoveMenusOf(const ResourceModule* module) {
    std::erase_if(menus_, [module](const Menu& menu) { return menu.module == module; });
    Changed();
}

void HostMenus::BindMenuItem(uint16_t menuId, int position, const void* receiver,
                             MenuHandler handler, int32_t context) {
    Item& item = ItemAt(menuId, position);
    item.receiver = receiver;
    item.handler = std::move(handler);
    item.context = context;
    Changed();
}

void HostMenus::UnbindMenuItem(uint16_t menuId, int position) {
    Item& item = ItemAt(menuId, position);
    item.receiver = nullptr;
    item.handler = nullptr;
    item.context = 0;
    Changed();
}

// Must run before a receiver is destroyed, as in the destructor of HostApp, because the handlers
// may call it. Passing null would clear the items whose receiver is null.
void HostMenus::UnbindReceiver(const void* receiver) {
    for (Menu& menu : menus_) {
        for (Item& item : menu.items) {
            if (item.receiver == receiver) {
                item.receiver = nullptr;
                item.handler = nullptr;
                item.context = 0;
            }
        }
    }
    Changed();
}

void HostMenus::InsertMenuItem(uint16_t menuId, int position, std::string_view caption) {
    Menu* menu = Find(menuId);
    // One position past the end is allowed and appends. The code below relies on RaiseError not
    // returning.
    if (menu == nullptr || position < 1 || position > int(menu->items.size()) + 1) {
        RaiseError(kErrBadArgument, nullptr,
                   "menu " + std::to_string(menuId) + " item " + std::to_string(position));
    }
    Item item;
    item.caption = caption;
    // Later items move down by one position and take their bindings with them, so callers must
    // adjust the positions they hold.
    menu->items.insert(menu->items.begin() + (position - 1), std::move(item));
    Changed();
}

void HostMenus::SetMenuItemCaption(uint16_t menuId, int position, std::string_view caption) {
    ItemAt(menuId, position).caption = caption;
    Changed();
}

std::string HostMenus::MenuItemCaption(uint16_t menuId, int position) const {
    const Menu* menu = FindMenu(menuId);
    if (menu == nullptr || position < 1 || position > int(menu->items.size())) {
        return {};
    }
    return menu->items[size_t(position - 1)].caption;
}

void HostMenus::CheckMenuItem(uint16_t menuId, int position, bool checked) {
    ItemAt(menuId, position).checked = checked;
    Changed();
}

bool HostMenus::IsMenuItemBound(uint16_t menuId, int position) const {
    const Menu* menu = FindMenu(menuId);
    if (menu == nullptr || position < 1 || position > int(menu->items.size())) {
        return false;
    }
    return menu->items[size_t(position - 1)].IsBound();
}

bool HostMenus::ChooseMenuItem(uint16_t menuId, int position) {
    const Menu* menu = FindMenu(menuId);
    if (menu == nullptr || position < 1 || position > int(menu->items.size())) {
        return false;
    }
    // Copy the binding: the handler may rebind or unbind its own item.
    const Item& item = menu->items[size_t(position - 1)];
    if (!item.IsBound()) {
        return false;
    }
    MenuHandler handler = item.handler;
    const int32_t context = item.context;
    // A command's failure is the user's to hear of, not the event loop's.
    if (Guarded(nullptr, [&] { handler(context); })) {
        ReportError();
    }
    // This runs after a failed command too, and the result is true once a handler has been called,
    // whether or not it succeeded.
    TheDesktop().FlushDeferred();
    return true;
}

bool HostMenus::ChooseMenuItem(std::string_view menuTitle, std::string_view caption) {
    // The texts may be given as the user reads them or as the resource spells them.
    auto matches = [](std::string_view resource, std::string_view given) {
        const std::string plain = PlainCaption(resource);
        // The first comparison is needed for a text as read, such as "Save & Exit", because
        // PlainCaption would drop its single ampersand.
        return plain == given || plain == PlainCaption(given);
    };
    for (const Menu& menu : menus_) {
        if (!matches(menu.title, menuTitle)) {
            continue;
        }
        for (size_t i = 0; i < menu.items.size(); ++i) {
            // Separators are passed over but still counted: index 2 is position 3.
            if (!menu.items[i].separator && matches(menu.items[i].caption, caption)) {
                // The first match decides, even if the item is unbound and the result is therefore
                // false.
                return ChooseMenuItem(menu.id, int(i + 1));
            }
        }
    }
    return false;
}

// The pointer leads into menus_ and holds only until a menu is added or removed.
const HostMenus::Menu* HostMenus::FindMenu(uint16_t menuId) const {
    auto found = std::find_if(menus_.begin(), menus_.end(),
                              [menuId](const Menu& menu) { return menu.id == menuId; });
    return found == menus_.end() ? nullptr : &*found;
}

HostMenus::Menu* HostMenus::Find(uint16_t menuId) {
    // Casting const away is allowed because the object itself is not const here, and it spares a
    // second search.
    return const_cast<Menu*>(std::as_const(*this).FindMenu(menuId));
}

// The reference holds only until a menu, or an item of this menu, is inserted or removed. As in
// InsertMenuItem, the access below relies on RaiseError not returning.
HostMenus::Item& HostMenus::ItemAt(uint16_t menuId, int position) {
    Menu* menu = Find(menuId);
    if (menu == nullptr || position < 1 || position > int(menu->items.size())) {
        RaiseError(kErrBadArgument, nullptr,
                   "menu " + std::to_string(menuId) + " item " + std::to_string(position));
    }
    return menu->items[size_t(position - 1)];
}

void HostMenus::Changed() {
    TheFrontEnd().MenusChanged();
    if (onChange) {
        onChange();
    }
}

}  // namespace vel
