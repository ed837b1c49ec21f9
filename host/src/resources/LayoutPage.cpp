/*
 * Keeps the live state of a layout on screen: one control per layout item, with its value, text,
 * entries and visibility. LoadLayout fills a page from a resource, and user input arrives through
 * Press and TypeText while program code uses the Set and Get functions. Both routes end in the
 * same setters, which check or adjust the input, store it and then call the page's onChange.
 * Controls, and the buttons within a group, are numbered from 1. Misuse by the caller, such as a
 * wrong control number, raises kErrBadArgument, whereas input that does not fit is ignored or cut.
 */
#include "velcore/LayoutPage.h"

#include <algorithm>
#include <limits>

#include "velcore/ErrorFrame.h"
#include "velcore/Utf8.h"

namespace vel {
namespace {

// Turns the stored word into a valid starting value for the kind. A radio group with four buttons
// and a stored choice of 5 starts at 0, meaning no button is chosen.
int16_t InitialValue(const LayoutItem& item) {
    switch (item.kind) {
        case LayoutKind::kCheckBox:
            return item.value != 0 ? 1 : 0;
        case LayoutKind::kRadioGroup:
            return item.value <= item.buttons.size() ? int16_t(item.value) : 0;
        case LayoutKind::kRadioButton:  // its group says which one is chosen
        case LayoutKind::kPopupMenu:    // the chosen position; the word names the record
            return 0;
        case LayoutKind::kList:  // nothing chosen in an empty list
            return -1;
        default:
            return int16_t(item.value);
    }
}

const char* KindName(LayoutKind kind) {
    switch (kind) {
        case LayoutKind::kPushButton:
            return "a push button";
        case LayoutKind::kCheckBox:
            return "a check box";
        case LayoutKind::kRadioGroup:
            return "a radio group";
        case LayoutKind::kRadioGroupEnd:
            return "the end of a radio group";
        case LayoutKind::kRadioButton:
            return "a radio button";
        case LayoutKind::kPopupMenu:
            return "a popup menu";
        case LayoutKind::kStaticText:
            return "a static text";
        case LayoutKind::kEditField:
            return "an edit field";
        case LayoutKind::kList:
            return "a list";
        case LayoutKind::kPictureButton:
            return "a picture button";
        case LayoutKind::kFrame:
            return "a frame";
    }
    // Reached only by a value that matches none of the cases above.
    return "an unknown item";
}

// Gives text such as "control 4 of layout 3007 (a check box)". For a button in a group the number
// is its position in the group, not on the page.
std::string ControlLabel(const HostControl& control) {
    return "control " + std::to_string(control.Number()) + " of layout " +
           std::to_string(control.Page().LayoutId()) + " (" + KindName(control.Kind()) + ")";
}

// The edit operations take the fields that carry a text of their own: edit fields,
// and static texts that a plug-in fills in. Anything else means the plug-in bound
// the wrong item number.
void RequireText(const HostControl& control, const char* operation) {
    if (control.Kind() == LayoutKind::kEditField || control.Kind() == LayoutKind::kStaticText) {
        return;
    }
    RaiseError(kErrBadArgument, nullptr, std::string(operation) + " on " + ControlLabel(control));
}

}  // namespace

// A group builds its buttons as controls of their own, numbered from 1. InitialValue gives every
// radio button 0, so the group then marks the chosen one: choice 2 of three buttons gives 0, 1, 0.
// The values are written directly, so building does not call onChange.
HostControl::HostControl(HostLayoutPage& page, const LayoutItem& item, int number)
    : page_(page), item_(item), number_(number), value_(InitialValue(item)), text_(item.text) {
    for (size_t i = 0; i < item.buttons.size(); ++i) {
        buttons_.push_back(std::make_unique<HostControl>(page, item.buttons[i], int(i + 1)));
        buttons_.back()->value_ = buttons_.back()->number_ == value_ ? 1 : 0;
    }
}

// Brings the value into range for the kind or raises, then stores it and reports it once. A raise
// happens before anything is stored.
void HostControl::SetValue(int16_t value) {
    switch (item_.kind) {
        case LayoutKind::kCheckBox:
            value = value != 0 ? 1 : 0;
            break;
        case LayoutKind::kRadioGroup:
            // 0 is allowed and means that no button is chosen.
            if (value < 0 || value > ButtonCount()) {
                RaiseError(kErrBadArgument, nullptr,
                           "button " + std::to_string(value) + " of " + ControlLabel(*this));
            }
            break;
        case LayoutKind::kList:
            // -1 means that nothing is chosen; with three entries the valid positions are 0 to 2.
            if (value < -1 || value >= int(entries_.size())) {
                RaiseError(kErrBadArgument, nullptr,
                           "entry " + std::to_string(value) + " of " + ControlLabel(*this));
            }
            break;
        case LayoutKind::kRadioButton:
            // A button of a group changes the group's choice.
            for (int n = 1; n <= page_.ControlCount(); ++n) {
                HostControl* group = page_.Control(n);
                // A button holds no link to its group, so the group is found by asking each
                // control for its button of this number and comparing addresses. Controls without
                // buttons answer null and are passed over.
                if (group->Button(number_) != this) {
                    continue;
                }
                // The group's SetValue updates all its buttons and reports the group, not this
                // button, to onChange. Clearing a button that is not the chosen one leaves the
                // group alone.
                if (value != 0) {
                    group->SetValue(int16_t(number_));
                } else if (group->value_ == number_) {
                    group->SetValue(0);
                }
                return;
            }
            // No control owns this button, so it keeps its own state as 0 or 1.
            value = value != 0 ? 1 : 0;
            break;
        default:
            break;
    }
    // Without this, a handler that sets the same value again from onChange would call itself
    // without end.
    if (value == value_) {
        return;
    }
    // The value and the buttons are both updated before onChange, so a handler sees them agree.
    value_ = value;
    for (const auto& button : buttons_) {
        button->value_ = button->number_ == value_ ? 1 : 0;
    }
    if (page_.onChange) {
        page_.onChange(*this);
    }
}

// The limit counts bytes, and 0 means there is none. The allowed character set is not applied
// here; only TypeText filters by it.
void HostControl::SetText(std::string_view text) {
    if (maxLength_ > 0) {
        text = text.substr(0, Utf8PrefixLength(text, size_t(maxLength_)));
    }
    if (text == text_) {
        return;
    }
    text_ = text;
    if (page_.onChange) {
        page_.onChange(*this);
    }
}

// Takes what fits and skips the rest character by character, returning the number of bytes taken.
// With a limit of 4 and the text "abc", typing "éd" skips the two-byte é, which would make 5, but
// still takes d, so the text becomes "abcd" and the result is 1.
size_t HostControl::TypeText(std::string_view typed) {
    // Gathered in a copy, so that one call causes at most one onChange.
    std::string text = text_;
    size_t taken = 0;
    for (size_t pos = 0; pos < typed.size();) {
        const size_t length = Utf8CharLength(typed.substr(pos));
        if (length == 0) {
            ++pos;  // a stray byte is no character
            continue;
        }
        const std::string_view character = typed.substr(pos, length);
        pos += length;
        if (!CharsetAllows(charset_, character)) {
            continue;
        }
        if (maxLength_ > 0 && text.size() + length > size_t(maxLength_)) {
            continue;
        }
        text += character;
        taken += length;
    }
    if (taken > 0) {
        SetText(text);
    }
    return taken;
}

// Old positions mean nothing in a new list, so the choice is dropped. onChange is called even when
// the entries are the same as before.
void HostControl::SetEntries(std::vector<std::string> entries) {
    entries_ = std::move(entries);
    value_ = -1;
    if (page_.onChange) {
        page_.onChange(*this);
    }
}

// 0 removes the limit. A negative length raises before the old limit is touched.
void HostControl::SetMaxLength(int maxLength) {
    if (maxLength < 0) {
        RaiseError(kErrBadArgument, nullptr,
                   "maximum length " + std::to_string(maxLength) + " of " + ControlLabel(*this));
    }
    maxLength_ = maxLength;
    // The text never exceeds the limit, whatever came first.
    SetText(text_);
}

// Affects later typing only; text already in the control stays, even if it holds characters
// outside the set.
void HostControl::SetCharset(std::string_view allowed) {
    charset_ = allowed;
}

void HostControl::SetVisible(bool visible) {
    if (visible == visible_) {
        return;
    }
    visible_ = visible;
    if (page_.onChange) {
        page_.onChange(*this);
    }
}

// Null for a number out of range, and so for any control without buttons; SetValue relies on this
// when it looks for the group of a button.
HostControl* HostControl::Button(int number) {
    if (number < 1 || number > ButtonCount()) {
        return nullptr;
    }
    return buttons_[size_t(number - 1)].get();
}

void HostLayoutPage::Build(const Layout& layout) {
    // Build aside and swap, so a failure leaves the old controls in place.
    std::vector<std::unique_ptr<HostControl>> controls;
    controls.reserve(layout.items.size());
    for (size_t i = 0; i < layout.items.size(); ++i) {
        controls.push_back(std::make_unique<HostControl>(*this, layout.items[i], int(i + 1)));
    }
    // The old controls are destroyed when this function returns, so pointers and references to
    // them must not be used afterwards.
    controls_.swap(controls);
    // Build is not told which resource the layout came from; LoadLayout sets the id afterwards.
    layoutId_ = 0;
}

HostControl* HostLayoutPage::Control(int number) {
    if (number < 1 || number > ControlCount()) {
        return nullptr;
    }
    return controls_[size_t(number - 1)].get();
}

// Applies a user's click. Hidden controls and unknown numbers are ignored here, while SetValue
// itself works on hidden controls too.
void HostLayoutPage::Press(int number, int button) {
    HostControl* control = Control(number);
    if (control == nullptr || !control->IsVisible()) {
        return;
    }
    switch (control->Kind()) {
        case LayoutKind::kCheckBox:
            control->SetValue(control->Value() != 0 ? 0 : 1);
            break;
        case LayoutKind::kRadioGroup:
            // Button 0 leaves the choice as it is. A number beyond the last button raises in
            // SetValue.
            if (button > 0) {
                control->SetValue(int16_t(button));
            }
            break;
        case LayoutKind::kPushButton:
            if (onPress) {
                // A copy: the handler may replace the one it was called from.
                std::function<void(HostControl&)> handler = onPress;
                handler(*control);
            }
            break;
        default:
            break;
    }
}

// Layout::Load raises before the page is touched, so a missing or malformed resource leaves the
// old controls and id. The id must be set after Build, which resets it to 0.
void LoadLayout(HostLayoutPage& page, uint16_t layoutId, const ResourceModule* module) {
    const Layout layout = Layout::Load(module, layoutId);
    page.Build(layout);
    page.layoutId_ = layoutId;
}

// Like Control, but raises on a bad number, so the caller gets a reference and needs no null
// check.
HostControl& LayoutControl(HostLayoutPage& page, int number) {
    HostControl* control = page.Control(number);
    if (control == nullptr) {
        RaiseError(kErrBadArgument, nullptr,
                   "control " + std::to_string(number) + " of layout " +
                       std::to_string(page.LayoutId()) + ", which has " +
                       std::to_string(page.ControlCount()));
    }
    return *control;
}

void SetEditMaxLength(HostControl& control, int maxLength) {
    RequireText(control, "SetEditMaxLength");
    control.SetMaxLength(maxLength);
}

void SetEditCharset(HostControl& control, std::string_view allowed) {
    RequireText(control, "SetEditCharset");
    control.SetCharset(allowed);
}

void SetEditNumber(HostControl& control, int32_t value) {
    RequireText(control, "SetEditNumber");
    control.SetText(std::to_string(value));
}

// Reads leading blanks, one optional sign and then digits up to the first other character: "
// -12ab" gives -12. Text without a number at that place gives 0.
int32_t GetEditNumber(const HostControl& control) {
    RequireText(control, "GetEditNumber");
    const std::string& text = control.Text();
    size_t pos = text.find_first_not_of(" \t");
    if (pos == std::string::npos) {
        return 0;
    }
    const bool negative = text[pos] == '-';
    if (text[pos] == '-' || text[pos] == '+') {
        ++pos;
    }
    // Gather in a wider type and stop at the int32 bounds: a long run of digits gives
    // the nearest number the field can hold.
    int64_t number = 0;
    // 2147483648, the magnitude of the lowest int32. Clamping after each digit also keeps the next
    // multiplication by ten far inside int64.
    constexpr int64_t kLimit = int64_t(std::numeric_limits<int32_t>::max()) + 1;
    for (; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos) {
        number = std::min(number * 10 + (text[pos] - '0'), kLimit);
    }
    // The positive side holds one less than the negative: "9999999999" gives 2147483647 and
    // "-9999999999" gives -2147483648.
    number = negative ? -number : std::min(number, kLimit - 1);
    return int32_t(number);
}

void SetEditText(HostControl& control, std::string_view text) {
    RequireText(control, "SetEditText");
    control.SetText(text);
}

std::string GetEditText(const HostControl& control) {
    RequireText(control, "GetEditText");
    return control.Text();
}

void SetControlValue(HostControl& control, int16_t value) {
    control.SetValue(value);
}

int16_t GetControlValue(const HostControl& control) {
    return control.Value();
}

}  // namespace vel
