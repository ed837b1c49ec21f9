#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "velcore/Export.h"
#include "velcore/HostFont.h"
#include "velcore/HostViewPane.h"
#include "velcore/ResourceModule.h"

namespace vel {

// A popup menu built from a popup-menu record (type 4001) and the MENU it names: a
// button that shows the popup's title or the chosen item, and opens the menu when
// pressed. Items are numbered from 1. Each item has its caption (which the owner may
// rewrite, the way the repeat popup names its rules for a date), an enabled state, a
// mark, and a picture (menu items with a picture id).
//
// Run opens the menu through the front end at a point (also without a button: a
// hidden popup serves as a menu at the pointer) and returns the chosen item, 0 when
// the user chose nothing; a choice marks the item when marking is on and tells
// onChoose.
class VEL_EXPORT HostPopupMenu : public HostViewPane {
public:
    struct Item {
        std::string caption;
        uint16_t picture = 0;
        bool enabled = true;
        bool marked = false;
        bool separator = false;
    };

    // Raises kErrNoResource or kErrBadResource when the record or its menu is
    // missing or does not parse.
    HostPopupMenu(HostView& view, Rect frame, const ResourceModule* module, uint16_t popupId);

    uint16_t PopupId() const { return popupId_; }
    const ResourceModule* Module() const { return module_; }
    const std::string& Title() const { return title_; }
    int ItemCount() const { return int(items_.size()); }
    // Raises kErrBadArgument for a position that does not exist.
    const Item& ItemAt(int position) const;
    void SetItemCaption(int position, std::string_view caption);
    void EnableItem(int position, bool enabled);
    // The chosen item, 0 for none. With marking on, the chosen item is the marked one.
    int Chosen() const { return chosen_; }
    void SetChosen(int position);
    void SetMarksChoice(bool marks) { marksChoice_ = marks; }
    // The button shows the title (true) or the chosen item's caption (false).
    void SetShowsTitle(bool showsTitle);
    void SetFont(const HostFont& font);

    // Opens the menu at point (window coordinates); returns the item chosen (a
    // disabled item cannot be chosen), 0 for none.
    int Run(Point at);
    std::function<void(HostPopupMenu&, int position)> onChoose;

    bool Press(const HostEvent& event) override;
    void Draw(HostPort& port, Rect area) override;

private:
    Item& Writable(int position);

    const ResourceModule* module_;
    uint16_t popupId_;
    std::string title_;
    std::vector<Item> items_;
    int chosen_ = 0;
    bool marksChoice_ = true;
    bool showsTitle_ = false;
    HostFont font_;
};

}  // namespace vel
