#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "velcore/Export.h"
#include "velcore/Layout.h"

namespace vel {

class HostLayoutPage;

// One live control of a page built from a layout item. It holds the state the user
// changes (check marks, the chosen radio button, edit texts); the desktop front end
// draws it and feeds the user's input in through the same operations.
class VEL_EXPORT HostControl {
public:
    HostControl(HostLayoutPage& page, const LayoutItem& item, int number);

    LayoutKind Kind() const { return item_.kind; }
    const LayoutItem& Item() const { return item_; }
    int Number() const { return number_; }  // 1-based; within its group for radio buttons
    HostLayoutPage& Page() const { return page_; }

    // Check boxes: 0 or 1. Radio groups: the chosen button, 1-based, 0 for none
    // (another number raises kErrBadArgument); a radio button is 1 when chosen, and
    // setting it chooses it in its group. Popups: the chosen position, from 0. Lists:
    // the chosen entry, from 0, -1 for none. Push buttons and the rest: their word.
    int16_t Value() const { return value_; }
    void SetValue(int16_t value);

    // Edit fields and captions. SetText cuts to the maximum length.
    const std::string& Text() const { return text_; }
    void SetText(std::string_view text);
    // Input as the user types it at the end of the text: characters outside the
    // allowed set are refused, and nothing goes beyond the maximum length. Returns
    // how many bytes were taken.
    size_t TypeText(std::string_view typed);

    int MaxLength() const { return maxLength_; }  // 0 = no limit
    void SetMaxLength(int maxLength);
    const std::string& Charset() const { return charset_; }  // empty = any character
    void SetCharset(std::string_view allowed);

    // The entries of a list, top to bottom; setting them chooses none.
    const std::vector<std::string>& Entries() const { return entries_; }
    void SetEntries(std::vector<std::string> entries);

    // The radio buttons of a group, 1-based.
    HostControl* Button(int number);
    int ButtonCount() const { return int(buttons_.size()); }

    // Whether the control shows; a hidden one takes no press. All show at first.
    bool IsVisible() const { return visible_; }
    void SetVisible(bool visible);

private:
    HostLayoutPage& page_;
    LayoutItem item_;
    int number_;
    int16_t value_ = 0;
    std::string text_;
    int maxLength_ = 0;
    std::string charset_;
    std::vector<std::string> entries_;
    bool visible_ = true;
    std::vector<std::unique_ptr<HostControl>> buttons_;
};

// A page or dialog built from a layout: the preference pages and the print dialogs.
class VEL_EXPORT HostLayoutPage {
public:
    HostLayoutPage() = default;
    HostLayoutPage(const HostLayoutPage&) = delete;
    HostLayoutPage& operator=(const HostLayoutPage&) = delete;

    // Replaces the page's controls with those of the layout.
    void Build(const Layout& layout);
    // Control number n (1-based, top-level numbering); null when there is none.
    HostControl* Control(int number);
    int ControlCount() const { return int(controls_.size()); }
    uint16_t LayoutId() const { return layoutId_; }

    // The user's press on control number (button `button` of a radio group): a check
    // box toggles, a radio group takes the button, a push button goes to onPress. A
    // missing or hidden control takes nothing.
    void Press(int number, int button = 0);

    // Called after a control's state changed, for the front end to follow.
    std::function<void(HostControl&)> onChange;
    // Called when a push button is pressed, for the page's owner to act on.
    std::function<void(HostControl&)> onPress;

private:
    friend void LoadLayout(HostLayoutPage&, uint16_t, const ResourceModule*);
    std::vector<std::unique_ptr<HostControl>> controls_;
    uint16_t layoutId_ = 0;
};

// The host operations on pages, by the names the plug-ins call.
// LoadLayout raises kErrNoResource or kErrBadResource. The edit operations take edit
// fields and static texts and raise kErrBadArgument for any other control.
VEL_EXPORT void LoadLayout(HostLayoutPage& page, uint16_t layoutId, const ResourceModule* module);
// Raises kErrBadArgument when the page has no such control.
VEL_EXPORT HostControl& LayoutControl(HostLayoutPage& page, int number);
VEL_EXPORT void SetEditMaxLength(HostControl& control, int maxLength);
VEL_EXPORT void SetEditCharset(HostControl& control, std::string_view allowed);
VEL_EXPORT void SetEditNumber(HostControl& control, int32_t value);
// The number at the start of the text; 0 when there is none.
VEL_EXPORT int32_t GetEditNumber(const HostControl& control);
VEL_EXPORT void SetEditText(HostControl& control, std::string_view text);
VEL_EXPORT std::string GetEditText(const HostControl& control);
VEL_EXPORT void SetControlValue(HostControl& control, int16_t value);
VEL_EXPORT int16_t GetControlValue(const HostControl& control);

}  // namespace vel
